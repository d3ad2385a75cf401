#include "plugin/OrlanProcessor.h"
#include "support/TemporaryHome.h"

#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

/** Sounds changed under a held note through the whole plug-in, with the factory presets: another
    preset loaded, or a switch moved, between two host blocks.
*/
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

float toDb (float level) { return level > 0.0f ? 20.0f * std::log10 (level) : -200.0f; }

float peakOf (const std::vector<float>& samples, size_t from, size_t to)
{
    float peak = 0.0f;
    for (auto i = from; i < std::min (to, samples.size()); ++i)
        peak = std::max (peak, std::abs (samples[i]));
    return peak;
}

/** The plug-in with its factory presets, prepared at 48 kHz, rendering mono from its first channel. */
class Plugin
{
public:
    Plugin() { processor.prepareToPlay (rate, blockSize); }

    void load (const juce::String& name)
    {
        for (auto* preset : processor.presetManager->getFilteredPresets())
        {
            if (preset->kind == PresetKind::archivePreset && preset->name.equalsIgnoreCase (name))
            {
                processor.presetManager->loadPreset (preset);
                return;
            }
        }

        ADD_FAILURE() << "no factory preset " << name;
    }

    void set (const juce::String& id, float value) { setPlainValue (processor.valueTreeState, id, value); }

    /** Renders whole blocks for at least `seconds`, starting `message` (if any) at the first sample. */
    void render (double seconds, const juce::MidiMessage* message = nullptr)
    {
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        if (message != nullptr)
            midi.addEvent (*message, 0);

        const auto blocks = static_cast<int> (std::ceil (seconds * rate / blockSize));
        for (int b = 0; b < blocks; ++b)
        {
            processor.processBlock (block, midi);
            midi.clear();
            out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
        }
    }

    std::vector<float> out;

private:
    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

public:
    OrlanProcessor processor;
};

/** The plug-in set up by `setUp`, a note held at velocity 127, `change` made between two blocks
    after `heldSeconds`, and the render on to `afterSeconds` past it; returns the render and where
    the change came.
*/
std::vector<float> renderChange (const std::function<void (Plugin&)>& setUp, int note, double heldSeconds,
                                 const std::function<void (Plugin&)>& change, double afterSeconds, size_t& changed)
{
    Plugin plugin;
    setUp (plugin);
    plugin.render (0.1);
    const auto noteOn = juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (127));
    plugin.render (heldSeconds, &noteOn);
    changed = plugin.out.size();
    change (plugin);
    plugin.render (afterSeconds);
    return plugin.out;
}
} // namespace

TEST (SoundChangeTest, APresetLoadedUnderAHeldNoteStaysWithinTheSoundsBeforeAndAfter)
{
    // The 100 ms after the load stay within 1 dB of the louder of the old preset's last half second
    // and the new one's sound once its parameters have moved (0.1 to 2.5 s after the load, which
    // holds a step of the slowest sample-and-hold LFO among them).
    struct Case
    {
        const char* from;
        const char* to;
        int note;
    };
    constexpr Case cases[] { { "Wind Tunnel", "Radio Ghost", 60 },
                             { "Dust Motes", "Lift Off", 60 },
                             { "Dust Motes", "Lift Off", 48 },
                             { "Jet Stream", "Helicopter", 60 } };
    constexpr float largestRiseDb = 1.0f;

    for (const auto& c : cases)
    {
        for (int offset = 0; offset < 6; ++offset)
        {
            SCOPED_TRACE (testing::Message()
                          << c.from << " to " << c.to << ", note " << c.note << ", " << offset << " blocks later");
            size_t changed = 0;
            const auto out =
                renderChange ([&c] (Plugin& plugin) { plugin.load (c.from); }, c.note, 0.7 + offset * blockSize / rate,
                              [&c] (Plugin& plugin) { plugin.load (c.to); }, 2.5, changed);
            const auto at = [changed] (double seconds)
            { return static_cast<size_t> (static_cast<double> (changed) + seconds * rate); };
            const float before = toDb (peakOf (out, at (-0.5), changed));
            const float after = toDb (peakOf (out, at (0.1), at (2.5)));
            const float during = toDb (peakOf (out, changed, at (0.1)));
            EXPECT_LE (during, std::max (before, after) + largestRiseDb)
                << "before " << before << " dBFS, after " << after;
        }
    }
}

TEST (SoundChangeTest, ASwitchThatChangesNothingAudibleLeavesTheSoundAsItWas)
{
    // Each switch moved under a held note at velocity 127 where it reaches nothing that sounds:
    // the render is the one without the switch.
    struct Case
    {
        const char* preset;
        const char* id;
        float value;
        std::vector<std::pair<const char*, float>> setting; // made before the note
    };
    const std::vector<Case> cases {
        { "Wind Tunnel", "ModWheelDestination2", 3.0f, {} },
        { "Waterfall", "ModWheelDestination2", 3.0f, {} },
        { "Dust Motes", "ModWheelDestination2", 3.0f, {} },
        { "Wind Tunnel", "VelocityAmpLevel", 60.0f, {} },
        { "Wind Tunnel", "LfoWaveform", 3.0f, { { "LfoAmount1", 0.0f }, { "LfoAmount2", 0.0f } } },
        { "Wind Tunnel", "LfoDestination1", 3.0f, { { "LfoAmount1", 0.0f } } },
        { "Wind Tunnel", "LfoSyncMode", 1.0f, { { "LfoAmount1", 0.0f }, { "LfoAmount2", 0.0f } } },
        { "Wind Tunnel", "FmDestination", 2.0f, { { "FmAmount", 0.0f } } },
        { "Wind Tunnel", "UnisonTarget", 1.0f, { { "UnisonVoiceCount", 1.0f } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.preset << ", " << c.id << " to " << c.value);
        size_t changed = 0;
        const auto render = [&] (bool moved)
        {
            const auto setUp = [&c] (Plugin& plugin)
            {
                plugin.load (c.preset);
                for (const auto& [id, value] : c.setting)
                    plugin.set (id, value);
            };
            const auto change = [&c, moved] (Plugin& plugin)
            {
                if (moved)
                    plugin.set (c.id, c.value);
            };
            return renderChange (setUp, 60, 0.5, change, 0.1, changed);
        };

        const auto still = render (false);
        const auto moved = render (true);
        ASSERT_EQ (still.size(), moved.size());
        float largest = 0.0f;
        for (size_t i = changed; i < still.size(); ++i)
            largest = std::max (largest, std::abs (moved[i] - still[i]));
        EXPECT_EQ (largest, 0.0f) << "the peak moves from " << toDb (peakOf (still, changed, still.size())) << " to "
                                  << toDb (peakOf (moved, changed, moved.size())) << " dBFS";
    }
}
