#include "dsp/Random15.h"
#include "engine/OrlanDSPKernel.h"
#include "engine/OrlanPolySynth.h"
#include "plugin/OrlanProcessor.h"
#include "support/TemporaryHome.h"

#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

/** Sounds changed under a held note through the whole plug-in, with the factory presets: another
    preset loaded, or a switch moved, between two host blocks.
*/
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

/** One preset changed to another under a note. */
struct PresetPair
{
    const char* from;
    const char* to;
    int note;
};

float toDb (float level) { return level > 0.0f ? 20.0f * std::log10 (level) : -200.0f; }

float peakOf (const std::vector<float>& samples, size_t from, size_t to)
{
    float peak = 0.0f;
    for (auto i = from; i < std::min (to, samples.size()); ++i)
        peak = std::max (peak, std::abs (samples[i]));
    return peak;
}

float rmsDbOf (const std::vector<float>& samples, size_t from, size_t to)
{
    double sum = 0.0;
    to = std::min (to, samples.size());
    for (auto i = from; i < to; ++i)
        sum += static_cast<double> (samples[i]) * samples[i];
    return to > from ? toDb (static_cast<float> (std::sqrt (sum / static_cast<double> (to - from)))) : -200.0f;
}

size_t samplesIn (double seconds) { return static_cast<size_t> (std::lround (seconds * rate)); }

/** The plug-in with its factory presets, prepared at 48 kHz, rendering mono from its first channel. */
class Plugin
{
public:
    Plugin() { processor.prepareToPlay (rate, blockSize); }

    void load (const juce::String& name) { loadFactoryPreset (*processor.presetManager, name); }

    void set (const juce::String& id, float value) { setPlainValue (processor.valueTreeState, id, value); }

    float valueOf (const juce::String& id) const { return processor.valueTreeState.getRawParameterValue (id)->load(); }

    juce::MemoryBlock state()
    {
        juce::MemoryBlock data;
        processor.getStateInformation (data);
        return data;
    }

    void restore (const juce::MemoryBlock& data)
    {
        processor.setStateInformation (data.getData(), static_cast<int> (data.getSize()));
    }

    /** Renders whole blocks for at least `seconds`, starting `message` (if any) at sample `at`. */
    void render (double seconds, const juce::MidiMessage* message = nullptr, int at = 0)
    {
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        if (message != nullptr)
            midi.addEvent (*message, at);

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
    constexpr PresetPair cases[] { { "Wind Tunnel", "Radio Ghost", 60 },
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

namespace
{
/** The level of each window of `seconds` (RMS, dB) from `from` to `to`. */
std::vector<float> windowLevels (const std::vector<float>& samples, size_t from, size_t to, double seconds)
{
    std::vector<float> levels;
    const auto length = samplesIn (seconds);
    for (auto start = from; start + length <= std::min (to, samples.size()); start += length)
        levels.push_back (rmsDbOf (samples, start, start + length));
    return levels;
}

/** The largest difference between two renders' window levels where the second is audible. */
float largestLevelDifference (const std::vector<float>& a, const std::vector<float>& b, size_t from, size_t to,
                              double seconds)
{
    const auto first = windowLevels (a, from, to, seconds);
    const auto second = windowLevels (b, from, to, seconds);
    float largest = 0.0f;
    for (size_t i = 0; i < std::min (first.size(), second.size()); ++i)
        if (second[i] > -80.0f)
            largest = std::max (largest, std::abs (first[i] - second[i]));
    return largest;
}

OrlanDSPKernel& kernelOf (Plugin& plugin) { return dynamic_cast<OrlanDSPKernel&> (*plugin.processor.kernel); }
} // namespace

TEST (SoundChangeTest, AHostStateThatChangesNothingOrOneParameterPlaysAsTheParameterWould)
{
    // A host restores the state the plug-in has (nothing audible may change) or the one from before
    // a 1 dB move of "Volume" (it plays as that move undone by automation) under a held pad: its
    // 10 ms levels match the render where the state is not restored and the move is undone as
    // automation.
    struct Case
    {
        const char* preset;
        float volumeMoveDb;
    };
    constexpr Case cases[] { { "Felt Pad", 0.0f }, { "Neon Rain", 0.0f }, { "Felt Pad", 1.0f }, { "Neon Rain", 1.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.preset << ", Volume moved by " << c.volumeMoveDb << " dB");
        size_t changed = 0;
        const auto render = [&] (bool byState)
        {
            Plugin plugin;
            plugin.load (c.preset);
            plugin.render (0.1);
            const auto noteOn = juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (100));
            plugin.render (1.0, &noteOn);
            const auto volume = plugin.valueOf ("Volume");
            const auto before = plugin.state();
            if (c.volumeMoveDb != 0.0f)
            {
                plugin.set ("Volume", volume + c.volumeMoveDb);
                plugin.render (0.3);
            }
            changed = plugin.out.size();
            if (byState)
                plugin.restore (before);
            else
                plugin.set ("Volume", volume);
            plugin.render (0.6);
            return plugin.out;
        };

        const auto restored = render (true);
        const auto automated = render (false);
        EXPECT_LE (largestLevelDifference (restored, automated, changed, restored.size(), 0.01), 0.5f)
            << "15 to 30 ms after: " << rmsDbOf (restored, changed + samplesIn (0.015), changed + samplesIn (0.03))
            << " dB RMS, as automation "
            << rmsDbOf (automated, changed + samplesIn (0.015), changed + samplesIn (0.03));
    }
}

TEST (SoundChangeTest, APresetLoadedUnderAHeldNoteKeepsItSoundingWithinTheTwoSounds)
{
    // The new preset attacks slowly: the held note is not struck again, so it keeps sounding from
    // where its envelopes stand. After a dip of at most 20 ms no 10 ms window falls more than 10 dB
    // under the quieter of the note before the change and the new preset's steady note, and none
    // peaks more than 1 dB over the louder of the two sounds.
    constexpr PresetPair cases[] { { "Felt Pad", "Slow Bloom", 60 },
                                   { "Growler", "Stillness", 48 },
                                   { "Neon Rain", "Tidal Pull", 60 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.from << " to " << c.to << ", note " << c.note);
        const auto noteOn = juce::MidiMessage::noteOn (1, c.note, static_cast<juce::uint8> (100));

        Plugin alone;
        alone.load (c.to);
        alone.render (0.1);
        const auto struckAlone = alone.out.size();
        alone.render (3.0, &noteOn);
        const float steady = rmsDbOf (alone.out, struckAlone + samplesIn (2.0), alone.out.size());
        const float peakAlone = toDb (peakOf (alone.out, struckAlone, alone.out.size()));

        Plugin plugin;
        plugin.load (c.from);
        plugin.render (0.1);
        const auto struck = plugin.out.size();
        plugin.render (1.0, &noteOn);
        const auto changed = plugin.out.size();
        const float held = rmsDbOf (plugin.out, changed - samplesIn (0.2), changed);
        const float peakHeld = toDb (peakOf (plugin.out, struck, changed));
        plugin.load (c.to);
        plugin.render (1.0);

        const auto levels = windowLevels (plugin.out, changed + samplesIn (0.02), changed + samplesIn (0.5), 0.01);
        const float quietest = *std::min_element (levels.begin(), levels.end());
        EXPECT_GE (quietest, std::min (held, steady) - 10.0f)
            << "held " << held << " dB RMS, the new preset's steady note " << steady;
        const float peak = toDb (peakOf (plugin.out, changed, plugin.out.size()));
        EXPECT_LE (peak, std::max (peakHeld, peakAlone) + 1.0f) << "alone " << peakHeld << " and " << peakAlone;
    }
}

TEST (SoundChangeTest, AHeldNoteTakesNoLouderEnvelopeThanTheNewPresetsNotes)
{
    // Countdown's notes are as loud at any velocity, Wind Chime's are quieter the softer they are
    // struck: loaded under a note held where Countdown's envelope stands at its top, Wind Chime
    // peaks no more than 1 dB over its own note at that velocity (and Countdown's).
    constexpr int note = 48;
    for (const int velocity : { 100, 60, 30 })
    {
        SCOPED_TRACE (testing::Message() << "velocity " << velocity);
        const auto noteOn = juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (velocity));
        const auto peakAlone = [&noteOn] (const char* preset)
        {
            Plugin alone;
            alone.load (preset);
            alone.render (0.1);
            const auto struck = alone.out.size();
            alone.render (1.5, &noteOn);
            return peakOf (alone.out, struck, alone.out.size());
        };

        Plugin plugin;
        plugin.load ("Countdown");
        plugin.render (0.1);
        plugin.render (0.3, &noteOn);
        const auto changed = plugin.out.size();
        plugin.load ("Wind Chime");
        plugin.render (1.0);

        const float louder = toDb (std::max (peakAlone ("Countdown"), peakAlone ("Wind Chime")));
        const float peak = toDb (peakOf (plugin.out, changed, plugin.out.size()));
        EXPECT_LE (peak, louder + 1.0f) << "the louder note alone peaks at " << louder << " dBFS";
    }
}

TEST (SoundChangeTest, APresetLoadedInTheReleaseStaysWithinTheTwoSounds)
{
    // Key 84 at velocity 127 released 0.1 s before the load: no 5 ms window after it peaks more
    // than 1 dB over the louder of the two presets' notes alone (and the old one as it played).
    struct Case
    {
        const char* from;
        const char* to;
    };
    constexpr Case cases[] { { "Loom", "Neon Rain" }, { "Velvet Night", "Gravel" }, { "Scatter", "Rim Shot" } };
    constexpr int note = 84;
    const auto noteOn = juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (127));
    const auto noteOff = juce::MidiMessage::noteOff (1, note);

    // The loudest of three notes: a preset's noise peaks a little differently in each.
    const auto playAlone = [&] (const char* preset)
    {
        Plugin plugin;
        plugin.load (preset);
        plugin.render (0.1);
        const auto struck = plugin.out.size();
        for (int strike = 0; strike < 3; ++strike)
        {
            plugin.render (1.0, &noteOn);
            plugin.render (1.0, &noteOff);
        }
        return peakOf (plugin.out, struck, plugin.out.size());
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.from << " to " << c.to);
        Plugin plugin;
        plugin.load (c.from);
        plugin.render (0.1);
        const auto struck = plugin.out.size();
        plugin.render (0.5, &noteOn);
        plugin.render (0.1, &noteOff);
        const auto changed = plugin.out.size();
        plugin.load (c.to);
        plugin.render (1.0);

        const float louder =
            toDb (std::max ({ playAlone (c.from), playAlone (c.to), peakOf (plugin.out, struck, changed) }));
        float loudest = -200.0f;
        for (auto start = changed; start + samplesIn (0.005) <= plugin.out.size(); start += samplesIn (0.005))
            loudest = std::max (loudest, toDb (peakOf (plugin.out, start, start + samplesIn (0.005))));
        EXPECT_LE (loudest, louder + 1.0f) << "the louder note alone peaks at " << louder << " dBFS";
    }
}

TEST (SoundChangeTest, AKeyStruckJustAfterALoadFromSilencePlaysTheNewPresetsOwnNote)
{
    // A preset loaded while nothing sounds, a key struck 0 to 4 ms later: its 5 ms levels over the
    // attack are those of the new preset's own note, struck as long after a settled load, and its
    // first 300 ms peak no higher. (Later, a free LFO's phase may differ between the two.)
    constexpr double attackSeconds = 0.06;
    struct Case
    {
        const char* from;
        const char* to;
        int note;
        int velocity;
        double strikeSeconds;
    };
    constexpr Case cases[] {
        { "Anvil Ring", "Power Down", 60, 100, 0.0 }, { "Anvil Ring", "Power Down", 60, 100, 0.004 },
        { "Anvil Ring", "Hot Wire", 84, 40, 0.0005 }, { "Anvil Ring", "Hot Wire", 84, 40, 0.002 },
        { "Overtone", "Power Down", 48, 100, 0.003 }, { "Crane Hook", "Cowbell Circuit", 60, 100, 0.001 },
        { "Long Kick", "Silk Pluck", 72, 100, 0.002 }
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.from << " to " << c.to << ", note " << c.note << " at velocity "
                                         << c.velocity << ", " << c.strikeSeconds * 1000.0 << " ms after");
        const auto noteOn = juce::MidiMessage::noteOn (1, c.note, static_cast<juce::uint8> (c.velocity));
        const auto play = [&] (const char* first)
        {
            Plugin plugin;
            plugin.load (first);
            plugin.render (0.5);
            plugin.load (c.to);
            plugin.render (0.3, &noteOn, static_cast<int> (samplesIn (c.strikeSeconds)));
            return plugin.out;
        };

        const auto loaded = play (c.from);
        const auto own = play (c.to);
        const auto struck = samplesIn (0.5 + c.strikeSeconds);
        EXPECT_LE (largestLevelDifference (loaded, own, struck, struck + samplesIn (attackSeconds), 0.005), 1.0f)
            << "first 5 ms " << rmsDbOf (loaded, struck, struck + samplesIn (0.005)) << " dB RMS, its own note "
            << rmsDbOf (own, struck, struck + samplesIn (0.005));
        EXPECT_LE (toDb (peakOf (loaded, struck, loaded.size())), toDb (peakOf (own, struck, own.size())) + 1.0f);
    }
}

TEST (SoundChangeTest, AStateLoadThatThrowsStillEndsItsChange)
{
    // A listener throws in the middle of a host state: the change ends all the same, and the held
    // note goes on sounding.
    struct Thrower : juce::AudioProcessorValueTreeState::Listener
    {
        void parameterChanged (const juce::String&, float) override { throw std::runtime_error ("listener"); }
    } thrower;

    Plugin plugin;
    plugin.load ("Growler");
    plugin.render (0.1);
    const auto noteOn = juce::MidiMessage::noteOn (1, 48, static_cast<juce::uint8> (100));
    plugin.render (0.5, &noteOn);
    const auto volume = plugin.valueOf ("Volume");
    plugin.set ("Volume", volume - 3.0f);
    const auto quieter = plugin.state();
    plugin.set ("Volume", volume);
    plugin.render (0.1);

    plugin.processor.valueTreeState.addParameterListener ("Volume", &thrower);
    EXPECT_THROW (plugin.restore (quieter), std::runtime_error);
    plugin.processor.valueTreeState.removeParameterListener ("Volume", &thrower);
    const auto restored = plugin.out.size();
    plugin.render (0.5);
    EXPECT_GT (rmsDbOf (plugin.out, restored + samplesIn (0.2), plugin.out.size()), -40.0f);
}

TEST (SoundChangeTest, APresetLoadedUnderHeldKeysBringsNoGlideFromTheOldPitch)
{
    // Electricity holds keys 50 and 61; Gridlock (an arpeggiator with a glide) is loaded. The
    // arpeggio's first note starts at its own pitch: while it plays, the voice's pitch holds still.
    Plugin plugin;
    plugin.load ("Electricity");
    plugin.render (0.1);
    const auto low = juce::MidiMessage::noteOn (1, 50, static_cast<juce::uint8> (100));
    const auto high = juce::MidiMessage::noteOn (1, 61, static_cast<juce::uint8> (100));
    plugin.render (0.2, &low);
    plugin.render (0.5, &high);
    plugin.load ("Gridlock");

    auto& voice = *kernelOf (plugin).polySynth->voices.front();
    const auto target = [&voice] { return voice.glideRamp->getPendingTarget(); };
    const float old = target();
    int blocks = 0;
    while (target() == old && blocks++ < 100)
        plugin.render (1.0 / rate);
    const float first = target();
    ASSERT_NE (first, old) << "no arpeggio after the load";

    // From the block after the one where the first note starts, until the next note.
    float lowest = 1000.0f, highest = -1000.0f;
    for (plugin.render (1.0 / rate); target() == first && blocks++ < 200; plugin.render (1.0 / rate))
    {
        const auto* pitch = voice.control->pitch.data;
        for (int i = 0; i < blockSize; ++i)
        {
            lowest = std::min (lowest, pitch[i]);
            highest = std::max (highest, pitch[i]);
        }
    }
    EXPECT_LT (highest - lowest, 0.01f) << "the first note (" << first << ") moves from " << highest << " to " << lowest
                                        << " after the held " << old;
}

namespace
{
/** The largest step between two neighbouring samples from `from` to `to`: a click shows as a step
    sharper than any the sounds make themselves.
*/
float largestStepOf (const std::vector<float>& samples, size_t from, size_t to)
{
    float largest = 0.0f;
    for (auto i = std::max<size_t> (from, 1); i < std::min (to, samples.size()); ++i)
        largest = std::max (largest, std::abs (samples[i] - samples[i - 1]));
    return largest;
}

/** A sound as its own notes play it: the loudest sample and the sharpest step of three notes. */
struct OwnNotes
{
    float peak = 0.0f;
    float edge = 0.0f;
};

/** The sound a state holds, restored in a plug-in of its own and played in three notes of 1.5 s. */
OwnNotes playAlone (const juce::MemoryBlock& state, int note, int velocity)
{
    Plugin plugin;
    plugin.restore (state);
    plugin.render (0.1);
    const auto struck = plugin.out.size();
    const auto noteOn = juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (velocity));
    const auto noteOff = juce::MidiMessage::noteOff (1, note);
    for (int strike = 0; strike < 3; ++strike)
    {
        plugin.render (1.5, &noteOn);
        plugin.render (0.5, &noteOff);
    }
    return { peakOf (plugin.out, struck, plugin.out.size()), largestStepOf (plugin.out, struck, plugin.out.size()) };
}

/** A preset, a randomise drawn from a seed, its undo and its redo, under one held note; or the
    same three sounds restored by a host as states.
*/
struct HistoryCase
{
    std::string preset;
    uint32_t seed;
    bool asHostStates = false;
};

/** The state the preset has once randomised with the seed. */
juce::MemoryBlock randomisedState (const HistoryCase& c)
{
    Plugin plugin;
    plugin.load (c.preset);
    plugin.processor.kernel->seedRandom (c.seed);
    plugin.processor.randomizeParameters();
    return plugin.state();
}

/** Every change of the history case's chain, each measured against the two sounds it joins. */
void expectHistoryStaysWithinItsSounds (const HistoryCase& c)
{
    constexpr int note = 60, velocity = 100;
    constexpr double stepSeconds = 0.5;
    constexpr double clickSeconds = 0.05;
    constexpr float largestRiseDb = 1.0f;

    Plugin plugin;
    plugin.load (c.preset);
    plugin.render (0.1);
    const auto noteOn = juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (velocity));
    plugin.render (stepSeconds, &noteOn);
    const auto presetState = plugin.state();

    struct Step
    {
        const char* name;
        std::function<void()> take;
    };
    auto& processor = plugin.processor;
    const auto randomised = c.asHostStates ? randomisedState (c) : juce::MemoryBlock {};
    const std::vector<Step> steps =
        c.asHostStates ? std::vector<Step> { { "the random state", [&] { plugin.restore (randomised); } },
                                             { "the preset's state", [&] { plugin.restore (presetState); } },
                                             { "the random state again", [&] { plugin.restore (randomised); } } }
                       : std::vector<Step> { { "randomise",
                                               [&]
                                               {
                                                   processor.kernel->seedRandom (c.seed);
                                                   processor.randomizeParameters();
                                               } },
                                             { "undo", [&] { ASSERT_TRUE (processor.undoLastChange()); } },
                                             { "redo", [&] { ASSERT_TRUE (processor.redoLastChange()); } } };

    std::vector<size_t> changes;
    juce::MemoryBlock randomState;
    for (const auto& step : steps)
    {
        changes.push_back (plugin.out.size());
        step.take();
        if (randomState.isEmpty())
            randomState = plugin.state();
        plugin.render (stepSeconds);
    }

    const auto preset = playAlone (presetState, note, velocity);
    const auto random = playAlone (randomState, note, velocity);
    const float louder = toDb (std::max (preset.peak, random.peak));
    const float sharper = toDb (std::max (preset.edge, random.edge));
    for (size_t i = 0; i < changes.size(); ++i)
    {
        SCOPED_TRACE (testing::Message() << c.preset << ", seed " << c.seed << ": " << steps[i].name
                                         << (c.asHostStates ? " restored" : ""));
        const auto at = changes[i];
        const float peak = toDb (peakOf (plugin.out, at, at + samplesIn (stepSeconds)));
        EXPECT_LE (peak, louder + largestRiseDb) << "the preset alone peaks at " << toDb (preset.peak)
                                                 << " dBFS, the random sound at " << toDb (random.peak);
        const float step = toDb (largestStepOf (plugin.out, at, at + samplesIn (clickSeconds)));
        EXPECT_LE (step, sharper + largestRiseDb) << "the preset's sharpest step is " << toDb (preset.edge)
                                                  << " dB, the random sound's " << toDb (random.edge);
    }
}
} // namespace

TEST (SoundChangeTest, RandomiseUndoAndRedoUnderAHeldNoteStayWithinTheirSoundsWithoutAClick)
{
    // A preset's note held at key 60, velocity 100; randomise, undo and redo, half a second apart,
    // are each one change of the whole sound: none peaks more than 1 dB over the louder of the two
    // sounds it joins, each played alone in its own notes, nor steps from one sample to the next more
    // than 1 dB sharper than either sound does itself. Gravel with the seed whose undo burst the
    // most when a step arrived parameter by parameter; Cascade, an arpeggio, with a seed whose random
    // sound attacks for longer than its arpeggio's steps last, so that its own notes stay far below
    // the step held through the change, taken from the history and restored as host states; and a
    // sample of presets and seeds drawn here.
    std::vector<HistoryCase> cases { { "Gravel", 1700023757u },
                                     { "Cascade", 1700073925u },
                                     { "Cascade", 1700073925u, true } };

    std::vector<std::string> names;
    {
        Plugin lister;
        for (auto* preset : lister.processor.presetManager->getFilteredPresets())
            if (preset->kind == PresetKind::archivePreset)
                names.push_back (preset->name.toStdString());
    }
    ASSERT_FALSE (names.empty());

    QuorinDSP::Random15 draw (69);
    for (int i = 0; i < 8; ++i)
    {
        const auto preset = names[static_cast<size_t> (draw.next()) % names.size()];
        const auto seed = 1700000000u + static_cast<uint32_t> (draw.next()) * 3u;
        cases.push_back ({ preset, seed });
    }

    for (const auto& c : cases)
        expectHistoryStaysWithinItsSounds (c);
}

TEST (SoundChangeTest, AnUndoStepOfOneParameterPlaysAsThatParameterMovedBack)
{
    // "Volume" moved by 1 dB under a held pad as one undo step, as a knob records it: its undo, a
    // change of one parameter, renders as the same move undone by automation, bit for bit; its redo
    // as the move made again.
    for (const bool redo : { false, true })
    {
        SCOPED_TRACE (redo ? "redo" : "undo");
        size_t changed = 0;
        const auto render = [&] (bool byHistory)
        {
            Plugin plugin;
            plugin.load ("Felt Pad");
            plugin.render (0.1);
            const auto noteOn = juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (100));
            plugin.render (1.0, &noteOn);
            auto& processor = plugin.processor;
            const auto volume = plugin.valueOf ("Volume");
            processor.undoManager.beginNewTransaction();
            processor.valueTreeState.getParameterAsValue ("Volume").setValue (volume + 1.0f);
            const auto moved = plugin.valueOf ("Volume");
            plugin.render (0.3);
            if (redo)
            {
                if (byHistory)
                    processor.undoLastChange();
                else
                    plugin.set ("Volume", volume);
                plugin.render (0.3);
            }

            changed = plugin.out.size();
            if (byHistory)
                EXPECT_TRUE (redo ? processor.redoLastChange() : processor.undoLastChange());
            else
                plugin.set ("Volume", redo ? moved : volume);
            plugin.render (0.3);
            return plugin.out;
        };

        const auto history = render (true);
        const auto automation = render (false);
        ASSERT_EQ (history.size(), automation.size());
        size_t differing = 0;
        for (size_t i = changed; i < history.size(); ++i)
            differing += history[i] != automation[i] ? 1u : 0u;
        EXPECT_EQ (differing, 0u) << "of " << history.size() - changed << " samples after the step";
    }
}
