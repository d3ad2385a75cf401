/*
 * Checks the waveshaper's curves against closed-form values, then checks how its per-sample
 * controls, input offset, add-on sine, DC blocker, reset and block splitting affect the output.
 * Controls are built as either a constant value or a pointer into a caller-owned sample vector.
 * shapeInCalls feeds a buffer to process in chunks and moves each modulated pointer forward by the
 * chunk's start, so control samples stay lined up with audio samples. shapeOne shapes a single
 * sample with a fresh shaper and a constant drive; the modulated tests compare against it sample
 * by sample.
 */
#include "dsp/Waveshaper.h"

#include "support/AllocationCounter.h"
#include "support/SampleChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace
{
// Used for the sine-curve expectations and to generate the DC blocker's 1 kHz test tone.
constexpr double pi = 3.141592653589793;

// Single-precision evaluation of a curve: a few roundings and one library function.
constexpr double curveTolerance = 1.0e-5;

// Sets only the value and leaves every other field of the control at its default, so process sees
// a constant.
ControlValue constant (float value)
{
    ControlValue control;
    control.value = value;
    return control;
}

// Stores a pointer to the vector's data without copying, so the vector must outlive every process
// call that reads this control.
ControlValue modulated (const std::vector<float>& samples)
{
    ControlValue control;
    control.samples = samples.data();
    control.isModulated = true;
    return control;
}

// Only drive is set here, so the add-on and offset controls keep their defaults.
WaveshaperParameters withDrive (float drive)
{
    WaveshaperParameters params;
    params.drive = constant (drive);
    return params;
}

/** Shapes the buffer in calls of at most callLength samples; modulated controls follow the call. */
void shapeInCalls (Waveshaper& shaper, std::vector<float>& samples, const WaveshaperParameters& params,
                   uint64_t callLength = maxBlockSamples, uint64_t channel = 0)
{
    // Takes the control by value, so the caller's parameters are never changed, and a constant
    // control comes back unchanged.
    const auto offsetBy = [] (ControlValue control, size_t start)
    {
        if (control.isModulated)
            control.samples += start;
        return control;
    };

    // With 10 samples and a call length of 4, this makes calls at starts 0, 4 and 8, with lengths
    // 4, 4 and 2.
    for (size_t start = 0; start < samples.size(); start += callLength)
    {
        // Copying the whole struct carries any fields other than the four controls into each call
        // unchanged.
        WaveshaperParameters call = params;
        call.drive = offsetBy (params.drive, start);
        call.addOnLevel = offsetBy (params.addOnLevel, start);
        call.addOnFrequency = offsetBy (params.addOnFrequency, start);
        call.inputOffset = offsetBy (params.inputOffset, start);

        // Trims the last call to the samples that remain, so it never reads past the buffer or the
        // control vectors.
        const auto length = std::min<uint64_t> (callLength, samples.size() - start);
        shaper.process (samples.data() + start, length, channel, call);
    }
}

// A new shaper for every sample means no filter or phase state carries over between reference
// values; it is never prepared.
float shapeOne (int32_t type, float drive, bool positiveAmount, float input)
{
    Waveshaper shaper;
    shaper.type = type;
    shaper.positiveAmount = positiveAmount;
    std::vector<float> sample { input };
    shapeInCalls (shaper, sample, withDrive (drive));
    return sample[0];
}

// Both ends are included: a length of 5 from 0 to 1 gives 0, 0.25, 0.5, 0.75 and 1. A length of 1
// divides 0 by 0, so callers pass at least 2.
std::vector<float> linearRamp (size_t length, float from, float to)
{
    std::vector<float> values (length);
    for (size_t i = 0; i < length; ++i)
        values[i] = from + (to - from) * static_cast<float> (i) / static_cast<float> (length - 1);
    return values;
}

// One analytic check, with the expected value kept in double so the only error comes from the
// shaper's single-precision arithmetic.
struct CurvePoint
{
    const char* what;
    int32_t type;
    float drive;
    bool positiveAmount;
    float input;
    double expected;
};

// Lets SCOPED_TRACE print which point failed, along with its type, drive and input.
std::ostream& operator<< (std::ostream& os, const CurvePoint& p)
{
    return os << p.what << ": type " << p.type << ", drive " << p.drive << ", input " << p.input;
}
} // namespace

// Each expectation is the curve's formula worked by hand. The cubic gives 1.5·0.5 − 0.5·0.125 =
// 0.6875. For tanh and exponential, the input is scaled by 0.5 at drive 0 and by 10.5 at drive 1,
// so 0.1 becomes 1.05 and 0.2 becomes 2.1. The sine curve maps 0.5 to sin(π/4) and maps 2 to
// sin(π) = 0 without limiting. The power curve at drive 1 takes 0.0625 to 0.5, a fourth root.
TEST (WaveshaperTest, CurvesMapAnalyticPoints)
{
    // An input of cos θ makes the expected Chebyshev outputs exact cosines, with no polynomial to
    // expand in the test.
    const double chebyshevAngle = 0.3; // T_n(cos θ) = cos(nθ)
    const auto onCircle = static_cast<float> (std::cos (chebyshevAngle));
    // At an input of 1 (0 dB) with a 6 dB knee, the limiter is expected to reduce the gain by 1.5
    // dB, a gain of about 0.841.
    const double kneeGainAt0dB = std::pow (10.0, -1.5 / 20.0); // −(0 + 6)² / 24 dB

    const std::vector<CurvePoint> points {
        { "clip above", Waveshaper::hardClip, 0.0f, false, 1.7f, 1.0 },
        { "clip below", Waveshaper::hardClip, 0.0f, false, -3.0f, -1.0 },
        { "clip passes", Waveshaper::hardClip, 0.0f, false, 0.3f, 0.3 },
        { "cubic at full scale", Waveshaper::cubicSoftClip, 0.0f, false, 1.0f, 1.0 },
        { "cubic at half", Waveshaper::cubicSoftClip, 0.0f, false, 0.5f, 0.6875 },
        { "cubic limits first", Waveshaper::cubicSoftClip, 0.0f, false, -2.0f, -1.0 },
        { "tanh normalised", Waveshaper::tanhCurve, 0.0f, false, 1.0f, 1.0 },
        { "tanh soft", Waveshaper::tanhCurve, 0.0f, false, 0.5f, std::tanh (0.25) / std::tanh (0.5) },
        { "tanh hard", Waveshaper::tanhCurve, 1.0f, false, 0.1f, std::tanh (1.05) / std::tanh (10.5) },
        { "exponential rising", Waveshaper::exponentialCurve, 0.0f, false, 1.0f, 1.0 - std::exp (-0.5) },
        { "exponential falling", Waveshaper::exponentialCurve, 0.0f, false, -1.0f, std::exp (-0.5) - 1.0 },
        { "exponential driven", Waveshaper::exponentialCurve, 1.0f, false, 0.2f, 1.0 - std::exp (-2.1) },
        { "sine", Waveshaper::sineCurve, 0.0f, false, 0.5f, std::sin (pi / 4.0) },
        { "sine is not limited", Waveshaper::sineCurve, 0.0f, false, 2.0f, 0.0 },
        { "T2", Waveshaper::chebyshev2, 0.0f, false, onCircle, std::cos (2.0 * chebyshevAngle) },
        { "T2 at 0", Waveshaper::chebyshev2, 0.0f, false, 0.0f, -1.0 },
        { "T3", Waveshaper::chebyshev3, 0.0f, false, onCircle, std::cos (3.0 * chebyshevAngle) },
        { "T3 limited", Waveshaper::chebyshev3, 0.0f, false, -2.0f, -1.0 },
        { "T4", Waveshaper::chebyshev4, 0.0f, false, onCircle, std::cos (4.0 * chebyshevAngle) },
        { "T5", Waveshaper::chebyshev5, 0.0f, false, onCircle, std::cos (5.0 * chebyshevAngle) },
        { "bend keeps 0", Waveshaper::phaseBend, 0.5f, true, 0.0f, 0.0 },
        { "bend positive", Waveshaper::phaseBend, 0.5f, true, 0.5f, 0.5 * 0.51 / (1.49 - 0.49) },
        { "bend keeps 1", Waveshaper::phaseBend, 0.5f, true, 1.0f, 1.0 },
        { "bend negative", Waveshaper::phaseBend, 0.5f, false, 0.5f, 0.5 * 1.49 / (0.51 + 0.49) },
        { "bend keeps -1", Waveshaper::phaseBend, 1.0f, true, -1.0f, -1.0 },
        { "bend passes beyond full scale", Waveshaper::phaseBend, 1.0f, true, 2.0f, 2.0 },
        { "bend passes beyond full scale, negative", Waveshaper::phaseBend, 1.0f, false, -1.5f, -1.5 },
        { "power root", Waveshaper::powerCurve, 1.0f, false, 0.0625f, 0.5 },
        { "power keeps sign", Waveshaper::powerCurve, 1.0f, false, -0.0625f, -0.5 },
        { "power keeps 0", Waveshaper::powerCurve, 1.0f, false, 0.0f, 0.0 },
        { "power identity", Waveshaper::powerCurve, 0.0f, false, 0.3f, 0.3 },
        { "arctangent undriven", Waveshaper::arctangentCurve, 0.0f, false, 0.5f, std::atan (0.5) / std::atan (1.0) },
        { "arctangent undriven full scale", Waveshaper::arctangentCurve, 0.0f, false, -1.0f, -1.0 },
        { "arctangent driven full scale", Waveshaper::arctangentCurve, 1.0f, false, 1.0f,
          (1.0 / 1.1) * (1.0 - 0.15 * (1.0 + std::atan (3.0) / std::atan (2.0))) },
        { "arctangent bump peak", Waveshaper::arctangentCurve, 1.0f, false, 1.0f / 6.0f,
          std::atan (7.0 / 6.0) / (1.1 * std::atan (7.0)) *
                  (1.0 - 0.15 * (1.0 + std::atan (4.0 / 3.0) / std::atan (2.0))) +
              0.52 },
        { "knee below", Waveshaper::softKneeLimiter, 6.0f, false, 0.5f, 0.5 },
        { "knee above", Waveshaper::softKneeLimiter, 6.0f, false, 2.0f, 1.0 },
        { "knee above, negative", Waveshaper::softKneeLimiter, 6.0f, false, -2.0f, -1.0 },
        { "knee middle", Waveshaper::softKneeLimiter, 6.0f, false, 1.0f, kneeGainAt0dB },
        { "hard knee below", Waveshaper::softKneeLimiter, 0.0f, false, 0.5f, 0.5 },
        { "hard knee above", Waveshaper::softKneeLimiter, 0.0f, false, 3.0f, 1.0 },
        { "no curve", Waveshaper::noCurve, 1.0f, false, 5.0f, 5.0 },
        { "negative type: no curve", -1, 1.0f, false, 5.0f, 5.0 },
    };

    // The phase bend at drive 0.5 gives 0.5·0.51/1.0 = 0.255 for a positive amount and 0.745 for a
    // negative one, mirrored about the diagonal.
    for (const auto& p : points)
    {
        SCOPED_TRACE (p);
        // The tolerance allows for float rounding plus one library call per curve, as set out by
        // curveTolerance.
        EXPECT_NEAR (shapeOne (p.type, p.drive, p.positiveAmount, p.input), p.expected, curveTolerance);
    }
}

// Every curve that reads the drive per sample must give, sample for sample, what a constant drive
// of that sample's value gives.
TEST (WaveshaperTest, ModulatedDriveMatchesConstantDriveAtEverySample)
{
    // The input runs past ±1, so the limiting branches of each curve are reached as well as the
    // inner region.
    constexpr size_t length = 256;
    const auto input = linearRamp (length, -1.2f, 1.2f);

    // Only curves whose output depends on drive are listed; a drive-independent curve would pass
    // trivially.
    for (const int32_t type : { Waveshaper::tanhCurve, Waveshaper::exponentialCurve, Waveshaper::phaseBend,
                                Waveshaper::powerCurve, Waveshaper::arctangentCurve, Waveshaper::softKneeLimiter })
    {
        SCOPED_TRACE (type);
        // The limiter's drive is a knee width in dB, so its ramp goes to 12 while the other
        // curves' drives go from 0 to 1.
        const float topDrive = type == Waveshaper::softKneeLimiter ? 12.0f : 1.0f;
        const auto drive = linearRamp (length, 0.0f, topDrive);

        Waveshaper shaper;
        shaper.type = type;
        shaper.positiveAmount = true;
        auto samples = input;
        WaveshaperParameters params;
        params.drive = modulated (drive);
        shapeInCalls (shaper, samples, params);

        for (size_t i = 0; i < length; ++i)
            ASSERT_NEAR (samples[i], shapeOne (type, drive[i], true, input[i]), curveTolerance) << "sample " << i;
    }
}

TEST (WaveshaperTest, PhaseBendAtZeroDriveLeavesSamplesUntouched)
{
    // The inputs include values beyond full scale and an exact 0, so a bypass that still applied
    // the curve or clamped the input would be visible.
    const std::vector<float> input { -1.5f, -0.3f, 0.0f, 0.37f, 1.0f, 1.5f };
    const std::vector<float> zeroDrive (input.size(), 0.0f);

    // A zero drive must be a bypass whether it arrives as a constant or as a buffer of zeros.
    for (const bool isModulated : { false, true })
    {
        SCOPED_TRACE (isModulated ? "modulated" : "constant");
        Waveshaper shaper;
        shaper.type = Waveshaper::phaseBend;
        shaper.positiveAmount = true;
        auto samples = input;
        WaveshaperParameters params;
        params.drive = isModulated ? modulated (zeroDrive) : constant (0.0f);
        shapeInCalls (shaper, samples, params);
        EXPECT_TRUE (vantrel::test::sameSamples (samples, input));
    }

    // A drive that starts at 0 but moves is applied: only a block of zeros is skipped.
    Waveshaper shaper;
    shaper.type = Waveshaper::phaseBend;
    shaper.positiveAmount = true;
    // The first sample has drive 0 and must come back exactly; the second has drive 0.5 and must
    // give the 0.255 of the constant-drive point.
    std::vector<float> samples { 0.5f, 0.5f };
    const std::vector<float> drive { 0.0f, 0.5f };
    WaveshaperParameters params;
    params.drive = modulated (drive);
    shapeInCalls (shaper, samples, params);
    EXPECT_EQ (samples[0], 0.5f);
    EXPECT_NEAR (samples[1], 0.255, curveTolerance);
}

// On a phase 0 … 1 the bend keeps both ends, rises monotonically, and with a positive amount
// advances slowly at first (below the diagonal), with a negative one quickly (above it).
TEST (WaveshaperTest, PhaseBendKeepsAPhaseRampMonotonicWithinItsEnds)
{
    // A phase ramp from 0 to 1, so the ends are the points the bend must keep fixed.
    const auto phase = linearRamp (512, 0.0f, 1.0f);

    for (const float drive : { 0.25f, 1.0f })
        for (const bool positiveAmount : { true, false })
        {
            SCOPED_TRACE (testing::Message() << "drive " << drive << (positiveAmount ? " positive" : " negative"));
            Waveshaper shaper;
            shaper.type = Waveshaper::phaseBend;
            shaper.positiveAmount = positiveAmount;
            auto bent = phase;
            shapeInCalls (shaper, bent, withDrive (drive));

            // Phase 0 must map to exactly 0, while the top only needs to be close to 1 because of
            // float evaluation.
            EXPECT_EQ (bent.front(), 0.0f);
            EXPECT_NEAR (bent.back(), 1.0, curveTolerance);

            // Only interior samples are compared with the diagonal; at the ends the bent and
            // straight ramps coincide.
            for (size_t i = 1; i + 1 < phase.size(); ++i)
            {
                ASSERT_GT (bent[i], bent[i - 1]) << "sample " << i;
                if (positiveAmount)
                    ASSERT_LT (bent[i], phase[i]) << "sample " << i;
                else
                    ASSERT_GT (bent[i], phase[i]) << "sample " << i;
            }
        }
}

TEST (WaveshaperTest, InputOffsetShiftsSamplesBeforeTheCurve)
{
    {
        SCOPED_TRACE ("constant offset");
        Waveshaper shaper;
        shaper.type = Waveshaper::hardClip;
        std::vector<float> samples { 0.7f, 0.2f, -0.2f };
        auto params = withDrive (0.0f);
        // An offset of 50 adds 0.5 to each sample before clipping: 0.7 becomes 1.2 and clips to 1,
        // 0.2 becomes 0.7, and −0.2 becomes 0.3.
        params.inputOffset = constant (50.0f);
        shapeInCalls (shaper, samples, params);
        EXPECT_EQ (samples[0], 1.0f); // 1.2 clipped: the offset comes first
        EXPECT_NEAR (samples[1], 0.7, curveTolerance);
        EXPECT_NEAR (samples[2], 0.3, curveTolerance);
    }
    {
        SCOPED_TRACE ("modulated offset");
        Waveshaper shaper;
        shaper.type = Waveshaper::noCurve;
        std::vector<float> samples (3, 0.0f);
        // Per-sample offsets in percent: 0, 50 and −100 move the zero inputs to 0, 0.5 and −1.
        const std::vector<float> offset { 0.0f, 50.0f, -100.0f };
        auto params = withDrive (0.0f);
        params.inputOffset = modulated (offset);
        shapeInCalls (shaper, samples, params);
        EXPECT_NEAR (samples[0], 0.0, curveTolerance);
        EXPECT_NEAR (samples[1], 0.5, curveTolerance);
        EXPECT_NEAR (samples[2], -1.0, curveTolerance);
    }
}

TEST (WaveshaperTest, AddOnAddsAScaledSineOfTheCurveOutput)
{
    // y = 1/6 and F = 0.1 put the add-on's sine at its peak: 5π · 1/6 · 0.6 = π/2.
    constexpr float y = 1.0f / 6.0f;
    const std::vector<float> frequency (1, 0.1f);

    struct AddOnCase
    {
        int32_t type;
        float level;
        double expected;
    };
    // At the sine's peak the add-on contributes 0.3·level, so a level of 0.5 adds 0.15 and a level
    // of 1 adds 0.3.
    constexpr std::array<AddOnCase, 4> cases { {
        { Waveshaper::noCurve, 0.5f, y + 0.3 * 0.5 },
        { Waveshaper::noCurve, 0.0f, y },
        { Waveshaper::powerCurve, 1.0f, y + 0.3 }, // drive 0: the identity, so y is the curve's output
        { Waveshaper::hardClip, 1.0f, y },         // type 0 has no add-on
    } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type << ", level " << c.level);
        Waveshaper shaper;
        shaper.type = c.type;
        // The add-on is switched on for every case, so the hard-clip case checks that the type
        // itself excludes the add-on.
        shaper.addOnEnabled = true;
        const std::vector<float> level (1, c.level);
        std::vector<float> samples { y };
        auto params = withDrive (0.0f);
        params.addOnLevel = modulated (level);
        params.addOnFrequency = modulated (frequency);
        shapeInCalls (shaper, samples, params);
        EXPECT_NEAR (samples[0], c.expected, curveTolerance);
    }
}

class WaveshaperDcBlockerTest : public testing::TestWithParam<double>
{
};

TEST_P (WaveshaperDcBlockerTest, RemovesAConstantAndPassesAudio)
{
    const double sampleRate = GetParam();
    // One second of audio in samples, which also sets how long each test signal is at each rate.
    const auto oneSecond = static_cast<size_t> (sampleRate);

    Waveshaper shaper;
    shaper.type = Waveshaper::noCurve;
    shaper.dcBlockerEnabled = true;
    // Two channels are prepared: the constant is processed on channel 1 and the sine on channel 0,
    // so neither signal inherits the other's filter state.
    shaper.prepare (2, sampleRate);

    std::vector<float> constantInput (oneSecond, 0.5f);
    // The expected residue is below 1e-3 of the 0.5 input step after one second.
    shapeInCalls (shaper, constantInput, withDrive (0.0f), 512, 1);
    EXPECT_LT (std::abs (constantInput.back()), 1.0e-3f); // a 20 Hz high-pass settles in well under 1 s

    // A 1 kHz sine passes at unity gain (the response 50 times above the corner is flat within 0.01 dB).
    constexpr double passbandToleranceDb = 0.01;
    std::vector<float> sine (oneSecond);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = static_cast<float> (std::sin (2.0 * pi * 1000.0 * static_cast<double> (i) / sampleRate));
    shapeInCalls (shaper, sine, withDrive (0.0f), 512, 0);

    float peak = 0.0f;
    // The peak is taken from the second half only, so the filter's start-up transient is left out.
    for (size_t i = sine.size() / 2; i < sine.size(); ++i)
        peak = std::max (peak, std::abs (sine[i]));
    // The peak is converted to dB to compare it with the passband tolerance.
    EXPECT_NEAR (20.0 * std::log10 (peak), 0.0, passbandToleranceDb);
}

INSTANTIATE_TEST_SUITE_P (SampleRates, WaveshaperDcBlockerTest, testing::Values (44100.0, 48000.0, 88200.0, 96000.0));

TEST (WaveshaperTest, ResetMatchesAFreshBlockAndSplitsDoNotChangeTheOutput)
{
    const auto input = linearRamp (2048, -1.0f, 1.0f);
    const auto drive = linearRamp (2048, 0.0f, 1.0f);
    const auto level = linearRamp (2048, 1.0f, 0.0f);
    const std::vector<float> frequency (2048, 0.3f);

    WaveshaperParameters params;
    params.drive = modulated (drive);
    params.addOnLevel = modulated (level);
    params.addOnFrequency = modulated (frequency);
    // A constant offset of 10 moves the input by 0.1, which also gives the DC blocker a constant
    // component to remove.
    params.inputOffset = constant (10.0f);

    const auto makeShaper = []
    {
        auto shaper = std::make_unique<Waveshaper>();
        shaper->type = Waveshaper::arctangentCurve;
        shaper->addOnEnabled = true;
        shaper->dcBlockerEnabled = true;
        shaper->prepare (1, 48000.0);
        return shaper;
    };

    auto fresh = makeShaper();
    auto whole = input;
    // A freshly prepared shaper processing the whole ramp is the reference for both the reset
    // check and the split checks.
    shapeInCalls (*fresh, whole, params);

    auto used = makeShaper();
    auto warmUp = input;
    shapeInCalls (*used, warmUp, params);
    // After a full warm-up that fills the filter and add-on state, reset must bring the shaper
    // back to the state of a fresh one.
    used->reset();
    auto afterReset = input;
    shapeInCalls (*used, afterReset, params);
    EXPECT_TRUE (vantrel::test::sameSamples (afterReset, whole));

    // A call length of 7 does not divide 2048, so the last call holds only 4 samples and a short
    // tail is covered as well.
    for (const uint64_t callLength : { 1u, 7u, 64u, 512u })
    {
        SCOPED_TRACE (callLength);
        auto split = makeShaper();
        auto samples = input;
        shapeInCalls (*split, samples, params, callLength);
        EXPECT_TRUE (vantrel::test::sameSamples (samples, whole));
    }
}

// At the ends of every control's range (drive 0 … 1, the limiter's knee up to 24 dB, offsets of
// ±100 %, add-on level and frequency 0 … 1) and over the full-scale input, every curve stays finite.
TEST (WaveshaperTest, OutputStaysFiniteAtTheEndsOfEveryRange)
{
    constexpr size_t length = 512;
    // The bound is generous; the check is mainly for NaN and infinity at the extremes of each
    // range.
    constexpr float bound = 4.0f; // |x| ≤ 2 after the offset, plus the add-on and the blocker's overshoot
    auto input = linearRamp (length, -1.0f, 1.0f);
    // A 512-point ramp from −1 to 1 never hits 0 exactly, since the middle falls between samples
    // 255 and 256, so one sample is set to 0 to exercise 0 in every curve.
    input[length / 2] = 0.0f;

    // The range of types reaches one past each end, so the behaviour for out-of-range types is
    // covered too.
    for (int32_t type = -1; type <= Waveshaper::noCurve + 1; ++type)
        for (const float drive : { 0.0f, 0.5f, 1.0f, 24.0f })
        {
            // A drive of 24 is only meaningful as the limiter's knee in dB; for the other curves
            // it is outside the range being tested.
            if (drive > 1.0f && type != Waveshaper::softKneeLimiter)
                continue;

            for (const float offset : { -100.0f, 0.0f, 100.0f })
                for (const float addOn : { 0.0f, 1.0f })
                    for (const bool positiveAmount : { false, true })
                    {
                        Waveshaper shaper;
                        shaper.type = type;
                        shaper.positiveAmount = positiveAmount;
                        shaper.addOnEnabled = true;
                        shaper.dcBlockerEnabled = true;
                        const std::vector<float> addOnSamples (length, addOn);
                        const std::vector<float> driveSamples (length, drive);

                        auto samples = input;
                        WaveshaperParameters params;
                        params.drive = modulated (driveSamples);
                        params.addOnLevel = modulated (addOnSamples);
                        // The same buffer feeds both the add-on level and the add-on frequency, so
                        // both sit at 0 or both at 1.
                        params.addOnFrequency = modulated (addOnSamples);
                        params.inputOffset = constant (offset);
                        shapeInCalls (shaper, samples, params);

                        for (size_t i = 0; i < length; ++i)
                            ASSERT_TRUE (std::isfinite (samples[i]) && std::abs (samples[i]) <= bound)
                                << "type " << type << ", drive " << drive << ", offset " << offset << ", add-on "
                                << addOn << ": sample " << i << " is " << samples[i];
                    }
        }
}

TEST (WaveshaperTest, ProcessAllocatesNothing)
{
    // A full-length block at the largest size process is tested with here.
    const auto input = linearRamp (maxBlockSamples, -1.0f, 1.0f);
    const std::vector<float> controls (maxBlockSamples, 0.5f);

    WaveshaperParameters params;
    params.drive = modulated (controls);
    params.addOnLevel = modulated (controls);
    params.addOnFrequency = modulated (controls);
    params.inputOffset = modulated (controls);

    // A second parameter set with a constant drive and offset, so both the constant and the
    // per-sample code paths are counted.
    auto constantControls = params;
    constantControls.drive = constant (0.3f);
    constantControls.inputOffset = constant (-20.0f);

    Waveshaper shaper;
    shaper.addOnEnabled = true;
    shaper.dcBlockerEnabled = true;
    shaper.prepare (2, 48000.0);
    auto samples = input;

    // The counter starts after all vectors and the prepare call are set up, so only allocations
    // made inside process are counted.
    vantrel::test::AllocationCounter counter;
    // Every curve type runs once with modulated controls on channel 1 and once with constant ones
    // on channel 0, reusing the same buffer in place.
    for (int32_t type = 0; type <= Waveshaper::noCurve; ++type)
    {
        shaper.type = type;
        shaper.process (samples.data(), samples.size(), 1, params);
        shaper.process (samples.data(), samples.size(), 0, constantControls);
    }
    EXPECT_EQ (counter.count(), 0u);
}
