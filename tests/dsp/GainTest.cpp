#include "dsp/Gain.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// e^x in single precision against 10^(dB/20) in double.
constexpr float relativeTolerance = 2.0e-6f;

std::vector<float> ramp (size_t length)
{
    std::vector<float> samples (length);

    for (size_t i = 0; i < length; ++i)
        samples[i] = -1.0f + 2.0f * static_cast<float> (i) / static_cast<float> (length);

    return samples;
}
} // namespace

TEST (GainTest, DecibelsScaleConstantAndPerSample)
{
    // The instrument's gains reach from −90 dB (member levels) to +36 dB (drive).
    struct Case
    {
        float gainDb;
        double factor;
    };
    constexpr std::array<Case, 6> cases { {
        { 0.0f, 1.0 },
        { -6.0206f, 0.5 },
        { 20.0f, 10.0 },
        { -90.0f, 3.1622776601683795e-5 },
        { 36.0f, 63.095734448019336 },
        { -60.0f, 1.0e-3 },
    } };

    for (const auto& c : cases)
    {
        for (bool modulated : { false, true })
        {
            SCOPED_TRACE (testing::Message() << c.gainDb << " dB" << (modulated ? ", per sample" : ""));
            std::vector<float> gains (256, c.gainDb);
            GainParameters params;
            params.gain = { c.gainDb, modulated ? gains.data() : nullptr, modulated };

            Gain gain;
            const auto input = ramp (256);
            auto samples = input;
            gain.process (samples.data(), samples.size(), params);

            for (size_t i = 0; i < samples.size(); ++i)
            {
                const double expected = static_cast<double> (input[i]) * c.factor;
                ASSERT_NEAR (samples[i], expected, std::fabs (expected) * relativeTolerance + 1.0e-12)
                    << "sample " << i;
            }
        }
    }
}

TEST (GainTest, PerSampleGainChangesEverySample)
{
    std::vector<float> gains { 0.0f, -20.0f, 6.0206f, -6.0206f };
    std::vector<float> samples (4, 1.0f);
    GainParameters params;
    params.gain = { 0.0f, gains.data(), true };

    Gain gain;
    gain.process (samples.data(), samples.size(), params);

    EXPECT_NEAR (samples[0], 1.0f, relativeTolerance);
    EXPECT_NEAR (samples[1], 0.1f, 0.1f * relativeTolerance);
    EXPECT_NEAR (samples[2], 2.0f, 2.0f * relativeTolerance);
    EXPECT_NEAR (samples[3], 0.5f, 0.5f * relativeTolerance);
}

TEST (GainTest, HeldGainsMatchAFreshGainEveryCall)
{
    // A gain that holds over a call keeps its factor for the next call with the same gain; every
    // call must still scale as a gain that has seen nothing before. Both zeros, a repeat after
    // another gain, a NaN and a per-sample call in between.
    const std::vector<std::vector<float>> calls {
        std::vector<float> (64, -6.0f),
        std::vector<float> (64, -6.0f),
        std::vector<float> (64, -20.0f),
        std::vector<float> (64, -6.0f),
        std::vector<float> (64, 0.0f),
        std::vector<float> (64, -0.0f),
        ramp (64),
        std::vector<float> (64, -0.0f),
        std::vector<float> (64, std::nanf ("")),
        std::vector<float> (64, 36.0f),
        std::vector<float> (64, 36.0f),
    };
    const auto input = ramp (64);

    Gain kept;
    Gain keptForFactors;
    for (size_t k = 0; k < calls.size(); ++k)
    {
        SCOPED_TRACE (testing::Message() << "call " << k);
        GainParameters params;
        params.gain = { 0.0f, calls[k].data(), true };

        auto samples = input;
        kept.process (samples.data(), samples.size(), params);

        Gain fresh;
        auto expected = input;
        fresh.process (expected.data(), expected.size(), params);

        for (size_t i = 0; i < samples.size(); ++i)
            ASSERT_EQ (std::memcmp (&samples[i], &expected[i], sizeof (float)), 0) << "sample " << i;

        // The factors for an owner's own pass, told when the call holds, scale alike.
        params.gain.holds =
            std::all_of (calls[k].begin(), calls[k].end(),
                         [&] (const float& x) { return std::memcmp (&x, calls[k].data(), sizeof (float)) == 0; });
        float factor = 0.0f;
        const float* factors = keptForFactors.factorsFor (params, input.size(), factor);
        for (size_t i = 0; i < input.size(); ++i)
        {
            const float scaled = input[i] * (factors != nullptr ? factors[i] : factor);
            ASSERT_EQ (std::memcmp (&scaled, &expected[i], sizeof (float)), 0) << "factor of sample " << i;
        }
    }
}

TEST (GainTest, AddToGivesProcessThenAnAddition)
{
    // Adding a source at a gain must give what scaling a copy and adding it gives, bit for bit,
    // for a constant gain, a buffer that holds one gain and a buffer that changes every sample,
    // with and without a further scale (a mix level) between the two; the source is left as it was.
    const auto held = std::vector<float> (67, -7.5f);
    auto varying = ramp (67);
    for (auto& g : varying)
        g *= 30.0f;

    struct Case
    {
        const char* name;
        ControlValue gain;
    };
    const std::array cases { Case { "constant", ControlValue { -7.5f } },
                             Case { "held", ControlValue { 0.0f, held.data(), true } },
                             Case { "varying", ControlValue { 0.0f, varying.data(), true } } };

    const auto source = ramp (67);
    std::vector<float> sum (67);
    for (size_t i = 0; i < sum.size(); ++i)
        sum[i] = 0.3f - 0.7f * source[i] * source[i];

    for (const auto& c : cases)
    {
        // No scale, then a scale of 1 and of a unison level.
        for (const float scale : { 0.0f, 1.0f, 0.595662f })
        {
            SCOPED_TRACE (c.name);
            SCOPED_TRACE (scale);
            GainParameters params;
            params.gain = c.gain;

            Gain scaling;
            auto scaled = source;
            scaling.process (scaled.data(), scaled.size(), params);
            auto expected = scaled;
            for (size_t i = 0; i < expected.size(); ++i)
                expected[i] = scale == 0.0f ? sum[i] + scaled[i] : scaled[i] * scale + sum[i];

            Gain adding;
            auto actual = sum;
            const auto src = source;
            if (scale == 0.0f)
                adding.addTo (src.data(), actual.data(), actual.size(), params);
            else
                adding.addTo (src.data(), actual.data(), actual.size(), params, scale);

            EXPECT_EQ (src, source);
            for (size_t i = 0; i < actual.size(); ++i)
                ASSERT_EQ (std::memcmp (&actual[i], &expected[i], sizeof (float)), 0) << "sample " << i;

            if (scale == 0.0f)
                continue;

            // Two sources added at factors found once give two such additions in turn.
            float factor = 0.0f;
            const float* const factors = adding.factorsFor (params, src.size(), factor);
            auto twice = sum;
            for (int lane = 0; lane < 2; ++lane)
                Gain::addTo (src.data(), twice.data(), twice.size(), factors, factor, scale);
            for (size_t i = 0; i < twice.size(); ++i)
            {
                const float again = scaled[i] * scale + expected[i];
                ASSERT_EQ (std::memcmp (&twice[i], &again, sizeof (float)), 0) << "twice, sample " << i;
            }

            // Two sources one after another, as lanes of one call, give the bits of a call for each in turn.
            auto lanes = src;
            lanes.insert (lanes.end(), sum.begin(), sum.end());
            auto inTurn = sum;
            Gain::addTo (src.data(), inTurn.data(), inTurn.size(), factors, factor, scale);
            Gain::addTo (sum.data(), inTurn.data(), inTurn.size(), factors, factor, scale);
            auto joined = sum;
            Gain::addTo (lanes.data(), joined.data(), joined.size(), factors, factor, scale, 2);
            ASSERT_EQ (std::memcmp (joined.data(), inTurn.data(), inTurn.size() * sizeof (float)), 0);
        }
    }
}

TEST (GainTest, ProcessAllocatesNothing)
{
    Gain gain;
    std::vector<float> gains (maxBlockSamples, -3.0f);
    std::vector<float> samples (maxBlockSamples, 0.5f);
    GainParameters params;
    params.gain = { 0.0f, gains.data(), true };

    vantrel::test::AllocationCounter counter;
    gain.process (samples.data(), samples.size(), params);
    params.gain = { -3.0f, nullptr, false };
    gain.process (samples.data(), samples.size(), params);
    EXPECT_EQ (counter.count(), 0u);
}
