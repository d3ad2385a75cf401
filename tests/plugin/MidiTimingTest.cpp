#include "HostPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

/** Every MIDI event takes effect where the host put it, whatever the host's block length: one phrase
    of a held note under a pitch-bend sweep, a mod-wheel swell, channel pressure and the sustain
    pedal, played through the whole plug-in in host blocks from 32 samples to 65 536.
*/
namespace
{
constexpr double rate = 48000.0;

int64_t at (double seconds) { return static_cast<int64_t> (std::lround (seconds * rate)); }

/** The phrase, with its events a little off any grid so that they fall inside host blocks. The
    bend sweeps up in 0.4 s, the wheel deepens the vibrato, pressure opens the filter, and the
    note's key is let go under the pedal, which releases it later.
*/
std::vector<HostPlayer::Event> phrase()
{
    std::vector<HostPlayer::Event> events;
    events.push_back ({ at (0.1003), juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (100)) });
    for (int step = 0; step <= 40; ++step)
    {
        const double t = 0.5007 + 0.01 * step;
        events.push_back ({ at (t), juce::MidiMessage::pitchWheel (1, 8192 + step * 204) });
        events.push_back ({ at (t + 0.0021), juce::MidiMessage::controllerEvent (1, 1, step * 3) });
        events.push_back ({ at (t + 0.0043), juce::MidiMessage::channelPressureChange (1, step * 3) });
    }
    events.push_back ({ at (1.3011), juce::MidiMessage::pitchWheel (1, 8192) });
    events.push_back ({ at (1.3017), juce::MidiMessage::controllerEvent (1, 1, 0) });
    events.push_back ({ at (1.3023), juce::MidiMessage::channelPressureChange (1, 0) });
    events.push_back ({ at (1.5013), juce::MidiMessage::controllerEvent (1, 64, 127) });
    events.push_back ({ at (1.7009), juce::MidiMessage::noteOff (1, 60) });
    events.push_back ({ at (2.2031), juce::MidiMessage::controllerEvent (1, 64, 0) });

    std::stable_sort (events.begin(), events.end(),
                      [] (const HostPlayer::Event& a, const HostPlayer::Event& b) { return a.sample < b.sample; });
    return events;
}

std::vector<float> renderPhrase (int blockLength)
{
    HostPlayer player (rate, blockLength);
    player.set ("AmpRelease", 5.0f);
    player.choose ("PressureDestination1", "FilterCutoff");
    player.set ("PressureAmount1", 60.0f);
    player.play (2.5, phrase());
    player.out.resize (static_cast<size_t> (at (2.5)));
    return player.out;
}

/** What one 20 ms window of a render sounds like: its level and its pitch. */
struct Window
{
    double levelDb = -200.0;
    double note = 0.0; // a MIDI note number, from the period that best repeats the window
};

std::vector<Window> describe (const std::vector<float>& render)
{
    const auto length = static_cast<size_t> (at (0.02));
    const auto period = [] (double note)
    { return static_cast<size_t> (rate / (440.0 * std::exp2 ((note - 69.0) / 12.0))); };
    const size_t shortest = period (76.0), longest = period (54.0);
    std::vector<Window> windows;
    for (size_t start = 0; start + length + longest + 1 <= render.size(); start += length / 2)
    {
        Window w;
        double energy = 0.0;
        for (size_t i = start; i < start + length; ++i)
            energy += static_cast<double> (render[i]) * render[i];
        w.levelDb = 10.0 * std::log10 (std::max (energy / static_cast<double> (length), 1.0e-20));

        // The lag that repeats the window best, among the periods of the notes the phrase can
        // reach (54 to 76: the bend and the vibrato stay within them), with its peak interpolated.
        size_t bestLag = shortest;
        std::vector<double> match (longest + 2, 0.0);
        for (size_t lag = shortest - 1; lag <= longest + 1; ++lag)
        {
            double product = 0.0, shifted = 0.0;
            for (size_t i = start; i < start + length; ++i)
            {
                product += static_cast<double> (render[i]) * render[i + lag];
                shifted += static_cast<double> (render[i + lag]) * render[i + lag];
            }
            match[lag] = product / std::sqrt (std::max (energy * shifted, 1.0e-30));
            if (lag >= shortest && lag <= longest && match[lag] > match[bestLag])
                bestLag = lag;
        }
        const double a = match[bestLag - 1], b = match[bestLag], c = match[bestLag + 1];
        const double offset = std::abs (a - 2.0 * b + c) > 1.0e-12 ? 0.5 * (a - c) / (a - 2.0 * b + c) : 0.0;
        w.note = 69.0 + 12.0 * std::log2 (rate / (static_cast<double> (bestLag) + offset) / 440.0);
        windows.push_back (w);
    }
    return windows;
}
} // namespace

TEST (MidiTimingTest, APhraseOfBendWheelPressureAndPedalSoundsTheSameAtEveryHostBlockLength)
{
    // Wherever the note sounds in either render (above -40 dBFS), the level and the pitch of the
    // other block lengths' renders match those of the 32-sample render.
    const auto reference = describe (renderPhrase (32));
    for (const int blockLength : { 512, 4096, 65536 })
    {
        SCOPED_TRACE ("blocks of " + std::to_string (blockLength));
        const auto windows = describe (renderPhrase (blockLength));
        ASSERT_EQ (windows.size(), reference.size());

        double worstLevel = 0.0, worstPitch = 0.0;
        for (size_t i = 0; i < windows.size(); ++i)
        {
            const auto& expected = reference[i];
            const auto& actual = windows[i];
            if (std::max (expected.levelDb, actual.levelDb) < -40.0)
                continue;

            worstLevel =
                std::max (worstLevel, std::abs (std::max (actual.levelDb, -80.0) - std::max (expected.levelDb, -80.0)));
            if (std::min (expected.levelDb, actual.levelDb) > -40.0)
                worstPitch = std::max (worstPitch, std::abs (actual.note - expected.note));
        }
        EXPECT_LT (worstLevel, 1.0) << "dB";
        EXPECT_LT (worstPitch, 0.15) << "semitones";
    }
}
