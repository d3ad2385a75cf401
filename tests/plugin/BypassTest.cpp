#include "HostPlayer.h"
#include "support/SampleChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

/** A host's bypass (the VST3 wrapper's bypass parameter reaches `processBlockBypassed`): the
    instrument follows the keys while bypassed, so that no note sounds after the bypass that no key
    holds, and the bypass fades the output out and in rather than cutting it.
*/
namespace
{
constexpr double rate = 48000.0;
constexpr int blockLength = 512;

using Events = std::vector<HostPlayer::Event>;

juce::MidiMessage noteOn (int note) { return juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (100)); }
juce::MidiMessage noteOff (int note) { return juce::MidiMessage::noteOff (1, note); }
juce::MidiMessage pedal (bool down) { return juce::MidiMessage::controllerEvent (1, 64, down ? 127 : 0); }

int64_t at (double seconds) { return static_cast<int64_t> (std::lround (seconds * rate)); }

struct BypassCase
{
    const char* name;
    Events before;
    Events whileBypassed;
    /** Whether a key still holds a note once the bypass ends. */
    bool keyHeldAfter;
};

/** The case played before, during 0.5 s of bypass and for 1 s after it, bypassed or not; the
    start of what follows the bypass.
*/
std::vector<float> play (const BypassCase& c, bool bypass, size_t& bypassEnds)
{
    HostPlayer player (rate, blockLength);
    // A smooth tone, whose own steps between samples are small, and a short release.
    player.set ("FilterCutoff", 300.0f);
    player.set ("AmpRelease", 50.0f);
    player.play (0.3, c.before);
    player.play (0.5, c.whileBypassed, bypass);
    bypassEnds = player.out.size();
    player.play (1.0);
    return player.out;
}

float largestStep (const std::vector<float>& samples, size_t from, size_t to)
{
    float largest = 0.0f;
    for (size_t i = std::max<size_t> (from, 1); i < std::min (to, samples.size()); ++i)
        largest = std::max (largest, std::abs (samples[i] - samples[i - 1]));
    return largest;
}

float rmsDb (const std::vector<float>& samples, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double> (samples[i]) * samples[i];
    return static_cast<float> (10.0 * std::log10 (std::max (sum / static_cast<double> (to - from), 1.0e-30)));
}
} // namespace

TEST (BypassTest, TheInstrumentFollowsTheKeysWhileBypassedAndFadesInAndOut)
{
    const std::vector<BypassCase> cases {
        { "a key let go while bypassed", { { at (0.05), noteOn (60) } }, { { at (0.2), noteOff (60) } }, false },
        { "a key held through the bypass", { { at (0.05), noteOn (60) } }, {}, true },
        { "a key struck while bypassed", {}, { { at (0.1), noteOn (60) } }, true },
        { "a pedal let go while bypassed",
          { { at (0.05), noteOn (60) }, { at (0.1), pedal (true) }, { at (0.15), noteOff (60) } },
          { { at (0.2), pedal (false) } },
          false },
        { "a key let go and struck again while bypassed",
          { { at (0.05), noteOn (60) } },
          { { at (0.1), noteOff (60) }, { at (0.3), noteOn (64) } },
          true },
    };

    const auto fade = static_cast<size_t> (std::lround (rate * BypassFade::fadeSeconds));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        size_t bypassEnds = 0;
        const auto plain = play (c, false, bypassEnds);
        const auto bypassed = play (c, true, bypassEnds);
        ASSERT_EQ (bypassed.size(), plain.size());

        // Once the fade in is over, the output is what it would have been without the bypass.
        const std::vector<float> after (bypassed.begin() + static_cast<std::ptrdiff_t> (bypassEnds + fade),
                                        bypassed.end());
        const std::vector<float> plainAfter (plain.begin() + static_cast<std::ptrdiff_t> (bypassEnds + fade),
                                             plain.end());
        EXPECT_TRUE (vantrel::test::sameSamples (after, plainAfter));

        const auto level = rmsDb (bypassed, bypassEnds, bypassEnds + static_cast<size_t> (at (0.5)));
        if (c.keyHeldAfter)
            EXPECT_GT (level, -40.0f) << "the key held after the bypass sounds";
        else
            EXPECT_LT (level, -120.0f) << "no key holds a note after the bypass";

        // No step between two samples beyond the sound's own sharpest.
        EXPECT_LE (largestStep (bypassed, 0, bypassed.size()), largestStep (plain, 0, plain.size()) * 1.05f);
    }
}
