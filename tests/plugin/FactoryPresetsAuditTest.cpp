#include "engine/ArpStage.h"
#include "engine/OrlanDSPKernel.h"
#include "plugin/OrlanProcessor.h"
#include "support/TemporaryHome.h"
#include "tools/render/Phrases.h"

#include <VantrelBinaryData.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <fstream>
#include <functional>
#include <iomanip>
#include <tuple>

/** Loads every factory preset into the plug-in through its preset manager and renders it as a host
    would, and checks what a musician hears first: every preset is audible, peaks no higher than
    -1 dBFS after its own volume however it is played, carries no more DC than -40 dBFS on a held
    note, never produces NaN or Inf, falls silent after its release, and no two presets sound the
    same. Each pack's test writes one line per preset and rate (peak, RMS, spectral centroid, DC)
    to factory-audit/<pack>@<rate>.tsv in the build folder; `cmake --build <dir> --target
    factory-audit-report` prints them with the spread per category.

    Scenarios, at 44.1 and 96 kHz and 120 BPM (the tempo without a host): a held C3 for one second,
    plain and with the mod wheel, the channel pressure or the slide at full; a four-note chord
    struck four times at full velocity, plain, with each of those controllers at full, and with all
    three at full two octaves lower and higher; a short legato phrase with varied velocities; the
    renderer's melody, which ends under a pitch bend and a mod-wheel swell; and, for arpeggiated
    presets, a held C major chord. Each preset settles for 100 ms after loading, so the parameter
    ramps of the load are over before the first note.

    The keyboard at large, at 44.1, 48 and 96 kHz: single notes from C1 to C8 a tritone apart and
    four-note chords low, in the middle and high (struck from silence, and at once again), at
    velocity 127 and 64, with and without the controllers at full, each from silence and only as
    long as its attack needs to reach its peak, and C7 held for two seconds; and every key from A0
    to C8 at velocity 127, each struck as the one before is released. The loudest peak of each
    preset goes to factory-audit/keyboard/<pack>@<rate>.tsv.

    At 32, 176.4 and 192 kHz: every key, and a high chord at velocity 127 with the controllers at
    full, to factory-audit/rates/<pack>@<rate>.tsv. At 44.1, 48 and 96 kHz: notes on MPE member
    channels, each bent 48 semitones down, then up, to factory-audit/bends/<pack>@<rate>.tsv.

    As musicians play, at 44.1, 48 and 96 kHz: top notes repeated every 25 ms, notes held for ten
    seconds, and the mod wheel, the pressure and the slide alone and together at part-way values
    under high notes; at 22.05 kHz the top octave alone, note by note and under the same
    controllers. The loudest peak of each preset goes to factory-audit/playing/<pack>@<rate>.tsv.
    A short note is heard whatever value a slow sample-and-hold LFO holds.
*/
namespace
{
constexpr std::array<double, 2> sampleRates { 44100.0, 96000.0 };
constexpr int blockSize = 512;
constexpr double bpm = 120.0;
constexpr float audibleRmsDb = -50.0f;
constexpr float ceiling = 0.891f;       // -1 dBFS
constexpr float largestDc = 0.01f;      // -40 dBFS
constexpr double dcFromSeconds = 0.3;   // the held note's mean, once its attack is over
constexpr float silenceLevel = 1.0e-6f; // -120 dBFS
constexpr double settleSeconds = 0.1;
constexpr double releaseMarginSeconds = 0.15;
constexpr double silenceCheckSeconds = 0.05;
constexpr double fingerprintSeconds = 0.5;
// Two renders are "the same audio" when their difference holds less than this share of their
// energy (-40 dB).
constexpr double sameAudioDistance = 1.0e-4;

using vantrel::render::TimedEvent;

float toDb (double level) { return level > 0.0 ? (float) (20.0 * std::log10 (level)) : -200.0f; }

bool has (const Preset& preset, const char* category)
{
    return std::find (preset.categories.begin(), preset.categories.end(), category) != preset.categories.end();
}

/** The pack folders of the embedded archive, as the browser names them. */
std::vector<juce::String> packNames()
{
    juce::MemoryInputStream stream (VantrelBinaryData::FactoryPresets_zip,
                                    (size_t) VantrelBinaryData::FactoryPresets_zipSize, false);
    juce::ZipFile zip (stream);
    std::vector<juce::String> packs;

    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto path = zip.getEntry (i)->filename;

        if (path.endsWith ("/") && path != "Presets/")
            packs.push_back (path.dropLastCharacters (1).fromFirstOccurrenceOf ("/", false, false).toUpperCase());
    }

    return packs;
}

/** The plug-in, prepared as a host prepares it, rendering mono from its first output channel. */
class Plugin
{
public:
    explicit Plugin (double rate)
        : sampleRate (rate)
    {
        processor.prepareToPlay (sampleRate, blockSize);
        // A random arpeggio draws from a seed of its own each run; what it plays moves the noise,
        // the LFOs and the drift that every later preset starts from, so the audit fixes it.
        dynamic_cast<OrlanDSPKernel&> (*processor.kernel).arpStage->arpeggiator.seedRandom (1);
    }

    std::vector<Preset*> presetsOf (const juce::String& pack) const
    {
        for (auto* folder : processor.presetManager->getDirectories())
            if (folder->name == pack)
                return folder->presets;

        return {};
    }

    std::vector<Preset*> allPresets() const
    {
        std::vector<Preset*> presets;

        for (auto* preset : processor.presetManager->getFilteredPresets())
            if (preset->kind == PresetKind::archivePreset)
                presets.push_back (preset);

        return presets;
    }

    void load (Preset* preset)
    {
        // The start-up preset is loaded already, and loading the current preset again changes nothing.
        EXPECT_TRUE (processor.presetManager->loadPreset (preset) || processor.presetManager->currentPreset == preset);
        render ({}, settleSeconds);
    }

    float valueOf (const char* id) const { return processor.valueTreeState.getRawParameterValue (id)->load(); }

    /** The length of one arpeggio step, or 0 when the arpeggiator is off. */
    double arpeggioStepSeconds() const
    {
        if (valueOf ("ArpeggiatorState") != 0.0f)
            for (const auto* parameter : processor.kernel->parameterList->parametersInOrder)
                if (parameter->name == "ArpeggiatorSyncRate")
                    return parameter->valueList.at ((std::size_t) valueOf ("ArpeggiatorSyncRate")) * 4.0 * 60.0 / bpm;

        return 0.0;
    }

    /** Seconds after the last key is released until the preset must be silent. */
    double releaseSeconds() const
    {
        return arpeggioStepSeconds() + valueOf ("AmpRelease") * 0.001 + releaseMarginSeconds;
    }

    std::vector<float> render (const std::vector<TimedEvent>& events, double seconds)
    {
        const auto total = (int) std::lround (seconds * sampleRate);
        std::vector<float> out ((std::size_t) total, 0.0f);
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;

        for (int start = 0; start < total; start += blockSize)
        {
            const auto n = std::min (blockSize, total - start);
            block.setSize (2, n, false, false, true);
            midi.clear();

            for (const auto& event : events)
            {
                const auto position = (int) std::lround (event.seconds * sampleRate) - start;

                if (position >= 0 && position < n)
                    midi.addEvent (event.message, position);
            }

            processor.processBlock (block, midi);
            std::copy_n (block.getReadPointer (0), n, out.begin() + start);
        }

        return out;
    }

    const double sampleRate;

private:
    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

public:
    OrlanProcessor processor;
};

double rms (const std::vector<float>& x, std::size_t from, std::size_t to)
{
    double sum = 0.0;

    for (auto i = from; i < to; ++i)
        sum += (double) x[i] * x[i];

    return to > from ? std::sqrt (sum / (double) (to - from)) : 0.0;
}

/** In-place radix-2 FFT. */
void fft (std::vector<std::complex<double>>& a)
{
    const auto n = a.size();

    for (std::size_t i = 1, j = 0; i < n; ++i)
    {
        auto bit = n >> 1;

        for (; j & bit; bit >>= 1)
            j ^= bit;

        j ^= bit;

        if (i < j)
            std::swap (a[i], a[j]);
    }

    for (std::size_t length = 2; length <= n; length <<= 1)
    {
        const auto angle = -2.0 * M_PI / (double) length;
        const std::complex<double> step (std::cos (angle), std::sin (angle));

        for (std::size_t i = 0; i < n; i += length)
        {
            std::complex<double> w (1.0);

            for (std::size_t k = 0; k < length / 2; ++k)
            {
                const auto u = a[i + k];
                const auto v = a[i + k + length / 2] * w;
                a[i + k] = u + v;
                a[i + k + length / 2] = u - v;
                w *= step;
            }
        }
    }
}

/** Magnitude-weighted mean frequency over Hann-windowed frames of the span. */
double spectralCentroid (const std::vector<float>& x, std::size_t from, std::size_t to, double sampleRate)
{
    constexpr std::size_t frame = 2048;
    std::vector<double> magnitude (frame / 2, 0.0);
    std::vector<std::complex<double>> buffer (frame);

    for (auto start = from; start + frame <= to; start += frame)
    {
        for (std::size_t i = 0; i < frame; ++i)
            buffer[i] = x[start + i] * (0.5 - 0.5 * std::cos (2.0 * M_PI * (double) i / (double) frame));

        fft (buffer);

        for (std::size_t k = 0; k < frame / 2; ++k)
            magnitude[k] += std::abs (buffer[k]);
    }

    double weighted = 0.0;
    double total = 0.0;

    for (std::size_t k = 1; k < frame / 2; ++k)
    {
        weighted += magnitude[k] * (double) k * sampleRate / (double) frame;
        total += magnitude[k];
    }

    return total > 0.0 ? weighted / total : 0.0;
}

struct Scenario
{
    const char* name;
    std::vector<TimedEvent> events;
};

/** A note held for `seconds`, with controller messages before it and their resets after it. */
std::vector<TimedEvent> heldNote (int key, double seconds, const std::vector<juce::MidiMessage>& before = {},
                                  const std::vector<juce::MidiMessage>& after = {})
{
    std::vector<TimedEvent> events;
    for (const auto& message : before)
        events.push_back ({ 0.0, message });
    events.push_back ({ 0.0, juce::MidiMessage::noteOn (1, key, (juce::uint8) 100) });
    events.push_back ({ seconds, juce::MidiMessage::noteOff (1, key) });
    for (const auto& message : after)
        events.push_back ({ seconds, message });
    return events;
}

std::vector<TimedEvent> notes (const std::vector<std::tuple<int, int, double, double>>& played)
{
    std::vector<TimedEvent> events;
    for (const auto& [key, velocity, on, off] : played)
    {
        events.push_back ({ on, juce::MidiMessage::noteOn (1, key, (juce::uint8) velocity) });
        events.push_back ({ off, juce::MidiMessage::noteOff (1, key) });
    }
    return events;
}

/** A four-note chord on `root` struck four times at full velocity, with controller messages before
    it and their resets after it.
*/
std::vector<TimedEvent> repeatedChord (int root, const std::vector<juce::MidiMessage>& before = {},
                                       const std::vector<juce::MidiMessage>& after = {})
{
    constexpr double strikeSeconds = 0.3;
    constexpr double heldSeconds = 0.25;
    std::vector<TimedEvent> events;
    for (const auto& message : before)
        events.push_back ({ 0.0, message });
    for (int strike = 0; strike < 4; ++strike)
    {
        for (const int interval : { 0, 4, 7, 11 })
        {
            events.push_back (
                { strike * strikeSeconds, juce::MidiMessage::noteOn (1, root + interval, (juce::uint8) 127) });
            events.push_back (
                { strike * strikeSeconds + heldSeconds, juce::MidiMessage::noteOff (1, root + interval) });
        }
    }
    for (const auto& message : after)
        events.push_back ({ 4 * strikeSeconds, message });
    return events;
}

const char* const heldNoteName = "held note";
const char* const heldChordName = "held chord";

std::vector<Scenario> scenariosFor (const Preset& preset)
{
    using juce::MidiMessage;
    const std::vector<MidiMessage> allControllersFull { MidiMessage::controllerEvent (1, 1, 127),
                                                        MidiMessage::channelPressureChange (1, 127),
                                                        MidiMessage::controllerEvent (1, 74, 127) };
    const std::vector<MidiMessage> allControllersReset { MidiMessage::controllerEvent (1, 1, 0),
                                                         MidiMessage::channelPressureChange (1, 0),
                                                         MidiMessage::controllerEvent (1, 74, 0) };
    std::vector<Scenario> scenarios {
        { heldNoteName, heldNote (48, 1.0) },
        { "full mod wheel", heldNote (48, 1.0, { MidiMessage::controllerEvent (1, 1, 127) },
                                      { MidiMessage::controllerEvent (1, 1, 0) }) },
        { "full pressure", heldNote (48, 1.0, { MidiMessage::channelPressureChange (1, 127) },
                                     { MidiMessage::channelPressureChange (1, 0) }) },
        { "full slide", heldNote (48, 1.0, { MidiMessage::controllerEvent (1, 74, 127) },
                                  { MidiMessage::controllerEvent (1, 74, 0) }) },
        { "repeated chord", repeatedChord (48) },
        { "repeated chord, full mod wheel", repeatedChord (48, { MidiMessage::controllerEvent (1, 1, 127) },
                                                           { MidiMessage::controllerEvent (1, 1, 0) }) },
        { "repeated chord, full pressure", repeatedChord (48, { MidiMessage::channelPressureChange (1, 127) },
                                                          { MidiMessage::channelPressureChange (1, 0) }) },
        { "repeated chord, full slide", repeatedChord (48, { MidiMessage::controllerEvent (1, 74, 127) },
                                                       { MidiMessage::controllerEvent (1, 74, 0) }) },
        { "low chord, every controller at full", repeatedChord (24, allControllersFull, allControllersReset) },
        { "high chord, every controller at full", repeatedChord (72, allControllersFull, allControllersReset) },
        { "phrase", notes ({ { 55, 90, 0.0, 0.22 },
                             { 58, 110, 0.2, 0.42 },
                             { 62, 70, 0.4, 0.55 },
                             { 65, 127, 0.6, 0.82 },
                             { 60, 100, 0.8, 1.0 } }) },
        { "melody", vantrel::render::makePhrase ("melody") },
    };

    if (has (preset, "arpeggiator"))
        scenarios.push_back (
            { heldChordName, notes ({ { 48, 100, 0.0, 1.5 }, { 52, 100, 0.0, 1.5 }, { 55, 100, 0.0, 1.5 } }) });

    return scenarios;
}

double lastNoteOff (const std::vector<TimedEvent>& events)
{
    double last = 0.0;
    for (const auto& event : events)
        if (event.message.isNoteOff())
            last = std::max (last, event.seconds);
    return last;
}

struct AuditCase
{
    juce::String pack;
    double sampleRate;
};

/** A pack's table at one rate in `folder`, with its heading written. */
std::ofstream openReport (const juce::File& folder, const AuditCase& audited, const char* heading)
{
    folder.createDirectory();
    std::ofstream report (folder.getChildFile (audited.pack + "@" + juce::String ((int) audited.sampleRate) + ".tsv")
                              .getFullPathName()
                              .toStdString());
    report << heading << '\n' << std::fixed << std::setprecision (1);
    return report;
}

class FactoryPresetsAuditTest : public ::testing::TestWithParam<AuditCase>
{
};

TEST_P (FactoryPresetsAuditTest, EveryPresetIsAudibleCleanWithinFullScaleAndEndsInSilence)
{
    const auto& [pack, sampleRate] = GetParam();
    Plugin plugin (sampleRate);
    const auto presets = plugin.presetsOf (pack);
    ASSERT_FALSE (presets.empty());
    auto report = openReport (juce::File (VANTREL_FACTORY_AUDIT_DIR), GetParam(),
                              "pack\tpreset\tcategories\trate Hz\tpeak dBFS\tRMS dBFS\tcentroid Hz\tDC dBFS");

    for (auto* preset : presets)
    {
        SCOPED_TRACE (preset->name.toStdString());
        plugin.load (preset);
        double peak = 0.0;
        double loudness = 0.0;
        double centroid = 0.0;
        double dc = 0.0;

        for (const auto& scenario : scenariosFor (*preset))
        {
            SCOPED_TRACE (scenario.name);
            const double lastRelease = lastNoteOff (scenario.events);
            const auto silentFrom = lastRelease + plugin.releaseSeconds();
            const auto audio = plugin.render (scenario.events, silentFrom + silenceCheckSeconds);
            const auto played = (std::size_t) (lastRelease * sampleRate);

            ASSERT_TRUE (std::all_of (audio.begin(), audio.end(), [] (float x) { return std::isfinite (x); }));
            float scenarioPeak = 0.0f;

            for (auto x : audio)
                scenarioPeak = std::max (scenarioPeak, std::abs (x));

            EXPECT_LE (scenarioPeak, ceiling) << toDb (scenarioPeak) << " dBFS";
            peak = std::max (peak, (double) scenarioPeak);

            float tail = 0.0f;

            for (auto i = (std::size_t) (silentFrom * sampleRate); i < audio.size(); ++i)
                tail = std::max (tail, std::abs (audio[i]));

            EXPECT_LE (tail, silenceLevel) << "still sounding " << plugin.releaseSeconds() << " s after the release";

            if (scenario.name == heldNoteName)
            {
                double sum = 0.0;
                const auto from = (std::size_t) (dcFromSeconds * sampleRate);
                for (auto i = from; i < played; ++i)
                    sum += audio[i];
                dc = std::abs (sum / (double) (played - from));
                EXPECT_LE (dc, largestDc) << toDb (dc) << " dBFS of DC";
            }

            // The arpeggio's chord, otherwise the held note, is what the preset is judged by.
            if (scenario.name == std::string (has (*preset, "arpeggiator") ? heldChordName : heldNoteName))
            {
                loudness = rms (audio, 0, played);
                centroid = spectralCentroid (audio, 0, played, sampleRate);
            }
        }

        EXPECT_GT (toDb (loudness), audibleRmsDb);
        juce::StringArray categories;

        for (const auto& category : preset->categories)
            categories.add (category);

        report << pack << '\t' << preset->name << '\t' << categories.joinIntoString (" ") << '\t' << (int) sampleRate
               << '\t' << toDb (peak) << '\t' << toDb (loudness) << '\t' << centroid << '\t' << toDb (dc) << '\n';
    }
}

std::vector<AuditCase> auditCases (const std::vector<double>& rates)
{
    std::vector<AuditCase> cases;
    for (const auto rate : rates)
        for (const auto& pack : packNames())
            cases.push_back ({ pack, rate });
    return cases;
}

std::string packAndRate (const ::testing::TestParamInfo<AuditCase>& testCase)
{
    return testCase.param.pack.retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZ").toStdString() + "_" +
           std::to_string ((int) testCase.param.sampleRate);
}

INSTANTIATE_TEST_SUITE_P (Packs, FactoryPresetsAuditTest,
                          ::testing::ValuesIn (auditCases ({ sampleRates.begin(), sampleRates.end() })), packAndRate);

/** A run of notes and controller moves, with each span's start and what it plays. */
struct KeyboardRun
{
    std::vector<TimedEvent> events;
    std::vector<std::pair<double, juce::String>> spans;
    double seconds = 0.0;

    juce::String spanAt (double time) const
    {
        juce::String found;
        for (const auto& [start, name] : spans)
            if (start <= time)
                found = name;
        return found;
    }

    /** The mod wheel, the channel pressure and the slide (CC 74), each at its value or left alone
        when it is negative.
    */
    void controllers (double at, int wheel, int pressure, int slide)
    {
        using juce::MidiMessage;
        if (wheel >= 0)
            events.push_back ({ at, MidiMessage::controllerEvent (1, 1, wheel) });
        if (pressure >= 0)
            events.push_back ({ at, MidiMessage::channelPressureChange (1, pressure) });
        if (slide >= 0)
            events.push_back ({ at, MidiMessage::controllerEvent (1, 74, slide) });
    }

    void strike (const std::vector<int>& keys, int velocity, double length, double rest, const juce::String& name)
    {
        spans.emplace_back (seconds, name);
        for (const int key : keys)
            events.push_back ({ seconds, juce::MidiMessage::noteOn (1, key, (juce::uint8) velocity) });
        seconds += length;
        for (const int key : keys)
            events.push_back ({ seconds, juce::MidiMessage::noteOff (1, key) });
        seconds += rest;
    }
};

/** A run over the keyboard at one velocity: the single notes, then the chords, each struck and
    released once.
*/
KeyboardRun keyboardRun (int velocity, bool controllersFull, double noteSeconds, double chordSeconds,
                         double restSeconds)
{
    constexpr int lowest = 24, highest = 108, step = 6, heldHighKey = 96;
    constexpr double heldHighSeconds = 2.0;
    KeyboardRun run;

    if (controllersFull)
        run.controllers (0.0, 127, 127, 127);
    for (int key = lowest; key <= highest; key += step)
        run.strike ({ key }, velocity, noteSeconds, restSeconds, "note " + juce::String (key));
    // High up, a slow modulation can take a held note over its attack's peak.
    run.strike ({ heldHighKey }, velocity, heldHighSeconds, restSeconds, "held note " + juce::String (heldHighKey));
    // Each chord struck from silence and at once again, into its own sound.
    for (const int root : { lowest, 60, highest - 12 })
        for (const double rest : { 0.0, restSeconds })
            run.strike ({ root, root + 4, root + 7, root + 11 }, velocity, chordSeconds, rest,
                        "chord on " + juce::String (root));
    // At the last release: a message at the very end of a render is never played, and the
    // controllers would stay at full into whatever plays next.
    if (controllersFull)
        run.controllers (run.seconds - restSeconds, 0, 0, 0);
    return run;
}

/** How long a preset's strikes last: long enough for the amplitude and the filter to open fully,
    and for an arpeggio to climb through its octaves over one note, or over the four of a chord;
    and the rest after each that lets it fall silent, where the unison and the oscillators start in
    phase again.
*/
struct StrikeLengths
{
    double note, chord, rest;

    explicit StrikeLengths (const Plugin& plugin)
    {
        const double attack = std::max (plugin.valueOf ("AmpAttack"), plugin.valueOf ("EnvelopeAttack")) * 0.001;
        const double arpeggio = plugin.arpeggioStepSeconds() * (plugin.valueOf ("ArpeggiatorOctaveRange") + 1.0) *
                                plugin.valueOf ("ArpeggiatorRepeat");
        note = std::clamp (std::max (attack, arpeggio) + 0.1, 0.2, 2.0);
        chord = std::clamp (std::max (attack, 4.0 * arpeggio) + plugin.arpeggioStepSeconds() + 0.1, 0.2, 4.0);
        rest = plugin.arpeggioStepSeconds() + plugin.valueOf ("AmpRelease") * 0.001 + 0.05;
    }
};

/** Every key from the lowest A to the top C struck at full velocity, each as the one before is
    released: the first is held through its attack, the others for a quarter of a second each, so
    that a band or a resonance that only a few keys meet is heard on those keys.
*/
KeyboardRun everyKeyRun (const StrikeLengths& lengths)
{
    constexpr int lowest = 21, highest = 108, velocity = 127;
    constexpr double keySeconds = 0.25;
    KeyboardRun run;
    for (int key = lowest; key <= highest; ++key)
        run.strike ({ key }, velocity, key == lowest ? lengths.note : keySeconds, key == highest ? lengths.rest : 0.0,
                    "note " + juce::String (key) + " of every key");
    return run;
}

/** The loudest of a preset's runs and where in them it was, checked against the ceiling. */
struct LoudestPeak
{
    float peak = 0.0f;
    juce::String where;

    void play (Plugin& plugin, const KeyboardRun& run, const juce::String& how)
    {
        const auto audio = plugin.render (run.events, run.seconds);
        const auto peakAt = std::max_element (audio.begin(), audio.end(),
                                              [] (float a, float b) { return std::abs (a) < std::abs (b); });
        const float runPeak = std::abs (*peakAt);
        const auto at = run.spanAt ((double) (peakAt - audio.begin()) / plugin.sampleRate) + how;
        EXPECT_LE (runPeak, ceiling) << toDb (runPeak) << " dBFS at " << at;
        if (runPeak > peak)
        {
            peak = runPeak;
            where = at;
        }
    }

    void report (std::ofstream& table, const juce::String& pack, const Preset& preset, double sampleRate) const
    {
        table << pack << '\t' << preset.name << '\t' << (int) sampleRate << '\t' << toDb (peak) << '\t' << where
              << '\n';
    }
};

/** A pack at one rate, each of its presets played by `play` after loading, with its loudest peak
    reported to factory-audit/<folder>/<pack>@<rate>.tsv.
*/
class FactoryPresetsAuditPeakTest : public ::testing::TestWithParam<AuditCase>
{
protected:
    void playEachPreset (const char* folder, const std::function<void (Plugin&, LoudestPeak&)>& play)
    {
        const auto& [pack, sampleRate] = GetParam();
        Plugin plugin (sampleRate);
        const auto presets = plugin.presetsOf (pack);
        ASSERT_FALSE (presets.empty());
        auto report = openReport (juce::File (VANTREL_FACTORY_AUDIT_DIR).getChildFile (folder), GetParam(),
                                  "pack\tpreset\trate Hz\tpeak dBFS\tloudest");

        for (auto* preset : presets)
        {
            SCOPED_TRACE (preset->name.toStdString());
            plugin.load (preset);
            LoudestPeak loudest;
            play (plugin, loudest);
            loudest.report (report, pack, *preset, sampleRate);
        }
    }
};

using FactoryPresetsAuditKeyboardTest = FactoryPresetsAuditPeakTest;

TEST_P (FactoryPresetsAuditKeyboardTest, EveryPresetStaysWithinFullScaleAcrossTheKeyboard)
{
    playEachPreset (
        "keyboard",
        [] (Plugin& plugin, LoudestPeak& loudest)
        {
            const StrikeLengths lengths (plugin);
            for (const int velocity : { 127, 64 })
                for (const bool controllersFull : { false, true })
                    loudest.play (
                        plugin, keyboardRun (velocity, controllersFull, lengths.note, lengths.chord, lengths.rest),
                        ", velocity " + juce::String (velocity) + (controllersFull ? ", controllers at full" : ""));
            loudest.play (plugin, everyKeyRun (lengths), {});
        });
}

INSTANTIATE_TEST_SUITE_P (Packs, FactoryPresetsAuditKeyboardTest,
                          ::testing::ValuesIn (auditCases ({ 44100.0, 48000.0, 96000.0 })), packAndRate);

/** Played as musicians play rather than struck from silence one way: top notes repeated every
    25 ms and notes held for ten seconds, over which slow modulation and unison drift meet, each from
    silence; then each controller alone and all three together at part-way values under C7 and C8,
    each strike into the release of the one before. Below 44.1 kHz only the top of the keyboard is
    played, where the rate's limit lies closest: there the top notes one by one, plain and with the
    controllers at full, take the place of the long holds.
*/
KeyboardRun playingRun (const StrikeLengths& lengths, bool topOnly)
{
    constexpr int topKey = 108, velocity = 127, gridVelocity = 100;
    constexpr double repeatSeconds = 0.025, repeatedSeconds = 1.0, longHeldSeconds = 10.0, longestGridRest = 0.2;
    constexpr std::array<int, 4> gridValues { 48, 88, 112, 127 };
    // The controllers move in the rests of the grid, which need only be long enough for their ramps.
    const double gridRest = std::clamp (lengths.rest, 0.05, longestGridRest);
    KeyboardRun run;

    if (topOnly)
    {
        for (const int value : { 0, 127 })
        {
            run.controllers (run.seconds, value, value, value);
            for (int key = topKey - 11; key <= topKey; ++key)
                run.strike ({ key }, velocity, lengths.note, lengths.rest,
                            "note " + juce::String (key) + (value > 0 ? ", controllers at full" : ""));
        }
        run.controllers (run.seconds, 0, 0, 0);
    }

    for (const int key : { 96, 102, 107 })
    {
        run.spans.emplace_back (run.seconds, "note " + juce::String (key) + " repeated");
        for (double at = 0.0; at < repeatedSeconds; at += repeatSeconds)
        {
            run.events.push_back ({ run.seconds + at, juce::MidiMessage::noteOn (1, key, (juce::uint8) velocity) });
            run.events.push_back ({ run.seconds + at + repeatSeconds / 2, juce::MidiMessage::noteOff (1, key) });
        }
        run.seconds += repeatedSeconds + lengths.rest;
    }

    if (! topOnly)
        for (const int key : { 30, 66 })
            run.strike ({ key }, velocity, longHeldSeconds, lengths.rest,
                        "note " + juce::String (key) + " held " + juce::String (longHeldSeconds) + " s");

    for (const int key : { topKey - 12, topKey })
    {
        for (const int value : gridValues)
        {
            const std::array<std::pair<const char*, std::array<int, 3>>, 4> moves {
                { { "mod wheel", { value, -1, -1 } },
                  { "pressure", { -1, value, -1 } },
                  { "slide", { -1, -1, value } },
                  { "every controller", { value, value, value } } }
            };
            for (const auto& [name, values] : moves)
            {
                run.controllers (run.seconds - gridRest, values[0], values[1], values[2]);
                run.strike ({ key }, gridVelocity, lengths.note, gridRest,
                            "note " + juce::String (key) + ", " + name + " at " + juce::String (value));
                run.controllers (run.seconds - gridRest, 0, 0, 0);
            }
        }
    }

    return run;
}

using FactoryPresetsAuditPlayingTest = FactoryPresetsAuditPeakTest;

TEST_P (FactoryPresetsAuditPlayingTest, EveryPresetStaysWithinFullScaleAsMusiciansPlay)
{
    playEachPreset ("playing", [] (Plugin& plugin, LoudestPeak& loudest)
                    { loudest.play (plugin, playingRun (StrikeLengths (plugin), plugin.sampleRate < 44100.0), {}); });
}

INSTANTIATE_TEST_SUITE_P (Packs, FactoryPresetsAuditPlayingTest,
                          ::testing::ValuesIn (auditCases ({ 22050.0, 44100.0, 48000.0, 96000.0 })), packAndRate);

using FactoryPresetsAuditRatesTest = FactoryPresetsAuditPeakTest;

TEST_P (FactoryPresetsAuditRatesTest, EveryPresetStaysWithinFullScaleAtLowAndHighRates)
{
    // Every key, and a high chord with the controllers at full, at rates the other runs leave out:
    // at 32 kHz the oscillators' sidebands fold back lower, and from 176.4 kHz up the noise and
    // the filter reach far past the audio band.
    playEachPreset ("rates",
                    [] (Plugin& plugin, LoudestPeak& loudest)
                    {
                        constexpr int root = 96;
                        const StrikeLengths lengths (plugin);
                        loudest.play (plugin, everyKeyRun (lengths), {});
                        KeyboardRun chord;
                        chord.controllers (0.0, 127, 127, 127);
                        chord.strike ({ root, root + 4, root + 7, root + 11 }, 127, lengths.chord, lengths.rest,
                                      "chord on " + juce::String (root) + ", velocity 127, controllers at full");
                        chord.controllers (lengths.chord, 0, 0, 0);
                        loudest.play (plugin, chord, {});
                    });
}

INSTANTIATE_TEST_SUITE_P (Packs, FactoryPresetsAuditRatesTest,
                          ::testing::ValuesIn (auditCases ({ 32000.0, 176400.0, 192000.0 })), packAndRate);

/** C2, C4 and C7 on member channels 2, 3 and 4, one each as an MPE controller deals them, every
    note sliding to the full per-note bend over a quarter of a second and held until the next note is
    struck a second after it; all of it bent down 48 semitones, then up. Bent down, C2 and C4 end
    below the audio band, and the next note leaves that slow wave at once.
*/
KeyboardRun memberChannelBends (double restSeconds)
{
    constexpr std::array<int, 3> keys { 36, 60, 96 };
    constexpr int velocity = 100, slideSteps = 25;
    constexpr double slideSeconds = 0.25, noteSeconds = 1.0;
    KeyboardRun run;
    for (const int direction : { -1, 1 })
    {
        for (std::size_t i = 0; i < keys.size(); ++i)
        {
            const int channel = 2 + (int) i;
            const auto at = run.seconds;
            run.spans.emplace_back (at, "note " + juce::String (keys[i]) + " bent " + (direction < 0 ? "down" : "up"));
            run.events.push_back ({ at, juce::MidiMessage::pitchWheel (channel, 8192) });
            run.events.push_back ({ at, juce::MidiMessage::noteOn (channel, keys[i], (juce::uint8) velocity) });
            for (int step = 1; step <= slideSteps; ++step)
                run.events.push_back (
                    { at + slideSeconds * step / slideSteps,
                      juce::MidiMessage::pitchWheel (
                          channel, std::clamp (8192 + direction * 8192 * step / slideSteps, 0, 16383)) });
            run.seconds += noteSeconds;
            run.events.push_back ({ run.seconds, juce::MidiMessage::noteOff (channel, keys[i]) });
        }
        run.seconds += restSeconds;
    }
    return run;
}

using FactoryPresetsAuditBendsTest = FactoryPresetsAuditPeakTest;

TEST_P (FactoryPresetsAuditBendsTest, EveryPresetStaysWithinFullScaleUnderMemberChannelBends)
{
    playEachPreset ("bends", [] (Plugin& plugin, LoudestPeak& loudest)
                    { loudest.play (plugin, memberChannelBends (plugin.releaseSeconds()), {}); });
}

INSTANTIATE_TEST_SUITE_P (Packs, FactoryPresetsAuditBendsTest,
                          ::testing::ValuesIn (auditCases ({ 44100.0, 48000.0, 96000.0 })), packAndRate);

TEST (FactoryPresetsAudit, MalletArpeggiosThatClimbHighPeakAlikeAtEveryRate)
{
    // Notes 36 to 84 at full velocity under struck-bar arpeggios that climb two or three octaves:
    // their FM tick's upper sidebands lie past what 44.1 and 48 kHz can hold and fold back down,
    // so wherever the low-pass lets them through, those rates peaked up to 2.7 dB above the others.
    constexpr std::array<double, 5> rates { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 };
    constexpr float largestSpreadDb = 1.5f;
    std::vector<std::tuple<int, int, double, double>> played;
    for (int i = 0; i < 5; ++i)
        played.emplace_back (36 + 12 * i, 127, 0.1 + 0.5 * i, 0.6 + 0.5 * i);

    for (const char* name : { "Spiral Stair", "Zigzag" })
    {
        std::vector<float> peaks;
        for (const double rate : rates)
        {
            Plugin plugin (rate);
            const auto presets = plugin.allPresets();
            const auto preset = std::find_if (presets.begin(), presets.end(),
                                              [&] (auto* p) { return p->name.equalsIgnoreCase (name); });
            ASSERT_NE (preset, presets.end()) << name;
            plugin.load (*preset);
            float peak = 0.0f;
            for (const float x : plugin.render (notes (played), 3.0))
                peak = std::max (peak, std::abs (x));
            peaks.push_back (toDb (peak));
        }
        const auto [lowest, highest] = std::minmax_element (peaks.begin(), peaks.end());
        EXPECT_LE (*highest - *lowest, largestSpreadDb)
            << name << ": peaks from " << *lowest << " to " << *highest << " dBFS, at 44.1 kHz " << peaks.front();
    }
}

TEST (FactoryPresetsAudit, SlowPadsStruckUpTheBottomKeysStayWithinFullScale)
{
    // The lowest keys one after another for a second each, twice: under a slow attack the keys of
    // the every-key run go by before the unison and a slow LFO have moved far, and held a second
    // each the lowest notes of Tidal Pull peaked at -1.0 to -0.4 dBFS.
    constexpr double slowAttackMs = 1000.0, keySeconds = 1.0;
    constexpr int lowest = 21, highest = 29, passes = 2;
    Plugin plugin (48000.0);
    int checked = 0;

    for (auto* preset : plugin.allPresets())
    {
        plugin.load (preset);
        if (plugin.valueOf ("AmpAttack") < slowAttackMs || plugin.valueOf ("ArpeggiatorState") != 0.0f)
            continue;
        SCOPED_TRACE (preset->name.toStdString());
        ++checked;
        KeyboardRun run;
        for (int pass = 0; pass < passes; ++pass)
            for (int key = lowest; key <= highest; ++key)
                run.strike ({ key }, 127, keySeconds, 0.0, "note " + juce::String (key));
        run.seconds += plugin.releaseSeconds();
        LoudestPeak loudest;
        loudest.play (plugin, run, {});
    }
    EXPECT_GT (checked, 0);
}

/** RMS of x over [from, to) within [lowHz, highHz), from the spectra of consecutive frames. */
double bandRms (const std::vector<float>& x, std::size_t from, std::size_t to, double sampleRate, double lowHz,
                double highHz)
{
    constexpr std::size_t frame = 4096;
    std::vector<std::complex<double>> buffer (frame);
    double energy = 0.0;
    std::size_t frames = 0;
    for (auto start = from; start + frame <= to; start += frame, ++frames)
    {
        std::copy (x.begin() + (std::ptrdiff_t) start, x.begin() + (std::ptrdiff_t) (start + frame), buffer.begin());
        fft (buffer);
        for (std::size_t k = 1; k < frame / 2; ++k)
        {
            const double hz = (double) k * sampleRate / (double) frame;
            if (hz >= lowHz && hz < highHz)
                energy += 2.0 * std::norm (buffer[k]);
        }
    }
    return frames > 0 ? std::sqrt (energy / (double) (frames * frame * frame)) : 0.0;
}

TEST (FactoryPresetsAudit, AWindSweepSoundsAlikeAtEveryRateInTheAudioBand)
{
    // High notes held through one whole gust of Jet Stream's LFO, each second's level below 16 kHz
    // compared across the rates. Swept past the filter's limit below Nyquist, its band rested there
    // for seconds, a resonance that each rate put elsewhere: 23.3 kHz at 48 kHz, far above the
    // audio band at 192 kHz, with 9 to 17 dB between the rates below 16 kHz.
    constexpr std::array<double, 3> rates { 48000.0, 88200.0, 192000.0 };
    constexpr double gustSeconds = 10.0, windowSeconds = 1.0, audibleHz = 16000.0;
    constexpr float largestSpreadDb = 2.0f;

    for (const int key : { 84, 90, 96 })
    {
        std::vector<std::vector<float>> levels;
        for (const double rate : rates)
        {
            Plugin plugin (rate);
            const auto presets = plugin.allPresets();
            const auto preset = std::find_if (presets.begin(), presets.end(),
                                              [] (auto* p) { return p->name.equalsIgnoreCase ("Jet Stream"); });
            ASSERT_NE (preset, presets.end());
            plugin.load (*preset);
            const auto audio =
                plugin.render (notes ({ { key, 100, 0.0, gustSeconds + windowSeconds } }), gustSeconds + windowSeconds);
            levels.emplace_back();
            // From the end of the attack on.
            for (double at = windowSeconds; at + windowSeconds <= audio.size() / rate; at += windowSeconds)
                levels.back().push_back (
                    toDb (bandRms (audio, (std::size_t) (at * rate), (std::size_t) ((at + windowSeconds) * rate), rate,
                                   20.0, audibleHz)));
        }
        for (std::size_t second = 0; second < levels.front().size(); ++second)
        {
            const auto [lowest, highest] = std::minmax ({ levels[0][second], levels[1][second], levels[2][second] });
            EXPECT_LE (highest - lowest, largestSpreadDb)
                << "note " << key << ", second " << second + 1 << ": " << levels[0][second] << ", " << levels[1][second]
                << " and " << levels[2][second] << " dB at 48, 88.2 and 192 kHz";
        }
    }
}

TEST (FactoryPresetsAudit, ASlowSampleAndHoldNeverHushesAShortNote)
{
    // A free-running sample-and-hold LFO holds each value for half its cycle, whatever a note
    // does: where it holds longer than a short note, one value is all that note sounds with.
    // Short middle Cs struck a little over one hold apart meet values all over its range; none may
    // be far under the same key held through them all. A value that moved a narrow band away from
    // everything Distant City plays left a short note 13 dB under its held note.
    constexpr double shortNoteSeconds = 0.3;
    constexpr int strikes = 12;
    constexpr float largestDropDb = 10.0f;
    constexpr float sampleAndHold = 5.0f, freeRunning = 0.0f;
    Plugin plugin (sampleRates.front());
    int checked = 0;

    for (auto* preset : plugin.allPresets())
    {
        plugin.load (preset);
        const double holdSeconds = 0.5 / plugin.valueOf ("LfoFreeRate");
        if (plugin.valueOf ("LfoWaveform") != sampleAndHold || plugin.valueOf ("LfoSyncMode") != freeRunning ||
            holdSeconds < shortNoteSeconds)
            continue;
        SCOPED_TRACE (preset->name.toStdString());
        ++checked;
        const double strikeSeconds = 1.37 * holdSeconds;
        const double seconds = strikes * strikeSeconds;
        const auto sampleAt = [&] (double time) { return (std::size_t) (time * plugin.sampleRate); };
        const auto held = plugin.render (notes ({ { 60, 100, 0.0, seconds } }), seconds);
        const auto heldLevel = toDb (rms (held, 0, held.size()));
        plugin.render ({}, plugin.releaseSeconds());
        std::vector<std::tuple<int, int, double, double>> played;
        for (int i = 0; i < strikes; ++i)
            played.emplace_back (60, 100, i * strikeSeconds, i * strikeSeconds + shortNoteSeconds);
        const auto audio = plugin.render (notes (played), seconds);
        for (const auto& [key, velocity, on, off] : played)
        {
            const auto level = toDb (rms (audio, sampleAt (on), sampleAt (off)));
            EXPECT_GE (level, heldLevel - largestDropDb)
                << "a short note at " << on << " s: " << level << " dBFS RMS, held " << heldLevel;
        }
    }
    EXPECT_GT (checked, 0);
}

TEST (FactoryPresetsAudit, NoTwoPresetsRenderTheSameAudio)
{
    Plugin plugin (sampleRates.front());
    const auto presets = plugin.allPresets();
    ASSERT_EQ (presets.size(), 389u);
    std::vector<std::vector<float>> renders;
    std::vector<double> energies;

    for (auto* preset : presets)
    {
        plugin.load (preset);
        renders.push_back (plugin.render (heldNote (48, fingerprintSeconds), fingerprintSeconds));

        // The note-off falls just past the fingerprint: released here, the note never reaches the
        // next preset, and it falls silent before it.
        plugin.render ({ { 0.0, juce::MidiMessage::noteOff (1, 48) } }, plugin.releaseSeconds());
        double energy = 0.0;

        for (auto x : renders.back())
            energy += (double) x * x;

        energies.push_back (energy);
    }

    for (std::size_t a = 0; a < presets.size(); ++a)
    {
        for (auto b = a + 1; b < presets.size(); ++b)
        {
            double difference = 0.0;

            for (std::size_t i = 0; i < renders[a].size(); ++i)
            {
                const auto d = (double) renders[a][i] - renders[b][i];
                difference += d * d;
            }

            EXPECT_GT (difference, sameAudioDistance * (energies[a] + energies[b]))
                << presets[a]->name << " and " << presets[b]->name << " render the same audio";
        }
    }
}
} // namespace
