#include "HostPlayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

/** The memory an instance's blocks write is made resident while it prepares, so that no first note
    or first change of sound takes a page fault on the audio thread (tens of microseconds each on a
    virtual machine: an instance's first note took 68 of them, up to 2.1 ms in a block of 64). The
    faults are counted, not timed.
*/
namespace
{
struct FirstUse
{
    const char* name;
    double rate;
    int blockLength;
    /** Set up before the instance plays (not counted). */
    std::function<void (HostPlayer&)> setUp;
    /** The first use, counted. */
    std::function<void (HostPlayer&)> use;
};

juce::MidiMessage noteOn (int channel, int note)
{
    return juce::MidiMessage::noteOn (channel, note, static_cast<juce::uint8> (100));
}

void firstNote (HostPlayer& player) { player.play (0.05, { { 0, noteOn (1, 60) } }); }

void nothing (HostPlayer&) {}

/** The case's instance, prepared and silent for a moment, then its first use: the faults of that. */
long faultsOfFirstUse (const FirstUse& c)
{
    HostPlayer player (c.rate, c.blockLength);
    c.setUp (player);
    player.play (0.05);
    player.pageFaults = 0;
    c.use (player);
    return player.pageFaults;
}
} // namespace

TEST (FirstUseTest, AnInstancesFirstNoteAndFirstChangeTakeNoPageFault)
{
    const auto loadPreset = [] (const char* name)
    {
        return [name] (HostPlayer& player)
        {
            player.load (name);
            player.play (0.05);
        };
    };
    const std::vector<FirstUse> cases {
        { "the first note at 48 kHz in blocks of 64", 48000.0, 64, nothing, firstNote },
        { "the first note at 192 kHz in blocks of 32", 192000.0, 32, nothing, firstNote },
        { "the first note in blocks of 4096", 48000.0, 4096, nothing, firstNote },
        { "the first preset taken under a held note", 48000.0, 64, firstNote, loadPreset ("Lathe") },
        { "another first preset under a held note", 48000.0, 256, firstNote, loadPreset ("Grinder") },
        { "the first MPE note, with its channel's bend, pressure and slide", 48000.0, 64, nothing,
          [] (HostPlayer& player)
          {
              player.play (0.05, { { 0, noteOn (9, 64) },
                                   { 10, juce::MidiMessage::pitchWheel (9, 9000) },
                                   { 20, juce::MidiMessage::channelPressureChange (9, 90) },
                                   { 30, juce::MidiMessage::controllerEvent (9, 74, 100) } });
          } },
        { "the arpeggiator's first note", 48000.0, 64,
          [] (HostPlayer& player) { player.set ("ArpeggiatorState", 1.0f); }, firstNote },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // An instance that played before, as in a host that runs one: the code and the tables that
        // every instance shares are in memory, and the memory it gave back is free again.
        faultsOfFirstUse (c);
        EXPECT_EQ (faultsOfFirstUse (c), 0);
    }
}
