/*
 * Tests OscillatorBank, which sums its members at per-member dB gains, and MultitimbralOscillator,
 * which crossfades neighbouring members by a position. References come from rendering each member
 * alone as an Oscillator reading a phase drawn by a Phasor at the same rate and frequencies. The
 * tests check mix weights, the rows read after re-preparing, leaving silent members out, phase
 * locking, split calls, reset, advance, drawing many lanes at once, rows kept for held
 * frequencies, finite output at range ends and that process allocates nothing. Most comparisons
 * are bit for bit; only sums that round differently use a tolerance.
 */
#include "dsp/MultitimbralOscillator.h"
#include "dsp/OscillatorBank.h"
#include "dsp/Phasor.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <vector>

using QuorinDSP::MultitimbralOscillator;
using QuorinDSP::Oscillator;
using QuorinDSP::OscillatorBank;
using QuorinDSP::OscillatorMemberKind;
using Waveform = Oscillator::Waveform;
using ShapeMode = Oscillator::ShapeMode;

namespace
{
constexpr double sampleRate = 44100.0;
// Every buffer in Inputs and in the reference renders has this many samples.
constexpr size_t blockLength = 256;

// A weighted sum of up to two members in single precision.
constexpr float mixTolerance = 1.0e-5f;

// Four members, so a position in 0 … 1 maps onto member indices 0 … 3 as 3 × position.
const std::vector<OscillatorMemberKind> morphMembers { { Waveform::cosine, ShapeMode::none },
                                                       { Waveform::triangle, ShapeMode::none },
                                                       { Waveform::saw, ShapeMode::none },
                                                       { Waveform::square, ShapeMode::pulseWidth } };

// The members of the voice's oscillator 1.
const std::vector<OscillatorMemberKind> voiceMembers { { Waveform::triangle, ShapeMode::none },
                                                       { Waveform::saw, ShapeMode::none },
                                                       { Waveform::square, ShapeMode::pulseWidth },
                                                       { Waveform::noise, ShapeMode::none } };

// Shared inputs: a frequency ramp of 300 Hz plus 2 Hz a sample (300 … 810 Hz) and a constant
// shape. params() fills any parameter struct that has frequency and shape fields.
struct Inputs
{
    std::vector<float> frequencies = std::vector<float> (blockLength, 0.0f);
    float shape = 0.3f;

    Inputs()
    {
        for (size_t i = 0; i < blockLength; ++i)
            frequencies[i] = 300.0f + 2.0f * static_cast<float> (i);
    }

    template <typename Params>
    Params params() const
    {
        Params p;
        // The three-field form points the control at a per-sample buffer; the one-value form, as
        // for shape, gives a constant.
        p.frequency = { 0.0f, frequencies.data(), true };
        p.shape = { shape };
        return p;
    }
};

/** Each member rendered alone on the phase a group of the same frequencies would run. */
std::vector<std::vector<float>> renderMembersAlone (const std::vector<OscillatorMemberKind>& kinds, bool bandLimited,
                                                    const Inputs& inputs, double rate = sampleRate)
{
    // The phase is drawn once by a one-lane Phasor at the given rate. Each member then reads that
    // same phase, so every member sees the phase a group of these frequencies would run.
    Phasor phasor;
    phasor.prepare (1, rate);
    std::vector<float> phase (blockLength);
    PhasorParameters phasorParams;
    phasorParams.frequency = { 0.0f, inputs.frequencies.data(), true };
    phasor.process (phase.data(), phase.size(), 0, phasorParams);

    auto memberParams = inputs.params<QuorinDSP::OscillatorParameters>();
    // With phaseIsInput the member reads its phase from the buffer it is given and writes its
    // output over it.
    memberParams.phaseIsInput = true;

    std::vector<std::vector<float>> outputs;

    for (const auto& memberKind : kinds)
    {
        Oscillator member (memberKind.waveform, memberKind.shapeMode, bandLimited);
        member.prepare (1, rate);
        // Each member gets its own copy of the phase, since process overwrites the buffer with the
        // output.
        auto out = phase;
        member.process (out.data(), out.size(), 0, memberParams);
        outputs.push_back (out);
    }

    return outputs;
}

// Checks only the first expected.size() samples. The negated comparison makes a NaN sample fail,
// where a plain greater-than test would let it pass.
testing::AssertionResult closeTo (const std::vector<float>& actual, const std::vector<float>& expected, float tolerance)
{
    for (size_t i = 0; i < expected.size(); ++i)
        if (! (std::abs (actual[i] - expected[i]) <= tolerance))
            return testing::AssertionFailure() << "sample " << i << " is " << actual[i] << ", expected " << expected[i];

    return testing::AssertionSuccess();
}
} // namespace

TEST (MultitimbralOscillatorTest, PositionCrossfadesNeighbouringMembers)
{
    struct Case
    {
        const char* name;
        float start;
        float end; // the position ramps linearly from start to end over the block
    };
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // Positions outside 0 … 1 and NaN check that the group clamps the position the same way the
    // reference below does.
    constexpr std::array cases {
        Case { "first member", 0.0f, 0.0f },           Case { "halfway between 1 and 2", 0.5f, 0.5f },
        Case { "a third", 1.0f / 3.0f, 1.0f / 3.0f },  Case { "ramp over all", 0.0f, 1.0f },
        Case { "below range", -0.5f, -0.5f },          Case { "above range", 1.7f, 1.7f },
        Case { "ramp beyond both ends", -1.0f, 2.0f }, Case { "not a number", nan, nan }
    };

    const Inputs inputs;

    for (const bool bandLimited : { true, false })
    {
        const auto alone = renderMembersAlone (morphMembers, bandLimited, inputs);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << c.name << (bandLimited ? ", band-limited" : ", plain"));
            std::vector<float> position (blockLength);
            std::vector<float> expected (blockLength, 0.0f);

            for (size_t i = 0; i < blockLength; ++i)
            {
                // t runs from 0 to 1 inclusive, so the ramp starts exactly at start and ends
                // exactly at end.
                const float t = static_cast<float> (i) / static_cast<float> (blockLength - 1);
                position[i] = c.start + (c.end - c.start) * t;

                // The hat weight of each member around 3 × position, limited to the range.
                const float scaled = 3.0f * (position[i] > 0.0f ? std::min (position[i], 1.0f) : 0.0f);

                // Hat weight 1 − |scaled − v|, floored at 0. Scaled 1.5 gives weights 0.5 for
                // members 1 and 2 and 0 for members 0 and 3.
                for (size_t v = 0; v < alone.size(); ++v)
                    expected[i] += std::max (0.0f, 1.0f - std::abs (scaled - static_cast<float> (v))) * alone[v][i];
            }

            MultitimbralOscillator group (morphMembers, bandLimited);
            group.prepare (1, sampleRate);
            auto params = inputs.params<QuorinDSP::MultitimbralOscillatorParameters>();
            params.position = { 0.0f, position.data(), true };

            // Prefilled with 99, so any sample the group leaves unwritten fails both checks below.
            std::vector<float> out (blockLength, 99.0f);
            group.process (out.data(), out.size(), 0, params);
            EXPECT_TRUE (closeTo (out, expected, mixTolerance));

            // Each weighted member added in turn onto zero, as above, gives the very bits.
            EXPECT_EQ (out, expected);
        }

        // 3 × 1/3 rounds to exactly 1 in single precision: member 1 alone, untouched by member 2.
        MultitimbralOscillator group (morphMembers, bandLimited);
        // Fresh group for the exact-third case, so no state from the cases above takes part.
        group.prepare (1, sampleRate);
        const std::vector<float> third (blockLength, 1.0f / 3.0f);
        auto params = inputs.params<QuorinDSP::MultitimbralOscillatorParameters>();
        params.position = { 0.0f, third.data(), true };
        std::vector<float> out (blockLength);
        group.process (out.data(), out.size(), 0, params);
        // Compared bit for bit with member 1 alone, not within a tolerance.
        EXPECT_EQ (out, alone[1]);
    }
}

TEST (MultitimbralOscillatorTest, PositionWarpBendsTheLastMembersShape)
{
    const Inputs inputs;
    MultitimbralOscillator group (morphMembers, true);
    // The warp is switched on before prepare and stays on for the single process call.
    group.positionWarp = true;
    group.prepare (1, sampleRate);

    // At position 1 the warp reaches its top: the last member alone, with its shape at 0.975.
    const std::vector<float> top (blockLength, 1.0f);
    auto params = inputs.params<QuorinDSP::MultitimbralOscillatorParameters>();
    params.position = { 0.0f, top.data(), true };
    std::vector<float> out (blockLength);
    group.process (out.data(), out.size(), 0, params);

    // A copy of the inputs with only the shape changed gives the reference for the warped last
    // member.
    auto warped = inputs;
    warped.shape = 0.975f;
    EXPECT_TRUE (closeTo (out, renderMembersAlone (morphMembers, true, warped)[3], mixTolerance));
}

TEST (OscillatorBankTest, MembersAreMixedAtTheirGains)
{
    const std::vector<OscillatorMemberKind> kinds { { Waveform::triangle, ShapeMode::none },
                                                    { Waveform::saw, ShapeMode::none },
                                                    { Waveform::square, ShapeMode::pulseWidth } };
    const Inputs inputs;
    const auto alone = renderMembersAlone (kinds, true, inputs);

    const std::vector<float> zeroDb (blockLength, 0.0f);
    // −6.0206 dB is 20·log10(0.5), so this member's expected factor is 0.5.
    const std::vector<float> halfGain (blockLength, -6.0206f);
    std::vector<float> fade (blockLength);

    for (size_t i = 0; i < blockLength; ++i)
        fade[i] = -20.0f * static_cast<float> (i % 2); // 0 dB and −20 dB on alternate samples

    struct Case
    {
        const char* name;
        // Gain pointers per member; only when all three are null does the test hand the bank no
        // gain array at all.
        std::array<const std::vector<float>*, 3> gains; // all null: no gain buffers at all
        std::array<std::vector<float>, 3> factors;
    };
    const std::vector<float> one (blockLength, 1.0f);
    const std::vector<float> half (blockLength, 0.5f);
    std::vector<float> fadeFactor (blockLength);

    // −20 dB is a factor of 10^(−20/20) = 0.1, matching the odd samples of fade.
    for (size_t i = 0; i < blockLength; ++i)
        fadeFactor[i] = i % 2 == 0 ? 1.0f : 0.1f;

    // In the middle case a null entry inside a non-null gain array is expected to play at factor
    // 1, as at 0 dB.
    const std::array cases { Case { "no gains", { nullptr, nullptr, nullptr }, { one, one, one } },
                             Case { "null entry at 0 dB", { &halfGain, nullptr, &fade }, { half, one, fadeFactor } },
                             Case { "0 dB", { &zeroDb, &zeroDb, &zeroDb }, { one, one, one } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OscillatorBank bank (kinds);
        bank.prepare (1, sampleRate);

        std::array<float*, 3> gainPointers {};

        for (size_t k = 0; k < 3; ++k)
            gainPointers[k] = c.gains[k] != nullptr ? const_cast<float*> (c.gains[k]->data()) : nullptr;

        auto params = inputs.params<QuorinDSP::OscillatorBankParameters>();
        const bool anyGain = std::any_of (c.gains.begin(), c.gains.end(), [] (auto* g) { return g != nullptr; });
        // Any non-null entry passes the pointer array; otherwise memberGains itself is null.
        params.memberGains = anyGain ? gainPointers.data() : nullptr;

        std::vector<float> out (blockLength, 99.0f);
        bank.process (out.data(), out.size(), 0, params);

        std::vector<float> expected (blockLength, 0.0f);

        for (size_t k = 0; k < 3; ++k)
            for (size_t i = 0; i < blockLength; ++i)
                expected[i] += alone[k][i] * c.factors[k][i];

        // Summing three weighted members rounds differently from the bank's mix, hence a tolerance
        // rather than equality.
        EXPECT_TRUE (closeTo (out, expected, mixTolerance));
    }
}

TEST (OscillatorBankTest, MembersReadTheRowsOfTheRateLastPrepared)
{
    // A held note keeps its rows from call to call; preparing for 22.05 kHz must give it the rows
    // that keep its harmonics below that rate's Nyquist, as its members alone draw them there.
    const std::vector<OscillatorMemberKind> kinds { { Waveform::saw, ShapeMode::none },
                                                    { Waveform::square, ShapeMode::pulseWidth } };
    Inputs inputs;
    // A constant 1500 Hz, flagged below as holding, so the bank may keep the rows it found on the
    // first call.
    std::fill (inputs.frequencies.begin(), inputs.frequencies.end(), 1500.0f);
    auto params = inputs.params<QuorinDSP::OscillatorBankParameters>();
    params.frequency.holds = true;

    OscillatorBank bank (kinds);
    std::vector<float> out (blockLength);
    // The first prepare and process at 44.1 kHz fill the held rows before the rate changes.
    bank.prepare (1, sampleRate);
    bank.process (out.data(), out.size(), 0, params);

    for (const double rate : { 22050.0, sampleRate })
    {
        SCOPED_TRACE (rate);
        bank.prepare (1, rate);
        // reset restarts the lane's phase, so the output lines up with a fresh reference render at
        // the new rate.
        bank.reset();
        bank.process (out.data(), out.size(), 0, params);

        const auto alone = renderMembersAlone (kinds, true, inputs, rate);
        std::vector<float> expected (blockLength);
        for (size_t i = 0; i < blockLength; ++i)
            expected[i] = alone[0][i] + alone[1][i];
        EXPECT_TRUE (closeTo (out, expected, mixTolerance));

        // The rows of the other rate draw another waveform.
        const auto other = renderMembersAlone (kinds, true, inputs, rate == sampleRate ? 22050.0 : sampleRate);
        for (size_t i = 0; i < blockLength; ++i)
            expected[i] = other[0][i] + other[1][i];
        // EXPECT_FALSE with a loose 1e-2 tolerance requires some sample to differ from the
        // wrong-rate render by more than that. The check therefore fails if the bank kept the
        // previous rate's rows.
        EXPECT_FALSE (closeTo (out, expected, 1.0e-2f));
    }
}

TEST (OscillatorBankTest, AMemberHeldAtTheSilentGainIsLeftOut)
{
    constexpr float silentDb = -90.0f;
    const Inputs inputs;
    const std::vector<float> zeroDb (blockLength, 0.0f);
    const std::vector<float> silent (blockLength, silentDb);
    std::vector<float> silentButOne = silent;
    // A single 0 dB sample in the middle of an otherwise silent gain buffer.
    silentButOne[blockLength / 2] = 0.0f;

    // The saw held at the silent gain: the bank plays what a bank without the saw plays, bit for bit.
    const auto render = [&] (const std::vector<OscillatorMemberKind>& kinds, std::vector<float*> gains)
    {
        OscillatorBank bank (kinds);
        bank.prepare (1, sampleRate);
        auto params = inputs.params<QuorinDSP::OscillatorBankParameters>();
        params.memberGains = gains.data();
        // The threshold at which a member's gain counts as silent; the saw's buffer sits exactly
        // on it.
        params.silentGainDb = silentDb;
        std::vector<float> out (blockLength);
        bank.process (out.data(), out.size(), 0, params);
        return out;
    };

    auto* zero = const_cast<float*> (zeroDb.data());
    const std::vector<OscillatorMemberKind> withSaw { { Waveform::triangle, ShapeMode::none },
                                                      { Waveform::saw, ShapeMode::none },
                                                      { Waveform::square, ShapeMode::pulseWidth } };
    const std::vector<OscillatorMemberKind> withoutSaw { withSaw[0], withSaw[2] };
    const auto leftOut = render (withSaw, { zero, const_cast<float*> (silent.data()), zero });
    EXPECT_EQ (leftOut, render (withoutSaw, { zero, zero }));

    // A gain that leaves the silent value for one sample draws the member for the whole block.
    const auto alone = renderMembersAlone (withSaw, true, inputs);
    std::vector<float> expected (blockLength);
    for (size_t i = 0; i < blockLength; ++i)
        expected[i] = alone[0][i] + std::pow (10.0f, silentButOne[i] / 20.0f) * alone[1][i] + alone[2][i];

    const auto drawn = render (withSaw, { zero, silentButOne.data(), zero });
    EXPECT_TRUE (closeTo (drawn, expected, mixTolerance));
    EXPECT_NE (drawn, leftOut);

    // A noise member left out for a block still moves its sequence on: the next block is the one a
    // bank that drew it throughout plays.
    std::array<float*, 4> gains { zero, zero, zero, zero };
    OscillatorBank alwaysDrawn (voiceMembers);
    OscillatorBank firstLeftOut (voiceMembers);
    std::vector<float> expectedNext (blockLength);
    std::vector<float> next (blockLength);

    for (auto* bank : { &alwaysDrawn, &firstLeftOut })
    {
        bank->prepare (1, sampleRate);
        auto params = inputs.params<QuorinDSP::OscillatorBankParameters>();
        params.memberGains = gains.data();
        params.silentGainDb = silentDb;
        // In the first block only, firstLeftOut holds the noise member at the silent gain;
        // alwaysDrawn draws it at 0 dB.
        gains[3] = bank == &firstLeftOut ? const_cast<float*> (silent.data()) : zero;
        bank->process (next.data(), next.size(), 0, params);
        gains[3] = zero;
        // alwaysDrawn's second block goes to expectedNext. firstLeftOut's second block goes to
        // next, overwriting both first blocks written there.
        bank->process (bank == &alwaysDrawn ? expectedNext.data() : next.data(), next.size(), 0, params);
    }

    EXPECT_EQ (next, expectedNext);
}

TEST (OscillatorBankTest, MembersArePhaseLocked)
{
    const Inputs inputs;
    // Two identical saws in one bank against one saw alone: if they share a phase, the pair is
    // exactly twice the single saw.
    OscillatorBank pair ({ { Waveform::saw, ShapeMode::none }, { Waveform::saw, ShapeMode::none } });
    OscillatorBank single ({ { Waveform::saw, ShapeMode::none } });
    pair.prepare (2, sampleRate);
    single.prepare (2, sampleRate);

    const auto params = inputs.params<QuorinDSP::OscillatorBankParameters>();
    std::vector<float> twice (blockLength);
    std::vector<float> once (blockLength);

    for (int block = 0; block < 3; ++block)
    {
        // Lane 1 of a two-lane preparation, so lane 0 stays untouched until after the loop.
        pair.process (twice.data(), twice.size(), 1, params);
        single.process (once.data(), once.size(), 1, params);

        for (auto& x : once)
            x *= 2.0f;

        ASSERT_EQ (twice, once) << "block " << block;
    }

    // Lane 1 has run three blocks; reset brings it back to the start, as lane 0 still is.
    std::vector<float> lane0 (blockLength);
    pair.process (lane0.data(), lane0.size(), 0, params);
    pair.reset();
    pair.process (twice.data(), twice.size(), 1, params);
    // Lane 1 after reset must equal lane 0's first block, showing that reset returns lane 1 to the
    // start.
    EXPECT_EQ (twice, lane0);
}

TEST (OscillatorGroupTest, ProcessDoesNotAllocate)
{
    OscillatorBank bank (voiceMembers);
    MultitimbralOscillator morph (morphMembers, true);
    // Prepared for 14 lanes; process below uses the last lane, 13.
    bank.prepare (14, sampleRate);
    morph.prepare (14, sampleRate);

    std::vector<float> frequencies (maxBlockSamples, 440.0f);
    std::vector<float> ramp (maxBlockSamples);

    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float> (i) / static_cast<float> (ramp.size());

    // The null entry checks that a member without a gain buffer also takes the path that does not
    // allocate.
    std::array<float*, 4> gains { ramp.data(), nullptr, ramp.data(), ramp.data() };
    std::vector<float> out (maxBlockSamples);

    QuorinDSP::OscillatorBankParameters bankParams;
    bankParams.frequency = { 0.0f, frequencies.data(), true };
    bankParams.shape = { 0.0f, ramp.data(), true };
    bankParams.memberGains = gains.data();

    QuorinDSP::MultitimbralOscillatorParameters morphParams;
    morphParams.frequency = { 0.0f, frequencies.data(), true };
    morphParams.position = { 0.0f, ramp.data(), true };

    // Only the two process calls run while the counter is in scope, so any allocation they make
    // shows in the count.
    vantrel::test::AllocationCounter counter;
    bank.process (out.data(), out.size(), 13, bankParams);
    morph.process (out.data(), out.size(), 13, morphParams);
    EXPECT_EQ (counter.count(), 0u);
}

// Both groups carry only their phasor's lane phases from call to call: splitting a block into
// calls of any length changes the output no more than the phase's rounding at the boundaries, and
// reset brings a group back to a fresh one.
TEST (OscillatorGroupTest, CallLengthsAndResetDoNotChangeTheOutput)
{
    // Calls round the running phase differently: it drifts by a few 1e-5 cycles over the render,
    // and the steepest member, the band-limited square near 300 Hz, changes by about 500 per cycle.
    constexpr float splitTolerance = 0.02f;
    constexpr size_t length = 2048;
    // 2048 is not a multiple of 7, so the calls of 7 end on a shorter call, which min() sizes
    // below.
    constexpr std::array callLengths { 1u, 7u, 64u, 512u };

    const std::vector<OscillatorMemberKind> bankMembers { { Waveform::triangle, ShapeMode::none },
                                                          { Waveform::saw, ShapeMode::none },
                                                          { Waveform::square, ShapeMode::pulseWidth } };
    std::vector<float> frequencies (length);
    std::vector<float> shapes (length);
    std::vector<float> positions (length);
    std::vector<float> gains (length);

    for (size_t i = 0; i < length; ++i)
    {
        const float t = static_cast<float> (i) / static_cast<float> (length);
        frequencies[i] = 300.0f + 500.0f * t;
        shapes[i] = 0.2f + 0.6f * t;
        positions[i] = 1.2f * t - 0.1f; // crosses every member and both ends
        gains[i] = -12.0f * t;
    }

    // The saw has no gain buffer, so the null path also runs across split calls.
    std::array<float*, 3> memberGains { gains.data(), nullptr, gains.data() };

    const auto renderBank = [&] (OscillatorBank& bank, size_t callLength)
    {
        std::vector<float> out (length);

        for (size_t start = 0; start < length; start += callLength)
        {
            std::array<float*, 3> callGains {};

            for (size_t k = 0; k < callGains.size(); ++k)
                callGains[k] = memberGains[k] != nullptr ? memberGains[k] + start : nullptr;

            QuorinDSP::OscillatorBankParameters params;
            params.frequency = { 0.0f, frequencies.data() + start, true };
            params.shape = { 0.0f, shapes.data() + start, true };
            params.memberGains = callGains.data();
            // min() trims the last call to the samples left when callLength does not divide the
            // length.
            bank.process (out.data() + start, std::min (callLength, length - start), 0, params);
        }

        return out;
    };

    const auto renderMorph = [&] (MultitimbralOscillator& morph, size_t callLength)
    {
        std::vector<float> out (length);

        for (size_t start = 0; start < length; start += callLength)
        {
            QuorinDSP::MultitimbralOscillatorParameters params;
            params.frequency = { 0.0f, frequencies.data() + start, true };
            params.shape = { 0.0f, shapes.data() + start, true };
            params.position = { 0.0f, positions.data() + start, true };
            morph.process (out.data() + start, std::min (callLength, length - start), 0, params);
        }

        return out;
    };

    OscillatorBank bank (bankMembers);
    MultitimbralOscillator morph (morphMembers, true);
    bank.prepare (1, sampleRate);
    morph.prepare (1, sampleRate);
    const auto wholeBank = renderBank (bank, length);
    const auto wholeMorph = renderMorph (morph, length);

    // After reset a whole-block render must repeat the first one bit for bit.
    bank.reset();
    morph.reset();
    EXPECT_EQ (renderBank (bank, length), wholeBank);
    EXPECT_EQ (renderMorph (morph, length), wholeMorph);

    for (const auto callLength : callLengths)
    {
        SCOPED_TRACE (testing::Message() << "calls of " << callLength);
        OscillatorBank splitBank (bankMembers);
        MultitimbralOscillator splitMorph (morphMembers, true);
        splitBank.prepare (1, sampleRate);
        splitMorph.prepare (1, sampleRate);
        // Fresh groups per call length, compared with the whole render within splitTolerance.
        EXPECT_TRUE (closeTo (renderBank (splitBank, callLength), wholeBank, splitTolerance));
        EXPECT_TRUE (closeTo (renderMorph (splitMorph, callLength), wholeMorph, splitTolerance));
    }
}

TEST (OscillatorGroupTest, OutputStaysFiniteAtRangeEnds)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // Zero, a tiny, a Nyquist-level, an above-rate, a huge and a negative frequency.
    constexpr std::array frequencies { 0.0f, 1.0e-3f, 22050.0f, 96000.0f, 1.0e9f, -20000.0f };
    constexpr std::array shapes { -1.0f, 0.0f, 1.0f, 2.0f };
    constexpr std::array positions { -1.0f, 0.0f, 1.0f, 2.0f, nan };
    constexpr std::array gainsDb { -200.0f, 0.0f, 24.0f };
    constexpr size_t callLength = 64;

    const auto allFinite = [] (const std::vector<float>& samples) -> testing::AssertionResult
    {
        for (size_t i = 0; i < samples.size(); ++i)
            if (! std::isfinite (samples[i]))
                return testing::AssertionFailure() << "sample " << i << " is " << samples[i];

        return testing::AssertionSuccess();
    };

    for (const double rate : { 44100.0, 192000.0 })
    {
        OscillatorBank bank (voiceMembers);
        MultitimbralOscillator plainMorph (morphMembers, false);
        MultitimbralOscillator bandLimitedMorph (morphMembers, true);
        bank.prepare (1, rate);
        plainMorph.prepare (1, rate);
        bandLimitedMorph.prepare (1, rate);

        for (const float f : frequencies)
        {
            for (const float shape : shapes)
            {
                SCOPED_TRACE (testing::Message() << rate << " Hz rate, " << f << " Hz, shape " << shape);
                const std::vector<float> frequency (callLength, f);
                std::vector<float> out (callLength);

                for (const float gain : gainsDb)
                {
                    std::vector<float> gainBuffer (callLength, gain);
                    // The square has no gain buffer; the other three members share the gain under
                    // test, including 24 dB of boost.
                    std::array<float*, 4> memberGains { gainBuffer.data(), gainBuffer.data(), nullptr,
                                                        gainBuffer.data() };
                    QuorinDSP::OscillatorBankParameters params;
                    params.frequency = { 0.0f, frequency.data(), true };
                    params.shape = { shape };
                    params.memberGains = memberGains.data();
                    bank.process (out.data(), out.size(), 0, params);
                    // ASSERT stops at the first non-finite block, since later blocks share the
                    // bank's state.
                    ASSERT_TRUE (allFinite (out)) << "gain " << gain << " dB";
                }

                for (const float position : positions)
                {
                    const std::vector<float> positionBuffer (callLength, position);
                    QuorinDSP::MultitimbralOscillatorParameters params;
                    params.frequency = { 0.0f, frequency.data(), true };
                    params.shape = { shape };
                    params.position = { 0.0f, positionBuffer.data(), true };

                    // The plain and band-limited morphs keep their state across every frequency,
                    // shape and position tried.
                    for (auto* morph : { &plainMorph, &bandLimitedMorph })
                    {
                        morph->process (out.data(), out.size(), 0, params);
                        ASSERT_TRUE (allFinite (out)) << "position " << position;
                    }
                }
            }
        }
    }
}

TEST (MultitimbralOscillatorTest, AdvanceMovesALaneOnAsProcessWould)
{
    // After blocks only advanced, the next block is the one a group that rendered them all gives,
    // bit for bit: for stateless members (the phase alone runs on) and with a noise member.
    const std::vector<OscillatorMemberKind> withNoise { { Waveform::saw, ShapeMode::none },
                                                        { Waveform::noise, ShapeMode::none } };
    const Inputs inputs;
    auto params = inputs.params<QuorinDSP::MultitimbralOscillatorParameters>();
    std::vector<float> positions (blockLength);
    for (size_t i = 0; i < blockLength; ++i)
        positions[i] = static_cast<float> (i) / static_cast<float> (blockLength);
    params.position = { 0.0f, positions.data(), true };

    for (const auto* kinds : { &morphMembers, &withNoise })
    {
        MultitimbralOscillator rendered (*kinds, true);
        MultitimbralOscillator advanced (*kinds, true);
        rendered.prepare (2, sampleRate);
        advanced.prepare (2, sampleRate);
        std::vector<float> expected (blockLength);
        std::vector<float> actual (blockLength);

        for (int block = 0; block < 3; ++block)
        {
            rendered.process (expected.data(), blockLength, 1, params);
            // Lane 1 is only advanced for two blocks and rendered on the third, while rendered
            // draws all three. Only the third blocks are compared.
            if (block < 2)
                advanced.advance (blockLength, 1, params);
            else
                advanced.process (actual.data(), blockLength, 1, params);
        }

        for (size_t i = 0; i < blockLength; ++i)
            ASSERT_EQ (actual[i], expected[i]) << (kinds == &withNoise ? "with noise, " : "") << "sample " << i;
    }
}

TEST (MultitimbralOscillatorTest, LanesThatShareAPositionPlayAsIfAlone)
{
    // One group renders lanes one after another with positions that repeat, change, switch between
    // samples and a constant, and between warped and plain; each lane must be what a new group
    // gives for it alone, bit for bit.
    struct Call
    {
        // Index into two position buffers, or 2 for the constant 0.7.
        int position; // 0 and 1: two position buffers; 2: the constant 0.7
        bool warp;
        uint64_t length;
    };
    // The sequence repeats a position, switches buffers, halves the length, toggles the warp and
    // switches between buffer and constant. Each call runs on its own lane, k.
    constexpr std::array calls { Call { 0, false, blockLength },     Call { 0, false, blockLength },
                                 Call { 1, false, blockLength },     Call { 0, false, blockLength },
                                 Call { 0, false, blockLength / 2 }, Call { 0, true, blockLength / 2 },
                                 Call { 0, false, blockLength / 2 }, Call { 2, false, blockLength },
                                 Call { 2, false, blockLength },     Call { 1, true, blockLength } };

    const Inputs inputs;
    std::array<std::vector<float>, 2> positions { std::vector<float> (blockLength), std::vector<float> (blockLength) };
    for (size_t i = 0; i < blockLength; ++i)
    {
        const float t = static_cast<float> (i) / static_cast<float> (blockLength);
        positions[0][i] = 0.2f + 0.3f * t;
        positions[1][i] = 1.0f - t;
    }

    const auto render = [&] (MultitimbralOscillator& group, const Call& call, uint64_t lane)
    {
        auto params = inputs.params<QuorinDSP::MultitimbralOscillatorParameters>();
        params.position = call.position < 2
                              ? ControlValue { 0.0f, positions[static_cast<size_t> (call.position)].data(), true }
                              : ControlValue { 0.7f };
        // The warp is set per call on a group already prepared, so a change of warp between calls
        // is part of what is tested.
        group.positionWarp = call.warp;
        std::vector<float> out (call.length);
        group.process (out.data(), call.length, lane, params);
        return out;
    };

    MultitimbralOscillator shared (morphMembers, true);
    // Prepared for as many lanes as calls, so call k can use lane k.
    shared.prepare (static_cast<int32_t> (calls.size()), sampleRate);

    for (size_t k = 0; k < calls.size(); ++k)
    {
        SCOPED_TRACE (testing::Message() << "call " << k);
        MultitimbralOscillator alone (morphMembers, true);
        alone.prepare (static_cast<int32_t> (calls.size()), sampleRate);
        // A new group per call renders the same lane alone as the reference for the shared group.
        EXPECT_EQ (render (shared, calls[k], k), render (alone, calls[k], k));
    }
}

TEST (OscillatorGroupTest, LanesDrawnTogetherPlayAsDrawnOneAtATime)
{
    // Three lanes in one call (a moving frequency, one that holds, a constant one; channels 1, 3 and
    // 5) must give each lane what a group calling them one after another gives, bit for bit, over
    // blocks that carry the phases and the noise sequence on: with a moving and a constant shape, a
    // noise member drawn and left out, member gains that hold, move and are absent, a phase-bend
    // member (whose lanes are drawn one at a time), and a morph plain, warped and only advanced; in
    // blocks whose lanes fill whole groups of eight samples and blocks whose lanes do not.
    constexpr uint64_t lanes = 3;
    // With stride 2 the three lanes land on channels 1, 3 and 5, leaving 0, 2 and 4 unused.
    constexpr uint64_t firstChannel = 1;
    constexpr uint64_t channelStride = 2;
    const std::vector<OscillatorMemberKind> withBend { { Waveform::saw, ShapeMode::none },
                                                       { Waveform::sine, ShapeMode::phaseBend } };

    struct Case
    {
        const char* name;
        const std::vector<OscillatorMemberKind>* kinds;
        bool morph;
        bool movingShape;
        bool atGains; // the bank's members at their gains, the last held at the silent gain
        bool warp;
        bool advanceOnly;
    };
    const std::array cases { Case { "bank, moving shape", &voiceMembers, false, true, false, false, false },
                             Case { "bank at gains, noise left out", &voiceMembers, false, false, true, false, false },
                             Case { "bank with a phase bend", &withBend, false, true, false, false, false },
                             Case { "morph, moving shape", &morphMembers, true, true, false, false, false },
                             Case { "morph, warped", &morphMembers, true, false, false, true, false },
                             Case { "morph with noise, advanced", &voiceMembers, true, false, false, false, true } };

    const Inputs inputs;
    const std::vector<float> held (blockLength, 523.25f);
    std::vector<float> shapes (blockLength);
    std::vector<float> positions (blockLength);
    std::vector<float> silent (blockLength, -90.0f);
    for (size_t i = 0; i < blockLength; ++i)
    {
        const float t = static_cast<float> (i) / static_cast<float> (blockLength);
        shapes[i] = 0.2f + 0.6f * t;
        positions[i] = 0.4f + 0.5f * t;
    }

    // The fourth field marks the 523.25 Hz lane's frequency as holding; the third lane is a
    // constant 261.6 Hz.
    const std::array<ControlValue, lanes> frequencies { ControlValue { 0.0f, inputs.frequencies.data(), true },
                                                        ControlValue { 0.0f, held.data(), true, true },
                                                        ControlValue { 261.6f } };
    std::vector<float> heldGain (blockLength, -6.0f);
    std::vector<float> movingGain (blockLength);
    for (size_t i = 0; i < blockLength; ++i)
        movingGain[i] = -12.0f * static_cast<float> (i) / static_cast<float> (blockLength);
    // The saw has no gain buffer. The last, the noise member in voiceMembers, sits at −90 dB, the
    // silent gain set below.
    std::array<float*, 4> gains { heldGain.data(), nullptr, movingGain.data(), silent.data() };
    // Only the first gain is flagged as holding, and its buffer is indeed constant at −6 dB.
    const std::array<bool, 4> gainsHold { true, false, false, false };
    // Compares bit patterns rather than float values, so a −0 against +0 or a NaN mismatch still
    // fails.
    const auto bitsOf = [] (const std::vector<float>& samples)
    {
        std::vector<uint32_t> bits (samples.size());
        std::memcpy (bits.data(), samples.data(), samples.size() * sizeof (float));
        return bits;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QuorinDSP::OscillatorBankParameters bankParams;
        bankParams.shape = c.movingShape ? ControlValue { 0.0f, shapes.data(), true } : ControlValue { 0.3f };
        bankParams.memberGains = c.atGains ? gains.data() : nullptr;
        bankParams.memberGainsHold = gainsHold.data();
        bankParams.silentGainDb = -90.0f;
        QuorinDSP::MultitimbralOscillatorParameters morphParams;
        morphParams.shape = bankParams.shape;
        morphParams.position = { 0.0f, positions.data(), true };

        OscillatorBank bankTogether (*c.kinds);
        OscillatorBank bankAlone (*c.kinds);
        MultitimbralOscillator morphTogether (*c.kinds, true);
        MultitimbralOscillator morphAlone (*c.kinds, true);
        morphTogether.positionWarp = c.warp;
        morphAlone.positionWarp = c.warp;
        // Six lanes cover channels 0 … 5, so channel 5, the last drawn lane, is in range.
        for (ProcessBlock* group :
             std::initializer_list<ProcessBlock*> { &bankTogether, &bankAlone, &morphTogether, &morphAlone })
            group->prepare (6, sampleRate);

        // A lane of its own first (channel 0, which the three lanes do not use): the morph finds its
        // weights for the same positions in a call of one lane, and must still weight all three.
        std::vector<float> single (blockLength);
        morphParams.frequency = frequencies[0];
        if (c.morph && ! c.advanceOnly)
            morphTogether.process (single.data(), blockLength, 0, morphParams);

        // 256 samples fill whole groups of eight; 253 and 13 leave a remainder.
        constexpr std::array<uint64_t, 3> blockLengths { blockLength, blockLength - 3, 13 };
        for (int block = 0; block < 3; ++block)
        {
            // The last block draws what the advanced blocks before it moved on.
            const bool advance = c.advanceOnly && block < 2;
            const uint64_t n = blockLengths[static_cast<size_t> (block)];
            // Lanes are packed one after another, lane k at offset k·n, the layout the loop below
            // writes for alone.
            std::vector<float> together (lanes * n);
            std::vector<float> alone (lanes * n);
            const QuorinDSP::OscillatorLanes drawn { frequencies.data(), lanes, firstChannel, channelStride };

            if (! c.morph)
                bankTogether.processLanes (together.data(), n, drawn, bankParams);
            else if (advance)
                morphTogether.advanceLanes (n, drawn, morphParams);
            else
                morphTogether.processLanes (together.data(), n, drawn, morphParams);

            for (uint64_t k = 0; k < lanes; ++k)
            {
                float* out = alone.data() + k * n;
                // Each lane alone is given that lane's own frequency control, as the lanes struct
                // gives it when drawn together.
                bankParams.frequency = frequencies[k];
                morphParams.frequency = frequencies[k];

                if (! c.morph)
                    bankAlone.process (out, n, drawn.channel (k), bankParams);
                else if (advance)
                    morphAlone.advance (n, drawn.channel (k), morphParams);
                else
                    morphAlone.process (out, n, drawn.channel (k), morphParams);
            }

            // Compared after every block, so a difference in the state carried between blocks
            // shows in the next one.
            ASSERT_EQ (bitsOf (together), bitsOf (alone)) << "block " << block;
        }
    }
}

// The rows found for frequencies that hold are kept for the next call: a group given held frequencies
// flagged as holding must play each call as one that is told nothing and finds every row afresh.
TEST (OscillatorGroupTest, RowsKeptForHeldFrequenciesFollowEveryChange)
{
    struct Call
    {
        std::array<float, 3> hz;
        uint64_t lanes;
        uint64_t length;
    };
    // Calls keep, change one lane's frequency, shorten the call, draw fewer lanes and then all
    // three again. After each step the kept rows must still match.
    constexpr std::array calls {
        Call { { 440.0f, 440.0f, 440.0f }, 3, 64 },  Call { { 440.0f, 440.0f, 440.0f }, 3, 64 },
        Call { { 440.0f, 5000.0f, 440.0f }, 3, 64 }, Call { { 440.0f, 5000.0f, 440.0f }, 3, 32 },
        Call { { 440.0f, 5000.0f, 440.0f }, 2, 32 }, Call { { 100.0f, 5000.0f, 440.0f }, 1, 32 },
        Call { { 100.0f, 5000.0f, 30.0f }, 3, 32 }
    };
    const std::vector<OscillatorMemberKind> readers { { Waveform::saw, ShapeMode::none },
                                                      { Waveform::square, ShapeMode::pulseWidth } };
    OscillatorBank flagged (readers);
    OscillatorBank scanned (readers);
    flagged.prepare (3, sampleRate);
    scanned.prepare (3, sampleRate);
    QuorinDSP::OscillatorBankParameters params;
    params.shape = { 0.3f };

    for (size_t c = 0; c < calls.size(); ++c)
    {
        SCOPED_TRACE (c);
        const Call& call = calls[c];
        std::array<std::vector<float>, 3> hz;
        std::array<ControlValue, 3> told;
        std::array<ControlValue, 3> untold;
        for (size_t k = 0; k < 3; ++k)
        {
            hz[k].assign (call.length, call.hz[k]);
            // told flags each frequency as holding, so flagged may reuse rows. untold leaves the
            // flag false, so scanned finds every row afresh.
            told[k] = { 0.0f, hz[k].data(), true, true };
            untold[k] = { 0.0f, hz[k].data(), true, false };
        }

        std::vector<float> fromFlagged (call.lanes * call.length);
        std::vector<float> fromScanned (call.lanes * call.length);
        // Lanes from channel 0 with stride 1, so the first call.lanes channels of the three
        // prepared are drawn.
        flagged.processLanes (fromFlagged.data(), call.length, { told.data(), call.lanes, 0, 1 }, params);
        scanned.processLanes (fromScanned.data(), call.length, { untold.data(), call.lanes, 0, 1 }, params);
        // memcmp compares the outputs byte for byte, so the two banks must agree on every bit.
        ASSERT_EQ (0, std::memcmp (fromFlagged.data(), fromScanned.data(), fromFlagged.size() * sizeof (float)));
    }
}
