#include "dsp/Random15.h"
#include "engine/ArpStage.h"
#include "engine/OrlanDSPKernel.h"
#include "engine/OrlanPolySynth.h"
#include "plugin/OrlanProcessor.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <limits>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

/** The factory presets where one sound gives way to another, through the whole plug-in as a host
    plays it: a preset changed between two host blocks under a held note and in its release, and a
    key struck just after a change made while nothing sounds, over the pairs that burst the most when
    the change ramped every setting at once and a fixed sample of others, at 44.1, 48 and 96 kHz and
    blocks of 64, 512 and 4096; a host restoring the state the plug-in has, or one that differs in a
    single parameter, under a held note; and the first note after the host prepares the plug-in, at
    several block sizes. Each change writes a line to factory-audit/changes/<rate>-<block>.tsv in the
    build folder.
*/
namespace
{
constexpr int velocity = 100;
constexpr std::array<int, 3> changeNotes { 48, 60, 72 };
constexpr int pairsPerSetting = 75;
constexpr double settleSeconds = 0.1;
constexpr double heldSeconds = 0.3;  // the old preset's note before the change
constexpr double afterSeconds = 0.5; // after the change
constexpr double silenceWithinSeconds = 6.0;
// The change may not peak higher than this over the louder of the two presets played alone.
constexpr float largestRiseDb = 1.0f;

constexpr int beatSynced = 1, triggered = 2; // "LfoSyncMode"
constexpr int sampleAndHold = 5;             // "LfoWaveform"
constexpr int randomSteps = 4;               // "ArpeggiatorPlayMode"
// A note held while its LFO goes round once, or through this many cycles of random steps (two steps a
// cycle), shows the loudest its LFO makes it: a held note keeps its LFO's phase through a change, so the
// change may meet any of them. The cap lets the slowest free LFO of the factory presets (0.05 Hz) go
// round.
constexpr int sampleAndHoldCycles = 8;
constexpr double longestNoteSeconds = 21.0;
// A noise source's peak moves by a few dB from one note to the next, and so does an attack with the
// phase of an LFO that runs on between notes: a preset whose noise is louder than this
// ("Osc1NoiseGain"), or with such an LFO, is measured by the loudest of several of its notes (the
// rarer a noise peak, the more notes it takes to meet it).
constexpr float audibleNoiseDb = -40.0f;
constexpr int noiseNotes = 16;
constexpr int lfoNotes = 3;
constexpr double attackHeardSeconds = 0.1; // after the attack, in the notes struck again
// A key struck this long after a change made while nothing sounds (a little more in each pair, up to
// 4 ms) plays the new preset's own note, struck as long after the new preset loaded over itself: its
// RMS over the attack may differ by at most this, and it peaks no higher.
constexpr double releasedSeconds = 0.1; // from the release to a change in it
constexpr double strikeStepSeconds = 0.001;
constexpr int strikeSteps = 5;
constexpr double attackSeconds = 0.025;
constexpr float largestLevelDifferenceDb = 1.0f;
// The state restored under a held note, the plug-in's own or one that differs in one parameter, in
// this many of the pairs; heard this long after.
constexpr int restoredPairs = 12;
constexpr double restoredSeconds = 0.15;

float toDb (double level) { return level > 0.0 ? static_cast<float> (20.0 * std::log10 (level)) : -200.0f; }

double peakOf (const std::vector<float>& x, std::size_t from, std::size_t to)
{
    float peak = 0.0f;
    for (auto i = from; i < std::min (to, x.size()); ++i)
        peak = std::max (peak, std::abs (x[i]));
    return peak;
}

double rmsOf (const std::vector<float>& x, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (auto i = from; i < std::min (to, x.size()); ++i)
        sum += static_cast<double> (x[i]) * x[i];
    return to > from ? std::sqrt (sum / static_cast<double> (to - from)) : 0.0;
}

/** The plug-in with its factory presets, prepared as a host prepares it, rendering mono from its
    first channel into `out` in blocks of one length. The arpeggiator's random steps start from a
    fixed seed.
*/
class Plugin
{
public:
    Plugin (double rate, int block)
        : sampleRate (rate)
        , blockSize (block)
    {
        prepare();

        for (auto* preset : processor.presetManager->getFilteredPresets())
            if (preset->kind == PresetKind::archivePreset)
                presets.push_back (preset);
    }

    void prepare()
    {
        processor.prepareToPlay (sampleRate, blockSize);
        kernel().arpStage->arpeggiator.seedRandom (1);
    }

    OrlanDSPKernel& kernel() { return dynamic_cast<OrlanDSPKernel&> (*processor.kernel); }

    void load (Preset* preset) { processor.presetManager->loadPreset (preset); }

    float valueOf (const char* id) const { return processor.valueTreeState.getRawParameterValue (id)->load(); }

    std::size_t samplesIn (double seconds) const
    {
        return static_cast<std::size_t> (std::lround (seconds * sampleRate));
    }

    /** Renders whole blocks for at least `samples`, with `message` (if any) at sample `at` of them, in
        whichever block holds it.
    */
    void render (std::size_t samples, const std::optional<juce::MidiMessage>& message = {}, std::size_t at = 0)
    {
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        const auto length = static_cast<std::size_t> (blockSize);
        for (std::size_t done = 0; done < samples; done += length)
        {
            if (message.has_value() && at >= done && at < done + length)
                midi.addEvent (*message, static_cast<int> (at - done));
            processor.processBlock (block, midi);
            midi.clear();
            out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
        }
    }

    void render (double seconds, const std::optional<juce::MidiMessage>& message = {}, std::size_t at = 0)
    {
        render (samplesIn (seconds), message, at);
    }

    void set (const char* id, float value)
    {
        auto* parameter = processor.valueTreeState.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** Releases every note and renders on until the voice has fallen silent; false when it does not. */
    bool silence()
    {
        render (std::size_t { 1 }, juce::MidiMessage::allNotesOff (1));
        const auto limit = out.size() + samplesIn (silenceWithinSeconds);
        while (kernel().polySynth->voices.front()->active)
        {
            if (out.size() >= limit)
                return false;
            render (std::size_t { 1 });
        }
        return true;
    }

    const double sampleRate;
    const int blockSize;
    std::vector<Preset*> presets;
    std::vector<float> out;

private:
    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

public:
    OrlanProcessor processor;
};

struct ChangeSetting
{
    double sampleRate;
    int blockSize;
    uint32_t seed; // of the pairs
};

std::string settingName (const ::testing::TestParamInfo<ChangeSetting>& setting)
{
    return std::to_string (static_cast<int> (setting.param.sampleRate)) + "Hz_" +
           std::to_string (setting.param.blockSize);
}

class FactoryPresetsAuditChangeTest : public ::testing::TestWithParam<ChangeSetting>
{
};

TEST_P (FactoryPresetsAuditChangeTest, APresetChangeNeverBurstsAndAKeyStruckAfterItPlaysTheNewPresetsNote)
{
    const auto& setting = GetParam();
    Plugin plugin (setting.sampleRate, setting.blockSize);
    const auto presetCount = static_cast<uint32_t> (plugin.presets.size());
    ASSERT_GT (presetCount, 1u);

    // A preset alone: its note from where it starts, after the load has settled.
    struct Alone
    {
        double peak = 0.0; // the loudest of its steady sound
        // Why a note's attack does not follow from its strike, if it does not: a free or beat-synced LFO moving the
        // sound runs on from where it stood, a sample-and-hold one draws its steps at random, and so does a random
        // arpeggio (any other arpeggio starts again with the strike while the transport stands); noise differs from
        // one note to the next, and a glide starts from the note before.
        const char* levelByChance = nullptr;
    };
    std::map<std::pair<uint32_t, int>, Alone> alone;
    const auto noteOf = [&plugin] (uint32_t preset, int note)
    {
        Alone result;
        int strikes = 1;
        for (int strike = 0; strike < strikes; ++strike)
        {
            EXPECT_TRUE (plugin.silence());
            plugin.load (plugin.presets[preset]);
            plugin.render (settleSeconds);

            // Such an LFO starts a note wherever it stands, or on a random step: the note is held on for one more of
            // its cycles (several of random steps), so that its peak shows the loudest level the LFO gives it; the
            // notes struck again are each held a part of a cycle longer than the one before, so that their attacks
            // meet a smooth LFO at phases spread over its cycle.
            const auto& lfo = plugin.kernel().polySynth->voices.front()->lfo;
            const bool lfoMoves = plugin.valueOf ("LfoAmount1") != 0.0f || plugin.valueOf ("LfoAmount2") != 0.0f;
            const auto mode = static_cast<int> (plugin.valueOf ("LfoSyncMode"));
            const bool steps = static_cast<int> (plugin.valueOf ("LfoWaveform")) == sampleAndHold;
            const double cycleSeconds = mode == beatSynced ? 60.0 / lfo.tempo * lfo.syncRatio * lfo.beatsPerCycle
                                                           : 1.0 / plugin.valueOf ("LfoFreeRate");
            const bool lfoByChance = lfoMoves && (mode != triggered || steps);
            // A slow attack is heard to its end: a change may leave the held note at the level it reaches there. The
            // notes struck again are heard for their attacks.
            auto seconds =
                std::min (longestNoteSeconds, std::max (strike == 0 ? heldSeconds + afterSeconds : attackHeardSeconds,
                                                        plugin.valueOf ("AmpAttack") / 1000.0 + 0.1));
            if (lfoByChance)
            {
                seconds = std::min (longestNoteSeconds,
                                    seconds + (strike == 0 ? cycleSeconds * (steps ? sampleAndHoldCycles : 1)
                                                           : cycleSeconds * (strike % lfoNotes) / lfoNotes));
                result.levelByChance = "LFO";
            }
            else if (plugin.valueOf ("ArpeggiatorState") != 0.0f &&
                     static_cast<int> (plugin.valueOf ("ArpeggiatorPlayMode")) == randomSteps)
                result.levelByChance = "random arpeggio";

            const auto start = plugin.out.size();
            plugin.render (seconds, juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (velocity)));
            result.peak = std::max (result.peak, peakOf (plugin.out, start, plugin.out.size()));
            if (plugin.valueOf ("Osc1NoiseGain") > audibleNoiseDb)
                strikes = noiseNotes;
            else if (lfoByChance && ! steps)
                strikes = lfoNotes;
            if (result.levelByChance == nullptr && strikes > 1)
                result.levelByChance = "noise";
            else if (result.levelByChance == nullptr && plugin.valueOf ("Glide") > 0.0f)
                result.levelByChance = "glide";
        }
        return result;
    };
    const auto aloneOf = [&] (uint32_t preset, int note) -> const Alone&
    {
        const auto key = std::make_pair (preset, note);
        if (alone.find (key) == alone.end())
            alone[key] = noteOf (preset, note);
        return alone[key];
    };

    const auto folder = juce::File (VANTREL_FACTORY_AUDIT_DIR).getChildFile ("changes");
    folder.createDirectory();
    std::ofstream report (folder
                              .getChildFile (juce::String (static_cast<int> (setting.sampleRate)) + "-" +
                                             juce::String (setting.blockSize) + ".tsv")
                              .getFullPathName()
                              .toStdString());
    report << "from\tto\tnote\tpeak after the change dBFS\tin the release dBFS\tlouder steady dBFS\tstruck after a "
              "silent change dB RMS\tnew preset's own note dB RMS\tlevel not held to it for\n"
           << std::fixed << std::setprecision (2);

    // Pairs that burst the most before the old sound faded out first, then a fixed sample of the rest.
    struct Pair
    {
        uint32_t from, to;
        int note;
    };
    std::vector<Pair> pairs;
    const auto indexOf = [&plugin, presetCount] (const char* name)
    {
        const auto found = std::find_if (plugin.presets.begin(), plugin.presets.end(),
                                         [name] (const Preset* preset) { return preset->name == name; });
        EXPECT_NE (found, plugin.presets.end()) << name;
        return static_cast<uint32_t> (
            std::min<std::ptrdiff_t> (found - plugin.presets.begin(), static_cast<std::ptrdiff_t> (presetCount) - 1));
    };
    for (const auto& [from, to, note] :
         { std::tuple { "QUICKSILVER TOUCH", "RADIO GHOST", 72 }, std::tuple { "WUB MACHINE", "EMPTY PLATFORM", 72 },
           std::tuple { "LADDER", "DARK WATER", 72 }, std::tuple { "RAIN STICK", "NEON RAIN", 72 },
           std::tuple { "NORTHERN ENGINE", "SCANNER", 48 }, std::tuple { "MINIMAL LEAD", "GROWLER", 48 },
           std::tuple { "LANTERNS", "MIDNIGHT FOG", 48 }, std::tuple { "LURCH", "RIM SHOT", 60 } })
        pairs.push_back ({ indexOf (from), indexOf (to), note });

    QuorinDSP::Random15 random;
    random.seed (setting.seed);
    for (int i = 0; i < pairsPerSetting; ++i)
    {
        const auto from = static_cast<uint32_t> (random.next()) % presetCount;
        auto to = static_cast<uint32_t> (random.next()) % (presetCount - 1);
        to += to >= from ? 1 : 0;
        pairs.push_back ({ from, to, changeNotes[static_cast<std::size_t> (i) % changeNotes.size()] });
    }

    int levelsChecked = 0;
    for (std::size_t i = 0; i < pairs.size(); ++i)
    {
        const auto [from, to, note] = pairs[i];
        const auto& before = aloneOf (from, note);
        const auto& after = aloneOf (to, note);
        const auto names =
            plugin.presets[from]->name + " to " + plugin.presets[to]->name + ", note " + juce::String (note);
        const auto noteOn = juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (velocity));

        // Under the held note, and in its release: the change comes at a different point of the note, and of the
        // host's blocks, in each pair.
        const auto change = [&] (bool released)
        {
            EXPECT_TRUE (plugin.silence());
            plugin.load (plugin.presets[from]);
            plugin.render (settleSeconds);
            const auto struck = plugin.out.size();
            plugin.render (heldSeconds + 0.0013 * static_cast<double> (i % 11), noteOn);
            if (released)
                plugin.render (releasedSeconds, juce::MidiMessage::noteOff (1, note));
            const auto changed = plugin.out.size();
            plugin.load (plugin.presets[to]);
            plugin.render (afterSeconds);

            const auto peak = toDb (peakOf (plugin.out, changed, plugin.out.size()));
            // The old preset as it played up to the change counts too: an arpeggio's random steps differ from its
            // render alone.
            const auto louder = toDb (std::max ({ before.peak, peakOf (plugin.out, struck, changed), after.peak }));
            EXPECT_LE (peak, louder + largestRiseDb) << names << (released ? " in the release" : "") << ": alone "
                                                     << toDb (before.peak) << " and " << toDb (after.peak) << " dBFS";
            return std::pair { peak, louder };
        };
        const auto [held, louderHeld] = change (false);
        const auto [released, louderReleased] = change (true);

        // A key struck just after the change made while nothing sounds, and the same after the new preset loaded
        // over itself, which changes nothing.
        const auto strike = static_cast<double> (i % strikeSteps) * strikeStepSeconds;
        const auto strikeAfter = [&] (uint32_t first)
        {
            EXPECT_TRUE (plugin.silence());
            plugin.load (plugin.presets[first]);
            plugin.render (settleSeconds);
            plugin.load (plugin.presets[to]);
            const auto struck = plugin.out.size() + plugin.samplesIn (strike);
            plugin.render (afterSeconds, noteOn, plugin.samplesIn (strike));
            return std::pair { toDb (rmsOf (plugin.out, struck, struck + plugin.samplesIn (attackSeconds))),
                               toDb (peakOf (plugin.out, struck, plugin.out.size())) };
        };
        const auto [level, peakAfterChange] = strikeAfter (from);
        const auto [own, ownPeak] = strikeAfter (to);
        const char* unchecked = after.levelByChance;

        report << plugin.presets[from]->name << '\t' << plugin.presets[to]->name << '\t' << note << '\t' << held << '\t'
               << released << '\t' << std::max (louderHeld, louderReleased) << '\t' << level << '\t' << own << '\t'
               << (unchecked != nullptr ? unchecked : "") << '\n';

        if (unchecked == nullptr)
        {
            ++levelsChecked;
            EXPECT_NEAR (level, own, largestLevelDifferenceDb)
                << names << ": struck " << strike * 1000.0 << " ms after a change made while nothing sounds";
            EXPECT_LE (peakAfterChange, ownPeak + largestRiseDb)
                << names << ": struck " << strike * 1000.0 << " ms after a change made while nothing sounds";
        }
    }

    // Enough pairs are held to the level for the sample to mean something.
    EXPECT_GE (levelsChecked, pairsPerSetting / 8);

    // A host restores, under a held note, the state the plug-in has, or the one from before one parameter moved:
    // the note plays as where nothing is restored and the move is undone by automation. Two instances play the same.
    struct Move
    {
        const char* id;
        float by;
    };
    constexpr Move moves[] { { nullptr, 0.0f },       { "Volume", 1.0f },         { "FilterCutoff", 400.0f },
                             { "FilterType", 1.0f },  { "AmpRelease", 50.0f },    { "UnisonVoiceCount", 1.0f },
                             { "LfoAmount1", 10.0f }, { "FilterResonance", 2.0f } };
    Plugin restoring (setting.sampleRate, setting.blockSize);
    Plugin automated (setting.sampleRate, setting.blockSize);
    for (int i = 0; i < restoredPairs; ++i)
    {
        const auto& [preset, unused, note] = pairs[static_cast<std::size_t> (i) + 8];
        const auto& move = moves[static_cast<std::size_t> (i) % std::size (moves)];
        const auto noteOn = juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (velocity));
        std::size_t changed = 0;
        float value = 0.0f;
        for (auto* each : { &restoring, &automated })
        {
            EXPECT_TRUE (each->silence());
            each->out.clear();
            each->load (each->presets[preset]);
            each->render (settleSeconds);
            each->render (heldSeconds, noteOn);
            if (move.id != nullptr)
            {
                value = each->valueOf (move.id);
                const auto* parameter = each->processor.valueTreeState.getParameter (move.id);
                const auto moved = parameter->convertFrom0to1 (parameter->convertTo0to1 (value + move.by));
                each->set (move.id, moved != value ? moved : value - move.by);
                each->render (settleSeconds);
            }
            changed = each->out.size();
        }

        // The state as it stands, or with the moved parameter back where it was.
        auto state = restoring.processor.copyState();
        if (move.id != nullptr)
        {
            state.getChildWithProperty ("id", move.id).setProperty ("value", value, nullptr);
            automated.set (move.id, value);
        }
        restoring.processor.loadState (state);
        restoring.render (restoredSeconds);
        automated.render (restoredSeconds);

        double largest = 0.0;
        for (auto k = changed; k < std::min (restoring.out.size(), automated.out.size()); ++k)
            largest = std::max (largest, static_cast<double> (std::abs (restoring.out[k] - automated.out[k])));
        EXPECT_EQ (largest, 0.0) << plugin.presets[preset]->name << ", note " << note << ": "
                                 << (move.id != nullptr ? move.id : "the same state") << " restored";
    }
}

INSTANTIATE_TEST_SUITE_P (Settings, FactoryPresetsAuditChangeTest,
                          ::testing::Values (ChangeSetting { 44100.0, 64, 1 }, ChangeSetting { 44100.0, 4096, 2 },
                                             ChangeSetting { 48000.0, 512, 5 }, ChangeSetting { 96000.0, 64, 3 },
                                             ChangeSetting { 96000.0, 4096, 4 }),
                          settingName);

TEST (FactoryPresetsAuditFirstNote, TheFirstNoteAfterPreparingIsTheSameAtEveryBlockLength)
{
    // Each preset with a glide, loaded after the host prepares the plug-in and played at once, on
    // one instance per block length: the note's attack is the same at every length, its LFO's too,
    // whose rate or beat ratio is still on its way from the load when the note starts. (Sample for
    // sample the lengths differ by rounding, which a hard sync or a deep FM can carry far.)
    constexpr double rate = 48000.0;
    constexpr std::array<int, 4> blockLengths { 512, 1, 64, 4096 };
    constexpr std::size_t settleSamples = 4096; // every render is a whole number of blocks of each length
    constexpr std::size_t noteSamples = 4096;
    constexpr std::size_t attackSamples = 1200; // 25 ms
    constexpr int note = 48;
    constexpr float largestDifferenceDb = 1.0f;

    std::vector<std::vector<float>> attacks; // by block length, then preset
    std::vector<juce::String> names;
    for (const auto blockLength : blockLengths)
    {
        Plugin plugin (rate, blockLength);
        auto& levels = attacks.emplace_back();
        for (auto* preset : plugin.presets)
        {
            plugin.prepare();
            plugin.load (preset);
            if (plugin.valueOf ("Glide") <= 0.0f)
                continue;

            plugin.out.clear();
            plugin.render (settleSamples);
            plugin.render (noteSamples, juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (velocity)));
            levels.push_back (toDb (rmsOf (plugin.out, settleSamples, settleSamples + attackSamples)));
            if (blockLength == blockLengths[0])
                names.push_back (preset->name);
        }
    }

    ASSERT_FALSE (names.empty());
    for (std::size_t b = 1; b < blockLengths.size(); ++b)
    {
        ASSERT_EQ (attacks[b].size(), names.size());
        for (std::size_t p = 0; p < names.size(); ++p)
            EXPECT_NEAR (attacks[b][p], attacks[0][p], largestDifferenceDb)
                << names[p] << ": its first 25 ms at blocks of " << blockLengths[b] << " against " << blockLengths[0];
    }
}
} // namespace
