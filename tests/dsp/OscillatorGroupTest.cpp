#include "dsp/MultitimbralOscillator.h"
#include "dsp/OscillatorBank.h"
#include "dsp/Phasor.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

using QuorinDSP::MultitimbralOscillator;
using QuorinDSP::Oscillator;
using QuorinDSP::OscillatorBank;
using QuorinDSP::OscillatorMemberSpec;
using Waveform = Oscillator::Waveform;
using ShapeMode = Oscillator::ShapeMode;

namespace
{
constexpr double sampleRate = 44100.0;
constexpr size_t blockLength = 256;

// A weighted sum of up to two members in single precision.
constexpr float mixTolerance = 1.0e-5f;

const std::vector<OscillatorMemberSpec> morphMembers { { Waveform::cosine, ShapeMode::none },
                                                       { Waveform::triangle, ShapeMode::none },
                                                       { Waveform::saw, ShapeMode::none },
                                                       { Waveform::square, ShapeMode::pulseWidth } };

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
        p.frequency = { 0.0f, frequencies.data(), true };
        p.shape = { shape };
        return p;
    }
};

/** Each member rendered alone on the phase a group of the same frequencies would run. */
std::vector<std::vector<float>> renderMembersAlone (const std::vector<OscillatorMemberSpec>& specs, bool bandLimited,
                                                    const Inputs& inputs)
{
    Phasor phasor;
    phasor.prepare (1, sampleRate);
    std::vector<float> phase (blockLength);
    PhasorParameters phasorParams;
    phasorParams.frequency = { 0.0f, inputs.frequencies.data(), true };
    phasor.process (phase.data(), phase.size(), 0, phasorParams);

    auto memberParams = inputs.params<QuorinDSP::OscillatorParameters>();
    memberParams.phaseIsInput = true;

    std::vector<std::vector<float>> outputs;

    for (const auto& spec : specs)
    {
        Oscillator member (spec.waveform, spec.shapeMode, bandLimited);
        member.prepare (1, sampleRate);
        auto out = phase;
        member.process (out.data(), out.size(), 0, memberParams);
        outputs.push_back (out);
    }

    return outputs;
}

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
                const float t = static_cast<float> (i) / static_cast<float> (blockLength - 1);
                position[i] = c.start + (c.end - c.start) * t;

                // The hat weight of each member around 3 × position, limited to the range.
                const float scaled = 3.0f * (position[i] > 0.0f ? std::min (position[i], 1.0f) : 0.0f);

                for (size_t v = 0; v < alone.size(); ++v)
                    expected[i] += std::max (0.0f, 1.0f - std::abs (scaled - static_cast<float> (v))) * alone[v][i];
            }

            MultitimbralOscillator group (morphMembers, bandLimited);
            group.prepare (1, sampleRate);
            auto params = inputs.params<QuorinDSP::MultitimbralOscillatorParameters>();
            params.position = { 0.0f, position.data(), true };

            std::vector<float> out (blockLength, 99.0f);
            group.process (out.data(), out.size(), 0, params);
            EXPECT_TRUE (closeTo (out, expected, mixTolerance));
        }

        // 3 × 1/3 rounds to exactly 1 in single precision: member 1 alone, untouched by member 2.
        MultitimbralOscillator group (morphMembers, bandLimited);
        group.prepare (1, sampleRate);
        const std::vector<float> third (blockLength, 1.0f / 3.0f);
        auto params = inputs.params<QuorinDSP::MultitimbralOscillatorParameters>();
        params.position = { 0.0f, third.data(), true };
        std::vector<float> out (blockLength);
        group.process (out.data(), out.size(), 0, params);
        EXPECT_EQ (out, alone[1]);
    }
}

TEST (MultitimbralOscillatorTest, PositionWarpBendsTheLastMembersShape)
{
    const Inputs inputs;
    MultitimbralOscillator group (morphMembers, true);
    group.positionWarp = true;
    group.prepare (1, sampleRate);

    // At position 1 the warp reaches its top: the last member alone, with its shape at 0.975.
    const std::vector<float> top (blockLength, 1.0f);
    auto params = inputs.params<QuorinDSP::MultitimbralOscillatorParameters>();
    params.position = { 0.0f, top.data(), true };
    std::vector<float> out (blockLength);
    group.process (out.data(), out.size(), 0, params);

    auto warped = inputs;
    warped.shape = 0.975f;
    EXPECT_TRUE (closeTo (out, renderMembersAlone (morphMembers, true, warped)[3], mixTolerance));
}

TEST (OscillatorBankTest, MembersAreMixedAtTheirGains)
{
    const std::vector<OscillatorMemberSpec> specs { { Waveform::triangle, ShapeMode::none },
                                                    { Waveform::saw, ShapeMode::none },
                                                    { Waveform::square, ShapeMode::pulseWidth } };
    const Inputs inputs;
    const auto alone = renderMembersAlone (specs, true, inputs);

    const std::vector<float> zeroDb (blockLength, 0.0f);
    const std::vector<float> halfGain (blockLength, -6.0206f);
    std::vector<float> fade (blockLength);

    for (size_t i = 0; i < blockLength; ++i)
        fade[i] = -20.0f * static_cast<float> (i % 2); // 0 dB and −20 dB on alternate samples

    struct Case
    {
        const char* name;
        std::array<const std::vector<float>*, 3> gains; // all null: no gain buffers at all
        std::array<std::vector<float>, 3> factors;
    };
    const std::vector<float> one (blockLength, 1.0f);
    const std::vector<float> half (blockLength, 0.5f);
    std::vector<float> fadeFactor (blockLength);

    for (size_t i = 0; i < blockLength; ++i)
        fadeFactor[i] = i % 2 == 0 ? 1.0f : 0.1f;

    const std::array cases { Case { "no gains", { nullptr, nullptr, nullptr }, { one, one, one } },
                             Case { "null entry at 0 dB", { &halfGain, nullptr, &fade }, { half, one, fadeFactor } },
                             Case { "0 dB", { &zeroDb, &zeroDb, &zeroDb }, { one, one, one } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OscillatorBank bank (specs);
        bank.prepare (1, sampleRate);

        std::array<float*, 3> gainPointers {};

        for (size_t k = 0; k < 3; ++k)
            gainPointers[k] = c.gains[k] != nullptr ? const_cast<float*> (c.gains[k]->data()) : nullptr;

        auto params = inputs.params<QuorinDSP::OscillatorBankParameters>();
        const bool anyGain = std::any_of (c.gains.begin(), c.gains.end(), [] (auto* g) { return g != nullptr; });
        params.memberGains = anyGain ? gainPointers.data() : nullptr;

        std::vector<float> out (blockLength, 99.0f);
        bank.process (out.data(), out.size(), 0, params);

        std::vector<float> expected (blockLength, 0.0f);

        for (size_t k = 0; k < 3; ++k)
            for (size_t i = 0; i < blockLength; ++i)
                expected[i] += alone[k][i] * c.factors[k][i];

        EXPECT_TRUE (closeTo (out, expected, mixTolerance));
    }
}

TEST (OscillatorBankTest, MembersArePhaseLocked)
{
    const Inputs inputs;
    OscillatorBank pair ({ { Waveform::saw, ShapeMode::none }, { Waveform::saw, ShapeMode::none } });
    OscillatorBank single ({ { Waveform::saw, ShapeMode::none } });
    pair.prepare (2, sampleRate);
    single.prepare (2, sampleRate);

    const auto params = inputs.params<QuorinDSP::OscillatorBankParameters>();
    std::vector<float> twice (blockLength);
    std::vector<float> once (blockLength);

    for (int block = 0; block < 3; ++block)
    {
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
    EXPECT_EQ (twice, lane0);
}

TEST (OscillatorGroupTest, ProcessDoesNotAllocate)
{
    OscillatorBank bank ({ { Waveform::triangle, ShapeMode::none },
                           { Waveform::saw, ShapeMode::none },
                           { Waveform::square, ShapeMode::pulseWidth },
                           { Waveform::noise, ShapeMode::none } });
    MultitimbralOscillator morph (morphMembers, true);
    bank.prepare (14, sampleRate);
    morph.prepare (14, sampleRate);

    std::vector<float> frequencies (maxBlockSamples, 440.0f);
    std::vector<float> ramp (maxBlockSamples);

    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float> (i) / static_cast<float> (ramp.size());

    std::array<float*, 4> gains { ramp.data(), nullptr, ramp.data(), ramp.data() };
    std::vector<float> out (maxBlockSamples);

    QuorinDSP::OscillatorBankParameters bankParams;
    bankParams.frequency = { 0.0f, frequencies.data(), true };
    bankParams.shape = { 0.0f, ramp.data(), true };
    bankParams.memberGains = gains.data();

    QuorinDSP::MultitimbralOscillatorParameters morphParams;
    morphParams.frequency = { 0.0f, frequencies.data(), true };
    morphParams.position = { 0.0f, ramp.data(), true };

    vantrel::test::AllocationCounter counter;
    bank.process (out.data(), out.size(), 13, bankParams);
    morph.process (out.data(), out.size(), 13, morphParams);
    EXPECT_EQ (counter.count(), 0u);
}
