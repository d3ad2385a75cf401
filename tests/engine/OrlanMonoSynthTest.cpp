#include "engine/OrlanMonoSynth.h"
#include "dsp/DcBlocker.h"
#include "dsp/NoteFrequency.h"
#include "dsp/Oscillator.h"
#include "dsp/OscillatorBank.h"
#include "support/AllocationCounter.h"
#include "support/VoiceHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace ids = OrlanParameterIds;
using vantrel::test::VoiceHarness;
using Target = OrlanMonoSynth::OscillatorTarget;

constexpr double sampleRate = 44100.0;
constexpr float silentDb = -90.0f;

/** Only oscillator 1's square sounds (osc 2 and the other members at -90 dB); no detune. */
void squareOnly (VoiceHarness& h)
{
    h.set (ids::osc1TriangleGain, silentDb);
    h.set (ids::osc1SawtoothGain, silentDb);
    h.set (ids::osc1NoiseGain, silentDb);
    h.set (ids::osc1SquareGain, 0.0f);
    h.set (ids::osc2Gain, silentDb);
    h.set (ids::unisonDetune, 0.0f);
}

/** An amplitude envelope that is 1 from the second sample on: attack 0, sustain 1. */
void flatEnvelope (VoiceHarness& h)
{
    h.set (ids::ampAttack, 0.0f);
    h.set (ids::ampSustain, 1.0f);
}

/** Oscillator 1's square alone, or with `fromOsc2` oscillator 2 alone at 0 dB, unfiltered under a
    flat envelope.
*/
void unfilteredTone (VoiceHarness& h, bool fromOsc2 = false)
{
    squareOnly (h);
    flatEnvelope (h);
    h.voice.filterStage.enabled = false;
    if (fromOsc2)
    {
        h.set (ids::osc1SquareGain, silentDb);
        h.set (ids::osc2Gain, 0.0f);
    }
}

std::vector<float> renderNote (VoiceHarness& h, uint64_t blocks, uint64_t blockLength = 512)
{
    std::vector<float> out (blocks * blockLength);
    for (uint64_t b = 0; b < blocks; ++b)
        h.renderBlock (out.data() + b * blockLength, blockLength);
    return out;
}

float peakOf (const std::vector<float>& samples, std::size_t from, std::size_t to)
{
    float peak = 0.0f;
    for (auto i = from; i < to; ++i)
        peak = std::max (peak, std::abs (samples[i]));
    return peak;
}

/** Frequency from the first and last rising zero crossings, each placed by linear interpolation. */
double measuredFrequency (const std::vector<float>& samples, std::size_t from)
{
    double first = -1.0;
    double last = -1.0;
    int cycles = -1;
    for (auto i = from + 1; i < samples.size(); ++i)
    {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f)
        {
            const double t = static_cast<double> (i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
            if (first < 0.0)
                first = t;
            last = t;
            ++cycles;
        }
    }
    return cycles > 0 ? cycles * sampleRate / (last - first) : 0.0;
}

/** The squares of unison lanes as the voice mixes them (oscillator 1's square, or oscillator 2 at
    its square: the same band-limited square of half width), built from an oscillator bank alone.
    Lane k plays notes[k] from the first sample on and is added at level (b, k) in block b of
    blockLength samples; the mix then loses its direct current, as the voice's does.
*/
template <typename Level>
std::vector<float> squareLanes (const std::vector<float>& notes, uint64_t blocks, uint64_t blockLength, Level level)
{
    using Waveform = QuorinDSP::Oscillator::Waveform;
    using ShapeMode = QuorinDSP::Oscillator::ShapeMode;
    QuorinDSP::OscillatorBank bank ({ { Waveform::triangle, ShapeMode::none },
                                      { Waveform::saw, ShapeMode::none },
                                      { Waveform::square, ShapeMode::pulseWidth },
                                      { Waveform::noise, ShapeMode::none } });
    bank.prepare (static_cast<int32_t> (notes.size()), sampleRate);

    const auto length = blocks * blockLength;
    std::array<std::vector<float>, 4> gains { std::vector<float> (length, silentDb),
                                              std::vector<float> (length, silentDb), std::vector<float> (length, 0.0f),
                                              std::vector<float> (length, silentDb) };
    std::array<float*, 4> gainBuffers { gains[0].data(), gains[1].data(), gains[2].data(), gains[3].data() };

    std::vector<float> mix (length, 0.0f);
    std::vector<float> lane (length);
    for (std::size_t k = 0; k < notes.size(); ++k)
    {
        QuorinDSP::OscillatorBankParameters parameters;
        parameters.frequency = { noteToFrequency (notes[k]), nullptr, false };
        parameters.shape = { 0.5f, nullptr, false };
        parameters.memberGains = gainBuffers.data();
        parameters.silentGainDb = silentDb;
        bank.process (lane.data(), length, k, parameters);
        for (uint64_t i = 0; i < length; ++i)
            mix[i] += lane[i] * level (i / blockLength, k);
    }

    QuorinDSP::DcBlocker dcBlocker (OrlanMonoSynth::mixDcCutoffHz);
    dcBlocker.prepare (1, sampleRate);
    dcBlocker.process (mix.data(), length, 0);
    return mix;
}

/** The unison gain of a stacked oscillator: −3 dB for one lane, 1.5 dB less for each further lane. */
float unisonGain (uint64_t lanes) { return static_cast<float> (std::pow (10.0, (-3.0 - 1.5 * (lanes - 1.0)) / 20.0)); }

/** Whether a note's render agrees with the expected one to within the tolerance at every sample
    after the first (where the flat envelope still is 0), naming the first that does not.
*/
testing::AssertionResult agree (const std::vector<float>& actual, const std::vector<float>& expected, float tolerance)
{
    for (std::size_t i = 1; i < actual.size(); ++i)
        if (! (std::abs (actual[i] - expected[i]) <= tolerance))
            return testing::AssertionFailure() << "sample " << i << ": " << actual[i] << ", expected " << expected[i];
    return testing::AssertionSuccess();
}

// Unison lane i ≥ 1 is detuned by ±0.5 × the detune / ceil(i / 2) semitones; at 100 %:
constexpr std::array<float, 7> laneDetune { 0.0f, 0.5f, -0.5f, 0.25f, -0.25f, 1.0f / 6.0f, -1.0f / 6.0f };

// Squares summed by the voice and by the reference round differently, and their frequencies may
// differ in the last bit; nothing else sounds (the other oscillator and members are not drawn).
constexpr float laneMixTolerance = 1.0e-4f;

} // namespace

TEST (OrlanMonoSynthTest, UnisonLanesAreDetunedSymmetricallyAndScaledByCount)
{
    for (const bool fromOsc2 : { false, true })
    {
        SCOPED_TRACE (fromOsc2 ? "oscillator 2" : "oscillator 1");
        VoiceHarness h;
        unfilteredTone (h, fromOsc2);
        h.set (ids::osc2Waveform, 1.0f); // the square
        h.set (ids::unisonDetune, 100.0f);
        h.voice.unisonCount = 7;
        h.play (60, 127);
        const auto out = renderNote (h, 1);

        std::vector<float> notes;
        for (const float detune : laneDetune)
            notes.push_back (60.0f + detune);
        const auto expected = squareLanes (notes, 1, out.size(), [] (uint64_t, std::size_t) { return unisonGain (7); });
        EXPECT_TRUE (agree (out, expected, laneMixTolerance));
    }
}

TEST (OrlanMonoSynthTest, EachOscillatorPlaysItsOwnOctaveAndFineTune)
{
    // Oscillator 2 takes oscillator 1's frequencies when their notes match; whether they match or
    // not, every lane plays its own notes, also after the unison target moved in a held note.
    struct Case
    {
        const char* name;
        float osc1Octave;
        float osc1Fine;
        float osc2Octave;
        Target target;
    };
    constexpr std::array cases { Case { "alike", 0.0f, 0.0f, 0.0f, Target::both },
                                 Case { "alike, unison on oscillator 2 only", 1.0f, 0.0f, 1.0f, Target::osc2Only },
                                 Case { "alike, unison on oscillator 1 only", 0.0f, 0.0f, 0.0f, Target::osc1Only },
                                 Case { "oscillator 2 an octave up", 0.0f, 0.0f, 1.0f, Target::both },
                                 Case { "oscillator 1 fine-tuned", 0.0f, 30.0f, 0.0f, Target::both } };
    constexpr uint64_t blockLength = 64;

    for (const auto& c : cases)
    {
        for (const bool fromOsc2 : { false, true })
        {
            SCOPED_TRACE (std::string (c.name) + (fromOsc2 ? ", oscillator 2" : ", oscillator 1"));
            VoiceHarness h;
            unfilteredTone (h, fromOsc2);
            h.set (ids::osc2Waveform, 1.0f); // the square
            h.set (ids::unisonDetune, 100.0f);
            h.set (ids::osc1Octave, c.osc1Octave);
            h.set (ids::osc1Fine, c.osc1Fine);
            h.set (ids::osc2Octave, c.osc2Octave);
            h.voice.unisonCount = 7;
            h.play (60, 127);
            std::vector<float> out (2 * blockLength);
            h.renderBlock (out.data(), blockLength);
            h.voice.unisonTarget = c.target;
            h.renderBlock (out.data() + blockLength, blockLength);

            const float fine = fromOsc2 ? 0.0f : vantrel::test::samplesOf (h.buffers, 0, ids::osc1Fine).data[10];
            const float octave = fromOsc2 ? c.osc2Octave : c.osc1Octave;
            std::vector<float> notes;
            for (const float detune : laneDetune)
                notes.push_back (60.0f + 12.0f * octave + fine + detune);

            // Both oscillators stack all lanes in the first block; in the second an oscillator that
            // the target leaves out of the unison plays its first lane alone, at full level.
            const bool alone = c.target == (fromOsc2 ? Target::osc1Only : Target::osc2Only);
            const auto level = [alone] (uint64_t block, std::size_t lane)
            {
                if (block == 0 || ! alone)
                    return unisonGain (7);
                return lane == 0 ? 1.0f : 0.0f;
            };
            EXPECT_TRUE (agree (out, squareLanes (notes, 2, blockLength, level), laneMixTolerance));
        }
    }
}

namespace
{
/** Both oscillators and FM from notes of its own, all audible and detuned over three lanes, under a
    flat envelope that ends at once, unfiltered: a note played again after the last one ended starts
    from reset blocks, as a new voice does.
*/
void audibleLanes (VoiceHarness& h)
{
    flatEnvelope (h);
    h.set (ids::ampRelease, 0.0f);
    h.voice.filterStage.enabled = false;
    h.set (ids::osc1NoiseGain, silentDb);
    h.set (ids::osc2Gain, 0.0f);
    h.set (ids::unisonDetune, 100.0f);
    h.set (ids::fmOctave, 1.0f); // the FM oscillator's notes are its own, not oscillator 1's
    h.set (ids::fmAmount, 50.0f);
    h.voice.unisonCount = 3;
}
} // namespace

TEST (OrlanMonoSynthTest, HeldLaneFrequenciesFollowEveryChangeWhileANoteHolds)
{
    // While a note holds, the lanes keep the frequencies of the block before, and keep them through
    // the silence up to the next note of the same pitch. After each change, that next note must
    // play, bit for bit, what a voice set that way from its first block plays: both start from reset
    // blocks, so only the frequencies of their lanes can tell them apart.
    struct Case
    {
        const char* name;
        void (*change) (VoiceHarness&);
        uint64_t blockLength;
    };
    const std::array<Case, 10> cases { {
        { "nothing", [] (VoiceHarness&) {}, 32 },
        { "longer blocks", [] (VoiceHarness&) {}, 64 },
        { "detune", [] (VoiceHarness& h) { h.set (ids::unisonDetune, 40.0f); }, 32 },
        { "spread", [] (VoiceHarness& h) { h.voice.detuneSpread = 0.25f; }, 32 },
        { "lane count", [] (VoiceHarness& h) { h.voice.unisonCount = 5; }, 32 },
        { "target", [] (VoiceHarness& h) { h.voice.unisonTarget = Target::osc1Only; }, 32 },
        { "oscillator 1 octave", [] (VoiceHarness& h) { h.set (ids::osc1Octave, 1.0f); }, 32 },
        { "oscillator 2 octave", [] (VoiceHarness& h) { h.set (ids::osc2Octave, -1.0f); }, 32 },
        { "FM octave", [] (VoiceHarness& h) { h.set (ids::fmOctave, -1.0f); }, 32 },
        { "FM octave back onto oscillator 1's notes", [] (VoiceHarness& h) { h.set (ids::fmOctave, 0.0f); }, 32 },
    } };

    constexpr int settleBlocks = 40;
    constexpr int compareBlocks = 8;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VoiceHarness held;
        VoiceHarness fresh;
        std::vector<float> out (maxBlockSamples);
        for (auto* h : { &held, &fresh })
            audibleLanes (*h);

        held.play (60, 100);
        for (int b = 0; b < settleBlocks; ++b)
            held.renderBlock (out.data(), 32);
        c.change (held);
        for (int b = 0; b < settleBlocks; ++b)
            held.renderBlock (out.data(), c.blockLength);
        held.play (60, 0);
        for (int b = 0; b < 4; ++b)
            held.renderBlock (out.data(), c.blockLength);

        c.change (fresh);
        held.play (60, 100);
        fresh.play (60, 100);
        std::vector<float> heldOut (maxBlockSamples);
        for (int b = 0; b < compareBlocks; ++b)
        {
            held.renderBlock (heldOut.data(), c.blockLength);
            fresh.renderBlock (out.data(), c.blockLength);
            ASSERT_EQ (std::memcmp (heldOut.data(), out.data(), c.blockLength * sizeof (float)), 0) << "block " << b;
        }
        EXPECT_GT (peakOf (out, 0, c.blockLength), 0.1f) << "the lanes sound";
    }
}

TEST (OrlanMonoSynthTest, SharedFrequenciesMatchTheOscillatorsOwn)
{
    // Oscillator 1's fine tune ends the sharing of its frequencies; it changes neither oscillator 2's
    // frequencies nor the FM oscillator's, bit for bit: with oscillator 1 silent, the two voices play
    // the same samples, and with it audible they do not. Oscillator 2's seven lanes each take the
    // FM lane of the same number, so what it plays shows the FM lanes too.
    const auto render = [] (bool osc1Sounds, float osc1Fine, float fmAmount)
    {
        VoiceHarness h;
        unfilteredTone (h, ! osc1Sounds);
        h.set (ids::osc1Fine, osc1Fine);
        h.set (ids::unisonDetune, 100.0f);
        h.set (ids::fmOctave, 0.0f);
        h.set (ids::fmAmount, fmAmount);
        h.voice.unisonCount = 7;
        h.play (60, 100);
        return renderNote (h, 2, 64);
    };

    EXPECT_NE (render (true, 0.0f, 50.0f), render (true, 30.0f, 50.0f));
    EXPECT_NE (render (false, 0.0f, 50.0f), render (false, 0.0f, 0.0f)) << "the FM lanes are heard";
    EXPECT_EQ (render (false, 0.0f, 50.0f), render (false, 30.0f, 50.0f));
}

TEST (OrlanMonoSynthTest, UnisonGainFollowsTheLaneCountAndTarget)
{
    // With no detune every lane is the same wave, so the output is lanes × g × one lane; g is
    // -3 dB for one lane and 1.5 dB less per further lane. Oscillator 1 or 2 alone sounds.
    struct Case
    {
        std::string name;
        bool osc2Sounds;
        Target target;
        uint64_t lanes;
        double expectedGainOverOneLane; // relative to one lane at -3 dB
    };

    const auto g = [] (double lanes) { return std::pow (10.0, (-3.0 - 1.5 * (lanes - 1.0)) / 20.0); };
    const std::vector<Case> cases {
        { "osc 1, seven lanes", false, Target::both, 7, 7.0 * g (7) / g (1) },
        { "osc 1, four lanes", false, Target::both, 4, 4.0 * g (4) / g (1) },
        { "osc 2, seven lanes", true, Target::both, 7, 7.0 * g (7) / g (1) },
        { "osc 1 stacked, osc 2 single: osc 1", false, Target::osc1Only, 4, 4.0 * g (4) / g (1) },
        { "osc 1 stacked, osc 2 single: osc 2 at full level", true, Target::osc1Only, 4, 1.0 / g (1) },
        { "osc 2 stacked, osc 1 single: osc 1 at full level", false, Target::osc2Only, 4, 1.0 / g (1) },
    };

    const auto render = [] (bool osc2Sounds, Target target, uint64_t lanes)
    {
        VoiceHarness h;
        unfilteredTone (h, osc2Sounds);
        if (osc2Sounds)
            h.set (ids::osc2Waveform, 1.0f); // the square
        h.voice.unisonTarget = target;
        h.voice.unisonCount = lanes;
        h.play (57, 127);
        return renderNote (h, 4);
    };

    constexpr double gainTolerance = 2.0e-3;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto reference = render (c.osc2Sounds, Target::both, 1);
        const auto stacked = render (c.osc2Sounds, c.target, c.lanes);
        const double ratio = peakOf (stacked, 512, stacked.size()) / peakOf (reference, 512, reference.size());
        EXPECT_NEAR (ratio, c.expectedGainOverOneLane, gainTolerance * c.expectedGainOverOneLane);
    }
}

TEST (OrlanMonoSynthTest, OneLaneIsTheOscillatorAtMinus3Db)
{
    VoiceHarness h;
    unfilteredTone (h);
    h.play (57, 127);
    std::vector<float> out (512);
    h.renderBlock (out.data(), out.size());

    // The same bank on its own, at the note's frequency, the voice's pulse width and member levels.
    const auto g = static_cast<float> (std::pow (10.0, -3.0 / 20.0));
    EXPECT_TRUE (agree (out, squareLanes ({ 57.0f }, 1, out.size(), [g] (uint64_t, std::size_t) { return g; }),
                        laneMixTolerance));
}

TEST (OrlanMonoSynthTest, FmReachesOnlyTheChosenOscillators)
{
    struct Case
    {
        Target destination;
        bool osc2Sounds;
        bool expectModulated;
    };

    const std::vector<Case> cases {
        { Target::both, false, true },     { Target::both, true, true },       { Target::osc1Only, false, true },
        { Target::osc1Only, true, false }, { Target::osc2Only, false, false }, { Target::osc2Only, true, true },
    };

    const auto render = [] (Target destination, bool osc2Sounds, float fmAmount)
    {
        VoiceHarness h;
        unfilteredTone (h, osc2Sounds);
        h.set (ids::fmAmount, fmAmount);
        h.voice.fmDestination = destination;
        h.play (60, 127);
        return renderNote (h, 2);
    };

    constexpr float leakTolerance = 1.0e-3f; // the silenced oscillator's -90 dB
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("destination " + std::to_string (static_cast<int> (c.destination)) +
                      (c.osc2Sounds ? ", osc 2" : ", osc 1"));
        const auto plain = render (c.destination, c.osc2Sounds, 0.0f);
        const auto modulated = render (c.destination, c.osc2Sounds, 100.0f);
        float largestDifference = 0.0f;
        for (std::size_t i = 0; i < plain.size(); ++i)
            largestDifference = std::max (largestDifference, std::abs (plain[i] - modulated[i]));

        if (c.expectModulated)
            EXPECT_GT (largestDifference, 0.1f);
        else
            EXPECT_LT (largestDifference, leakTolerance);
    }
}

TEST (OrlanMonoSynthTest, FmFollowsItsSettingsFromBlockToBlock)
{
    // The oscillators' phases run on whatever FM they receive, and FM only offsets what they read:
    // after a switch, a sounding voice draws, bit for bit, what a voice set that way from its first
    // block draws, in every lane of both oscillators.
    struct Case
    {
        const char* name;
        void (*before) (VoiceHarness&);
        void (*after) (VoiceHarness&);
    };
    const std::array<Case, 4> cases { {
        { "into oscillator 1 only", [] (VoiceHarness& h) { h.voice.fmDestination = Target::both; },
          [] (VoiceHarness& h) { h.voice.fmDestination = Target::osc1Only; } },
        { "into oscillator 2 only", [] (VoiceHarness& h) { h.voice.fmDestination = Target::osc1Only; },
          [] (VoiceHarness& h) { h.voice.fmDestination = Target::osc2Only; } },
        { "into both", [] (VoiceHarness& h) { h.voice.fmDestination = Target::osc2Only; },
          [] (VoiceHarness& h) { h.voice.fmDestination = Target::both; } },
        { "from off", [] (VoiceHarness& h) { h.set (ids::fmAmount, 0.0f); },
          [] (VoiceHarness& h) { h.set (ids::fmAmount, 100.0f); } },
    } };

    // After the switch the two voices play the same lanes; their outputs differ only by what the
    // mix's DC blocker still holds from before the switch, which dies away smoothly: their
    // difference bends from sample to sample by far less than any lane's wave does.
    constexpr uint64_t blockLength = 32;
    constexpr int settleBlocks = 8;
    constexpr float smoothBend = 1.0e-5f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VoiceHarness held;
        VoiceHarness fresh;
        std::vector<float> heldOut (blockLength);
        std::vector<float> freshOut (blockLength);
        for (auto* h : { &held, &fresh })
        {
            flatEnvelope (*h);
            h->voice.filterStage.enabled = false;
            h->set (ids::osc2Gain, 0.0f);
            h->set (ids::unisonDetune, 100.0f);
            h->set (ids::fmAmount, 100.0f);
            h->voice.unisonCount = 3;
            h->play (60, 100);
        }
        c.before (held);
        c.after (fresh);

        for (int b = 0; b < settleBlocks; ++b)
        {
            held.renderBlock (heldOut.data(), blockLength);
            fresh.renderBlock (freshOut.data(), blockLength);
        }
        c.after (held);

        std::vector<float> difference;
        for (int b = 0; b < settleBlocks; ++b)
        {
            held.renderBlock (heldOut.data(), blockLength);
            fresh.renderBlock (freshOut.data(), blockLength);
            for (uint64_t i = 0; i < blockLength; ++i)
                difference.push_back (heldOut[i] - freshOut[i]);
        }

        float largestBend = 0.0f;
        for (std::size_t i = 2; i < difference.size(); ++i)
            largestBend =
                std::max (largestBend, std::abs (difference[i] - 2.0f * difference[i - 1] + difference[i - 2]));
        EXPECT_LT (largestBend, smoothBend);
        EXPECT_GT (peakOf (freshOut, 0, blockLength), 0.1f) << "the lanes sound";
    }
}

TEST (OrlanMonoSynthTest, FmAtZeroPlaysAsAddingItsZerosDoes)
{
    // An amount of +0 leaves the FM lanes out of the phases; −0 takes the general path and adds
    // ±0 to them. Phases are never −0, so both play the same samples.
    const auto render = [] (float fmAmount)
    {
        VoiceHarness h;
        unfilteredTone (h);
        h.set (ids::osc2Gain, 0.0f);
        h.set (ids::fmAmount, fmAmount);
        h.voice.unisonCount = 3;
        h.play (60, 127);
        return renderNote (h, 2);
    };

    EXPECT_EQ (render (0.0f), render (-0.0f));
}

TEST (OrlanMonoSynthTest, SquaresOfOscillator2AndTheFmOscillatorAreSymmetric)
{
    VoiceHarness h;
    unfilteredTone (h, true); // oscillator 2 alone
    h.set (ids::osc2Waveform, 1.0f);
    h.play (60, 127);
    std::vector<float> out (maxBlockSamples);
    h.renderBlock (out.data(), out.size());

    // A square with half its cycle high averages 0; a narrow pulse would average nearly -1.
    double sum = 0.0;
    for (std::size_t i = 1; i < out.size(); ++i)
        sum += out[i];
    constexpr double partialCycleTolerance = 0.05;
    EXPECT_NEAR (sum / static_cast<double> (out.size() - 1), 0.0, partialCycleTolerance);
    EXPECT_GT (peakOf (out, 1, out.size()), 0.5f);

    // The FM oscillator's square, 16 times slower than oscillator 1's saw, shifts the saw's phase
    // ahead for half of each of its cycles and behind for the other half: the saw rises by the same
    // step above and below the unmodulated one equally often. A narrow pulse would hold it behind
    // nearly all the time. Samples near the saw's drop are left out.
    const auto renderSaw = [] (float fmAmount)
    {
        VoiceHarness v;
        unfilteredTone (v);
        v.set (ids::osc1SquareGain, silentDb);
        v.set (ids::osc1SawtoothGain, 0.0f);
        v.set (ids::osc1Octave, 2.0f);
        v.set (ids::fmOctave, -2.0f);
        v.set (ids::fmWaveform, 1.0f);
        v.set (ids::fmAmount, fmAmount);
        v.voice.fmDestination = Target::osc1Only;
        v.play (60, 127);
        return renderNote (v, 8);
    };
    const auto plain = renderSaw (0.0f);
    const auto shifted = renderSaw (20.0f);
    int ahead = 0;
    int behind = 0;
    for (std::size_t i = 512; i < plain.size(); ++i)
    {
        const auto step = shifted[i] - plain[i];
        if (std::abs (step) > 0.05f && std::abs (step) < 0.3f)
            ++(step > 0.0f ? ahead : behind);
    }
    ASSERT_GT (ahead + behind, 2000);
    EXPECT_NEAR (static_cast<double> (ahead) / (ahead + behind), 0.5, 0.1);
}

TEST (OrlanMonoSynthTest, FilterOffGivesTheMixTimesTheAmpEnvelope)
{
    VoiceHarness h;
    h.voice.filterStage.enabled = false;
    h.set (ids::preFilterDrive, 36.0f);
    h.play (64, 90);

    std::vector<float> out (512);
    for (int block = 0; block < 3; ++block)
    {
        h.renderBlock (out.data(), out.size());
        for (std::size_t i = 0; i < out.size(); ++i)
            ASSERT_FLOAT_EQ (out[i], h.voice.mix.data[i] * h.voice.ampEnvelopeOut.data[i])
                << "block " << block << ", " << i;
    }

    // Switched on, the same voice is driven, saturated and filtered.
    h.voice.filterStage.enabled = true;
    h.renderBlock (out.data(), out.size());
    EXPECT_GT (std::abs (out[100] - h.voice.mix.data[100] * h.voice.ampEnvelopeOut.data[100]), 1.0e-3f);
}

TEST (OrlanMonoSynthTest, BothEnvelopeSlotsOnTheCutoffUseTheFirstAmount)
{
    const int cutoff = getDestinationList (1).indexOf ("FilterCutoff");
    const auto offsetAfterAttack = [cutoff] (int first, float amount1, int second, float amount2)
    {
        VoiceHarness h;
        h.voice.envelopeSlots[0].destinationIndex = first;
        h.voice.envelopeSlots[1].destinationIndex = second;
        h.set (ids::envelopeAmount1, amount1);
        h.set (ids::envelopeAmount2, amount2);
        h.play (60, 100);
        renderNote (h, 2);
        return h.voice.filterStage.cutoffOffset.data[511];
    };

    const float first = offsetAfterAttack (cutoff, 50.0f, 0, 0.0f);
    EXPECT_GT (first, 1.0f);
    EXPECT_FLOAT_EQ (offsetAfterAttack (cutoff, 50.0f, cutoff, 100.0f), first);
    EXPECT_FLOAT_EQ (offsetAfterAttack (0, 50.0f, cutoff, 100.0f), 2.0f * first);
    EXPECT_EQ (offsetAfterAttack (0, 50.0f, 0, 100.0f), 0.0f);
}

TEST (OrlanMonoSynthTest, TheFilterEnvelopeRendersItselfOnceItsStateIsItsOwn)
{
    // The filter envelope reads the modulation envelope's inputs and, while their states agree,
    // takes that envelope's block; from a state of its own it must render its own.
    for (const bool apart : { false, true })
    {
        SCOPED_TRACE (apart);
        VoiceHarness h;
        h.play (60, 100);
        std::vector<float> out (256);
        h.renderBlock (out.data(), out.size());
        auto& envelope = *h.voice.filterStage.envelope;
        ASSERT_TRUE (envelope.rendersAlike (h.voice.modEnvelope));
        if (apart)
            envelope.level *= 0.5f;

        QuorinDSP::ADSR expected;
        expected.prepare (1, h.sampleRate);
        expected.retriggerInput = envelope.retriggerInput;
        expected.followState (envelope);
        h.renderBlock (out.data(), out.size());

        std::vector<float> expectedOut (out.size());
        const auto input = [&h] (int id) {
            return ControlValue { 0.0f, vantrel::test::samplesOf (h.buffers, 0, id).data, true, false };
        };
        expected.process (expectedOut.data(), out.size(), h.voice.control->gate.buffer.data,
                          h.voice.envelopeVelocity.data, h.voice.control->trigger.data,
                          { input (ids::envelopeAttack), input (ids::envelopeDecay), input (ids::envelopeSustain),
                            input (ids::envelopeRelease) });
        EXPECT_TRUE (envelope.rendersAlike (expected));
        EXPECT_EQ (envelope.rendersAlike (h.voice.modEnvelope), ! apart);
    }
}

TEST (OrlanMonoSynthTest, DefaultNoteHasItsPitchAndAmpEnvelopeTiming)
{
    VoiceHarness h;
    h.play (69, 100);

    // Attack 4 ms: the envelope level rises linearly to 1 in 176.4 samples (its output is squared
    // and trails by one sample); then it decays toward the 0.85 sustain.
    std::vector<float> out (512);
    h.renderBlock (out.data(), out.size());
    const float* envelope = h.voice.ampEnvelopeOut.data;
    constexpr float levelTolerance = 1.0e-4f;
    EXPECT_EQ (envelope[0], 0.0f);
    EXPECT_NEAR (envelope[89], std::pow (88.2f / 176.4f, 2.0f), 2.0e-2f);
    EXPECT_NEAR (envelope[177], 1.0f, levelTolerance);
    EXPECT_LT (envelope[178], 1.0f);

    // Hold for a second, then release: 500 ms from the sustain level to 0.
    auto held = renderNote (h, 86);
    EXPECT_NEAR (h.voice.ampEnvelopeOut.data[511], 0.85f * 0.85f, 1.0e-3f);
    const double hz = measuredFrequency (held, 4096);
    EXPECT_NEAR (hz, 440.0, 440.0 * 0.005);

    h.play (69, 0);
    const auto released = renderNote (h, 50); // 25600 samples
    const auto releaseSamples = static_cast<std::size_t> (0.5 * sampleRate);
    const float sustainPeak = peakOf (held, held.size() - 4096, held.size());
    const float halfwayPeak = peakOf (released, releaseSamples / 2 - 200, releaseSamples / 2 + 200);
    // Half way the level is half the sustain level, and the output is its square.
    EXPECT_NEAR (halfwayPeak / sustainPeak, 0.25f, 0.03f);
    EXPECT_GT (peakOf (released, releaseSamples - 600, releaseSamples - 400), 0.0f);
    constexpr float silence = 1.0e-6f; // -120 dB: only the filter's decaying tail remains
    EXPECT_LT (peakOf (released, releaseSamples + 10, released.size()), silence);

    std::vector<float> after (512);
    EXPECT_FALSE (h.renderBlock (after.data(), after.size())) << "the voice goes idle after its release";
}

TEST (OrlanMonoSynthTest, WorstCaseVoiceRendersLargeBlocksFiniteAndWithoutAllocating)
{
    VoiceHarness h;
    h.routeHeaviest();
    h.set (ids::lfoAmount1, 100.0f);
    h.set (ids::lfoFreeRate, 40.0f);
    h.set (ids::fmAmount, 100.0f);
    h.set (ids::preFilterDrive, 36.0f);
    h.set (ids::filterResonance, 24.0f);
    h.set (ids::unisonDetune, 100.0f);
    h.set (ids::osc1TriangleGain, 0.0f);
    h.set (ids::osc1SawtoothGain, 0.0f);
    h.set (ids::osc1NoiseGain, 0.0f);
    h.set (ids::osc2Gain, 0.0f);
    h.set (ids::osc2Waveform, 0.6f);
    h.set (ids::glide, 200.0f);

    std::vector<float> out (maxBlockSamples);
    std::size_t allocations = 0;
    for (int block = 0; block < 12; ++block)
    {
        if (block % 4 == 0)
            h.play (block % 8 == 0 ? 30 : 110, 127, 1000);
        if (block % 4 == 3)
            h.play (block % 8 == 3 ? 30 : 110, 0, 4000);

        vantrel::test::AllocationCounter counter;
        h.renderBlock (out.data(), out.size());
        allocations += counter.count();

        const auto bad = std::find_if (out.begin(), out.end(), [] (float x) { return ! std::isfinite (x); });
        ASSERT_EQ (bad, out.end()) << "block " << block << ", sample " << (bad - out.begin());
    }
    EXPECT_EQ (allocations, 0u);
}

TEST (OrlanMonoSynthTest, IdleVoiceResetsItsBlocksAndResetSilences)
{
    VoiceHarness h;
    std::vector<float> out (512);
    EXPECT_FALSE (h.renderBlock (out.data(), out.size())) << "nothing to play";

    h.play (60, 100);
    EXPECT_TRUE (h.renderBlock (out.data(), out.size()));
    h.voice.reset();
    EXPECT_FALSE (h.voice.activeState);
    EXPECT_EQ (h.voice.ampEnvelope.level, 0.0f);
    EXPECT_FALSE (h.renderBlock (out.data(), out.size()));
}

TEST (OrlanMonoSynthTest, VelocityScalingIsTheSameInBlocksWithAndWithoutANewNote)
{
    // (velocity × (127 − x) + x) / 127 with x = 127 − 1.27 × level, for each sample of each block,
    // whether the block's velocity holds or changes at a note.
    constexpr uint64_t blockLength = 256;
    for (const float level : { 0.0f, 37.5f, 100.0f })
    {
        SCOPED_TRACE (level);
        VoiceHarness h;
        h.voice.ampVelocityLevel = level;
        h.voice.envelopeVelocityLevel = 100.0f - level;
        const std::array<int32_t, 4> noteOffsets { 0, -1, 100, -1 }; // -1: no new note in the block
        std::vector<float> out (blockLength);
        for (size_t block = 0; block < noteOffsets.size(); ++block)
        {
            SCOPED_TRACE (block);
            if (noteOffsets[block] >= 0)
                h.play (60 + static_cast<int32_t> (block), 30 + 40 * static_cast<int32_t> (block), noteOffsets[block]);
            h.renderBlock (out.data(), blockLength);

            const float* velocity = h.voice.control->velocity.buffer.data;
            if (noteOffsets[block] > 0)
            {
                EXPECT_NE (velocity[noteOffsets[block] - 1], velocity[noteOffsets[block]])
                    << "a change within the block";
            }
            for (const auto& [levelOf, scaled] :
                 { std::pair { h.voice.ampVelocityLevel, h.voice.ampVelocity.data },
                   std::pair { h.voice.envelopeVelocityLevel, h.voice.envelopeVelocity.data } })
            {
                const auto x = static_cast<float> (127.0 - 1.27 * static_cast<double> (levelOf));
                for (uint64_t i = 0; i < blockLength; ++i)
                    ASSERT_EQ (scaled[i], (velocity[i] * (127.0f - x) + x) / 127.0f) << "sample " << i;
            }
        }
    }
}
