/*
 * Checks the vec buffer functions and the fastmath kernels behind them against double-precision
 * library references, on odd-length buffers, in place and out of place, and at the edges of their
 * ranges. Helpers build evenly spaced inputs and compare them under a mixed relative and absolute
 * tolerance, while a sentinel past the end catches writes beyond the count. Fused operations, the
 * short exponential, tanh's two paths and the one-value shortcuts must match their plain
 * counterparts bit for bit. These comparisons use memcmp, so signed zeros and NaN payloads count.
 * The searches must agree with a left-to-right scan, including its handling of NaN and signed
 * zeros.
 */
#include "dsp/VectorOps.h"
#include "dsp/FastMath.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace
{
// Library functions in single precision against a double reference: a few ulps.
constexpr double relativeTolerance = 1.0e-6;
// Near a zero of sin and cos the relative error of a float argument grows; bound it absolutely.
constexpr double absoluteTolerance = 1.0e-7;

// Stored past the count, it must still be there afterwards, which shows no function wrote beyond
// the length it was given.
constexpr float sentinel = -12345.0f;
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

using UnaryOp = void (*) (const float*, float*, uint64_t);
using BinaryOp = void (*) (const float*, const float*, float*, uint64_t);

// Returns count evenly spaced values with both ends included; low -5, high 5 and count 257 give
// steps of 10 / 256 = 0.0390625, from -5 up to 5.
std::vector<float> spread (float low, float high, size_t count)
{
    std::vector<float> values (count);
    for (size_t i = 0; i < count; ++i)
        values[i] = low + (high - low) * static_cast<float> (i) / static_cast<float> (count - 1);
    return values;
}

// Passes when each sample lies within relativeTolerance of the expected magnitude plus
// absoluteTolerance. The condition is negated so that a NaN result, for which every comparison is
// false, fails. Only expected.size() samples are checked, so actual may carry a trailing sentinel.
testing::AssertionResult closeTo (const std::vector<float>& actual, const std::vector<double>& expected)
{
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const double error = std::abs (static_cast<double> (actual[i]) - expected[i]);
        if (! (error <= relativeTolerance * std::abs (expected[i]) + absoluteTolerance))
            return testing::AssertionFailure() << "sample " << i << ": " << actual[i] << " instead of " << expected[i];
    }
    return testing::AssertionSuccess();
}

// One row of the parameterised suite: the vector function, its double reference and an input range
// kept inside the function's domain (non-negative for sqrt, positive for log and log10).
struct UnaryCase
{
    std::string name;
    UnaryOp op;
    double (*reference) (double);
    float low;
    float high;
};

// Makes gtest print a case by its name rather than by its bytes.
void PrintTo (const UnaryCase& c, std::ostream* os) { *os << c.name; }

class VectorUnaryTest : public testing::TestWithParam<UnaryCase>
{
};

const UnaryCase unaryCases[] = {
    { "abs", vec::abs, [] (double x) { return std::abs (x); }, -5.0f, 5.0f },
    { "square", vec::square, [] (double x) { return x * x; }, -5.0f, 5.0f },
    { "sqrt", vec::sqrt, [] (double x) { return std::sqrt (x); }, 0.0f, 100.0f },
    { "trunc", vec::trunc, [] (double x) { return std::trunc (x); }, -7.5f, 7.5f },
    { "frac", vec::frac, [] (double x) { return x - std::trunc (x); }, -3.3f, 3.3f },
    { "exp", vec::exp, [] (double x) { return std::exp (x); }, -20.0f, 20.0f },
    { "log", vec::log, [] (double x) { return std::log (x); }, 0.001f, 1000.0f },
    { "log10", vec::log10, [] (double x) { return std::log10 (x); }, 0.001f, 1000.0f },
    { "sin", vec::sin, [] (double x) { return std::sin (x); }, -20.0f, 20.0f },
    { "cos", vec::cos, [] (double x) { return std::cos (x); }, -20.0f, 20.0f },
    { "tanh", vec::tanh, [] (double x) { return std::tanh (x); }, -6.0f, 6.0f },
    { "atan", vec::atan, [] (double x) { return std::atan (x); }, -50.0f, 50.0f },
};
} // namespace

TEST_P (VectorUnaryTest, MatchesReferenceInPlaceAndLeavesTailAlone)
{
    const auto& c = GetParam();
    constexpr size_t n = 257; // odd, so vector loops run their scalar tail
    const auto input = spread (c.low, c.high, n);

    std::vector<double> expected (n);
    for (size_t i = 0; i < n; ++i)
        expected[i] = c.reference (static_cast<double> (input[i]));

    // One extra element holding the sentinel sits after the n outputs.
    std::vector<float> out (n + 1, sentinel);
    c.op (input.data(), out.data(), n);
    EXPECT_TRUE (closeTo (out, expected));
    EXPECT_EQ (out[n], sentinel);

    auto inPlace = input;
    // Source and destination alias here; the in-place results must equal the separate-buffer
    // results exactly, not just within tolerance.
    c.op (inPlace.data(), inPlace.data(), n);
    for (size_t i = 0; i < n; ++i)
        EXPECT_EQ (inPlace[i], out[i]) << "sample " << i;
}

// Names each instantiated test after its case, so a failure reads as the function's name.
INSTANTIATE_TEST_SUITE_P (AllUnaryOps, VectorUnaryTest, testing::ValuesIn (unaryCases),
                          [] (const auto& testCase) { return testCase.param.name; });

TEST (VectorOpsTest, AddFracGivesTheBitsOfTheSumThenFrac)
{
    // Sums that land on whole numbers, on −0, beyond 2^23, on NaN and the infinities.
    const std::vector<float> a { 0.75f, -0.25f, -0.0f, 0.5f, 8388607.5f, 1.0e9f, notANumber, infinity, 0.3f, -2.7f };
    // The pairs include 0.75 + 0.25 = 1 (fraction 0), -0 + -0 (sign kept), 8388607.5 + 0.75
    // rounding to 2^23 where every float is whole, NaN + 1, inf + 1 and 0.3 + inf.
    const std::vector<float> b { 0.25f, 0.25f, -0.0f, -1.25f, 0.75f, 0.5f, 1.0f, 1.0f, infinity, 1.0e-8f };

    std::vector<float> expected (a.size());
    std::vector<float> fused (a.size());
    vec::add (a.data(), b.data(), expected.data(), a.size());
    vec::frac (expected.data(), expected.data(), a.size());
    vec::addFrac (a.data(), b.data(), fused.data(), a.size());
    // memcmp rather than ==, so the fused result must match even in the sign of zero and in the
    // NaN bits.
    EXPECT_EQ (0, std::memcmp (fused.data(), expected.data(), a.size() * sizeof (float)));

    // Each constant is run through both the two-step path and the fused one; the -0 constant
    // leaves every sum equal to its input, and the fused path must reproduce that to the bit.
    for (const float k : { 0.25f, 0.5f, -0.0f })
    {
        SCOPED_TRACE (k);
        vec::addConstant (a.data(), k, expected.data(), a.size());
        vec::frac (expected.data(), expected.data(), a.size());
        vec::addConstantFrac (a.data(), k, fused.data(), a.size());
        EXPECT_EQ (0, std::memcmp (fused.data(), expected.data(), a.size() * sizeof (float)));
    }
}

TEST (VectorOpsTest, FracAndTruncGoTowardZero)
{
    struct Case
    {
        float x;
        float truncated;
        float fractional;
    };
    // -0.25 truncates to 0 with fraction -0.25, so both results go toward zero; 8388609 lies above
    // 2^23 where floats are whole, and 4194303.5 lies below 2^22, where it keeps its half.
    constexpr std::array cases { Case { -0.25f, 0.0f, -0.25f },        Case { 1.25f, 1.0f, 0.25f },
                                 Case { -1.75f, -1.0f, -0.75f },       Case { 3.0f, 3.0f, 0.0f },
                                 Case { -1.0e9f, -1.0e9f, 0.0f },      Case { 8388609.0f, 8388609.0f, 0.0f },
                                 Case { 4194303.5f, 4194303.0f, 0.5f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        float out = 0.0f;
        vec::trunc (&c.x, &out, 1);
        EXPECT_EQ (out, c.truncated);
        vec::frac (&c.x, &out, 1);
        EXPECT_EQ (out, c.fractional);
    }

    // trunc must pass NaN and both infinities through unchanged.
    const float special[] = { notANumber, infinity, -infinity };
    float truncated[3] = {};
    vec::trunc (special, truncated, 3);
    EXPECT_TRUE (std::isnan (truncated[0]));
    EXPECT_EQ (truncated[1], infinity);
    EXPECT_EQ (truncated[2], -infinity);
}

TEST (VectorOpsTest, ThresholdsReplaceStrictlyBeyondLevel)
{
    // 1.0 equals the level, so every variant must keep it.
    const float input[] = { -2.0f, 0.5f, 1.0f, 1.5f, 3.0f };
    struct Case
    {
        const char* name;
        std::array<float, 5> expected;
        void (*run) (const float*, float*);
    };
    // below raises values under 1 to 1, and belowWith puts 9 there instead; above caps values over
    // 1 at 1, and aboveWith puts -9 there.
    const Case cases[] = {
        { "below",
          { 1.0f, 1.0f, 1.0f, 1.5f, 3.0f },
          [] (const float* s, float* d) { vec::thresholdBelow (s, 1.0f, d, 5); } },
        { "belowWith",
          { 9.0f, 9.0f, 1.0f, 1.5f, 3.0f },
          [] (const float* s, float* d) { vec::thresholdBelowWith (s, 1.0f, 9.0f, d, 5); } },
        { "above",
          { -2.0f, 0.5f, 1.0f, 1.0f, 1.0f },
          [] (const float* s, float* d) { vec::thresholdAbove (s, 1.0f, d, 5); } },
        { "aboveWith",
          { -2.0f, 0.5f, 1.0f, -9.0f, -9.0f },
          [] (const float* s, float* d) { vec::thresholdAboveWith (s, 1.0f, -9.0f, d, 5); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::array<float, 5> out {};
        c.run (input, out.data());
        EXPECT_EQ (out, c.expected);
    }
}

TEST (VectorOpsTest, BinaryAndConstantArithmetic)
{
    const float a[] = { 1.0f, -2.0f, 6.0f, 0.5f, 4.0f };
    const float b[] = { 2.0f, 4.0f, -3.0f, 0.25f, 0.5f };
    constexpr uint64_t n = 5;

    struct Case
    {
        const char* name;
        BinaryOp op;
        float (*reference) (float, float);
    };
    const Case cases[] = {
        { "add", vec::add, [] (float x, float y) { return x + y; } },
        { "subtract", vec::subtract, [] (float x, float y) { return x - y; } },
        { "multiply", vec::multiply, [] (float x, float y) { return x * y; } },
        { "divide", vec::divide, [] (float x, float y) { return x / y; } },
        { "min", vec::min, [] (float x, float y) { return std::fmin (x, y); } },
        { "max", vec::max, [] (float x, float y) { return std::fmax (x, y); } },
        { "pow", vec::pow, [] (float x, float y) { return std::pow (std::fabs (x), y); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        float base[n];
        // pow is given a non-negative base, and its reference takes fabs as well, so no row raises
        // a negative number to a fractional power.
        for (uint64_t i = 0; i < n; ++i)
            base[i] = std::string (c.name) == "pow" ? std::fabs (a[i]) : a[i];

        float out[n];
        c.op (base, b, out, n);
        for (uint64_t i = 0; i < n; ++i)
            EXPECT_FLOAT_EQ (out[i], c.reference (base[i], b[i])) << "sample " << i;
    }

    float out[n];
    // Each check reads one sample: -2 + 1.5 = -0.5, -2 - 1.5 = -3.5, 1.5 - (-2) = 3.5, -2 * 1.5 =
    // -3, 6 / 2 = 3 and 3 / 6 = 0.5.
    vec::addConstant (a, 1.5f, out, n);
    EXPECT_EQ (out[1], -0.5f);
    vec::subtractConstant (a, 1.5f, out, n);
    EXPECT_EQ (out[1], -3.5f);
    vec::subtractFromConstant (1.5f, a, out, n);
    EXPECT_EQ (out[1], 3.5f);
    vec::multiplyConstant (a, 1.5f, out, n);
    EXPECT_EQ (out[1], -3.0f);
    vec::divideConstant (a, 2.0f, out, n);
    EXPECT_EQ (out[2], 3.0f);
    vec::divideConstantBy (3.0f, a, out, n);
    EXPECT_EQ (out[2], 0.5f);
    // b + 3 starts at 0.25, so the two squares are 0.0625 and 0.25.
    vec::powConstant (b + 3, 2.0f, out, 2);
    EXPECT_FLOAT_EQ (out[0], 0.0625f);
    EXPECT_FLOAT_EQ (out[1], 0.25f);
}

TEST (VectorOpsTest, FillCopyAndRamp)
{
    std::vector<float> out (10, sentinel);
    // Fills only nine of the ten, leaving the sentinel in the last.
    vec::set (2.5f, out.data(), 9);
    EXPECT_EQ (out[8], 2.5f);
    EXPECT_EQ (out[9], sentinel);

    // zero overwrites the first four and leaves the 2.5 after them.
    vec::zero (out.data(), 4);
    EXPECT_EQ (out[3], 0.0f);
    EXPECT_EQ (out[4], 2.5f);

    // Starting at 1 and stepping by -0.25, every value is exact in float, so == holds against 1 -
    // 0.25 * i.
    vec::ramp (1.0f, -0.25f, out.data(), 9);
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ (out[i], 1.0f - 0.25f * static_cast<float> (i));

    std::vector<float> copied (10, sentinel);
    vec::copy (out.data(), copied.data(), 9);
    // Only the first nine are copied; the tenth keeps the sentinel.
    EXPECT_TRUE (std::equal (out.begin(), out.begin() + 9, copied.begin()));
    EXPECT_EQ (copied[9], sentinel);
}

TEST (VectorOpsTest, SearchesFindExtremesAndFirstPeak)
{
    const float values[] = { 0.5f, -3.0f, 2.0f, 2.0f, -1.0f };
    EXPECT_EQ (vec::findMin (values, 5), -3.0f);
    EXPECT_EQ (vec::findMax (values, 5), 2.0f);
    // -3 has the largest magnitude, and findMaxMagnitude returns it as the positive 3.
    EXPECT_EQ (vec::findMaxMagnitude (values, 5), 3.0f);
    EXPECT_EQ (vec::findMaxIndex (values, 5), 2u); // the first of two equal maxima
    // values + 3 starts at the second 2.0, so its maximum is at index 0.
    EXPECT_EQ (vec::findMaxIndex (values + 3, 2), 0u);

    // An empty range gives 0 from every search and index 0 from findMaxIndex.
    EXPECT_EQ (vec::findMin (values, 0), 0.0f);
    EXPECT_EQ (vec::findMax (values, 0), 0.0f);
    EXPECT_EQ (vec::findMaxMagnitude (values, 0), 0.0f);
    EXPECT_EQ (vec::findMaxIndex (values, 0), 0u);
}

TEST (VectorOpsTest, MaxMagnitudeFindsThePeakAnywhereAndPassesOverNaN)
{
    // Lengths around the vector loop's stride of 16, the peak (negative) at every position.
    for (const size_t length : { 15u, 16u, 17u, 33u, 40u })
    {
        for (size_t peak = 0; peak < length; ++peak)
        {
            SCOPED_TRACE (testing::Message() << "length " << length << ", peak at " << peak);
            std::vector<float> values (length);
            for (size_t i = 0; i < length; ++i)
                values[i] = (i % 3 == 0 ? -0.25f : 0.5f) * static_cast<float> (i % 4) - (i % 5 == 0 ? 0.0f : 0.125f);
            // A NaN right after the peak, or at index 0 when the peak is last, must be passed over
            // rather than returned.
            values[(peak + 1) % length] = notANumber;
            values[peak] = -5.0f;
            EXPECT_EQ (vec::findMaxMagnitude (values.data(), length), 5.0f);
        }
    }

    const std::vector<float> onlyNaN (20, notANumber);
    // With no number at all the result is 0, as for an empty buffer.
    EXPECT_EQ (vec::findMaxMagnitude (onlyNaN.data(), onlyNaN.size()), 0.0f);
}

TEST (VectorOpsTest, HoldsOneValueComparesEveryBitPattern)
{
    // Lengths around the vector widths and the 32-value stride, one odd value at every position: a buffer holds one
    // value only when every sample has the first one's bits (so −0 is not 0, and NaN matches itself).
    const float otherNaN = std::nanf ("7");
    struct Case
    {
        const char* name;
        float value, odd;
        bool same;
    };
    const Case cases[] = {
        { "another value", 0.5f, 0.25f, false },        { "negative zero", 0.0f, -0.0f, false },
        { "another NaN", notANumber, otherNaN, false }, { "the same NaN", notANumber, notANumber, true },
        { "the same value", -3.0f, -3.0f, true },
    };

    for (const auto& c : cases)
    {
        for (const size_t length : { 1u, 2u, 7u, 8u, 9u, 31u, 32u, 33u, 64u, 71u })
        {
            for (size_t at = 0; at < length; ++at)
            {
                SCOPED_TRACE (testing::Message() << c.name << ", length " << length << ", at " << at);
                std::vector<float> values (length, c.value);
                values[at] = c.odd;
                // A one-sample buffer must always hold one value, whatever the row expects.
                EXPECT_EQ (vec::holdsOneValue (values.data(), length), c.same || length == 1);
            }
        }
    }

    // An empty buffer counts as holding one value, and nullptr is accepted when the length is
    // zero.
    EXPECT_TRUE (vec::holdsOneValue (nullptr, 0));
}

TEST (VectorOpsTest, MinAndMaxAgreeWithALeftToRightScan)
{
    // The scan replaces its result only by a strictly smaller (larger) value: a NaN first value
    // stays, later NaNs are passed over, and of equal extremes (such as −0 and +0) the first stays.
    const auto scan = [] (const std::vector<float>& v, bool smallest)
    {
        // Starting from v[0] with strict comparisons keeps a leading NaN, since no comparison with
        // NaN is true, and keeps the first of two equal zeros.
        float result = v[0];
        for (const float x : v)
            result = (smallest ? x < result : x > result) ? x : result;
        return result;
    };
    const auto same = [] (float a, float b)
    { return (std::isnan (a) && std::isnan (b)) || (a == b && std::signbit (a) == std::signbit (b)); };

    constexpr std::array<float, 5> specials { notANumber, 0.0f, -0.0f, -7.0f, 9.0f };
    for (size_t length = 1; length <= 70; ++length)
    {
        for (size_t position = 0; position < length; ++position)
        {
            for (const float special : specials)
            {
                std::vector<float> values (length);
                for (size_t i = 0; i < length; ++i)
                    values[i] = static_cast<float> ((i * 7) % 5) * 0.5f; // 0 to 2, with +0 at every fifth
                // Each special is tried at every position of every length from 1 to 70, which
                // reaches both the vector loops and the scalar tails.
                values[position] = special;
                SCOPED_TRACE (testing::Message() << "length " << length << ", " << special << " at " << position);

                EXPECT_TRUE (same (vec::findMin (values.data(), length), scan (values, true)));
                EXPECT_TRUE (same (vec::findMax (values.data(), length), scan (values, false)));
            }
        }
    }

    // Zeros of both signs at the extreme, anywhere in a buffer long enough for the vector loop.
    constexpr size_t length = 40;
    // Index 0 stays 1.0 (or -1.0), so both zeros come after the first sample, and the scan keeps
    // whichever zero comes first.
    for (size_t negative = 1; negative < length; ++negative)
    {
        for (size_t positive = 1; positive < length; ++positive)
        {
            if (negative == positive)
                continue;

            SCOPED_TRACE (testing::Message() << "-0 at " << negative << ", +0 at " << positive);
            std::vector<float> above (length, 1.0f);
            above[negative] = -0.0f;
            above[positive] = 0.0f;
            EXPECT_TRUE (same (vec::findMin (above.data(), length), scan (above, true)));

            std::vector<float> below (length, -1.0f);
            below[negative] = -0.0f;
            below[positive] = 0.0f;
            EXPECT_TRUE (same (vec::findMax (below.data(), length), scan (below, false)));
        }
    }
}

TEST (VectorOpsTest, FastFunctionsStayWithinTheirStatedErrors)
{
    // The largest errors FastMath.h states, against double-precision references, over dense
    // sweeps of each domain (every 1999th float step apart, so neighbouring inputs differ in their
    // low bits too).
    constexpr double expRelative = 1.0e-7;
    // sinCosRelative is checked only where the reference exceeds 0.001 in magnitude, passed to
    // largestError as its floor.
    constexpr double sinCosAbsolute = 1.0e-7;
    constexpr double sinCosRelative = 1.5e-7; // where |result| > 0.001
    constexpr double tanhRelative = 2.0e-7;
    constexpr size_t count = 100000;

    const auto sweep = [] (float low, float high)
    {
        auto values = spread (low, high, count);
        // Moving every third value one ulp toward zero breaks the even spacing, so the low bits of
        // the inputs vary.
        for (size_t i = 0; i < count; i += 3)
            values[i] = std::nextafter (values[i], 0.0f);
        return values;
    };
    const auto largestError = [] (UnaryOp op, double (*reference) (double), const std::vector<float>& input,
                                  bool relative, double floor = 0.0)
    {
        std::vector<float> out (input.size());
        op (input.data(), out.data(), input.size());
        double largest = 0.0;
        for (size_t i = 0; i < input.size(); ++i)
        {
            const double expected = reference (static_cast<double> (input[i]));
            // Skips references at or below floor; with floor 0 this drops exact zeros, so the
            // relative error never divides by zero.
            if (std::abs (expected) <= floor)
                continue;
            const double error = std::abs (static_cast<double> (out[i]) - expected);
            largest = std::max (largest, relative ? error / std::abs (expected) : error);
        }
        return largest;
    };
    const auto stdExp = [] (double x) { return std::exp (x); };
    const auto stdSin = [] (double x) { return std::sin (x); };
    const auto stdCos = [] (double x) { return std::cos (x); };
    const auto stdTanh = [] (double x) { return std::tanh (x); };

    // The range keeps e^x within normal floats: the natural log of the smallest normal is about
    // -87.34, and of the largest about 88.72.
    EXPECT_LE (largestError (vec::exp, stdExp, sweep (-87.3f, 88.7f), true), expRelative);
    EXPECT_LE (largestError (vec::exp, stdExp, sweep (-1.0f, 1.0f), true), expRelative);

    // wide reaches arguments many periods away from zero, while cycle spans just over two periods
    // in all.
    const auto wide = sweep (-8192.0f, 8192.0f);
    const auto cycle = sweep (-7.0f, 7.0f);
    for (const auto* input : { &wide, &cycle })
    {
        EXPECT_LE (largestError (vec::sin, stdSin, *input, false), sinCosAbsolute);
        EXPECT_LE (largestError (vec::cos, stdCos, *input, false), sinCosAbsolute);
        EXPECT_LE (largestError (vec::sin, stdSin, *input, true, 1.0e-3), sinCosRelative);
        EXPECT_LE (largestError (vec::cos, stdCos, *input, true, 1.0e-3), sinCosRelative);
    }

    EXPECT_LE (largestError (vec::tanh, stdTanh, sweep (-30.0f, 30.0f), true), tanhRelative);
    EXPECT_LE (largestError (vec::tanh, stdTanh, sweep (-1.0f, 1.0f), true), tanhRelative);
    EXPECT_LE (largestError (vec::sin, stdSin, sweep (-1.0e-3f, 1.0e-3f), true), sinCosRelative);
}

TEST (VectorOpsTest, ShortExponentialGivesTheSameBitsWithinItsRange)
{
    // Every 997th float from 0 up to the limit, both signs: subnormal inputs, whole multiples of ln 2
    // and the largest results are all among them.
    constexpr uint32_t bitStep = 997;
    uint32_t limitBits = 0;
    // Copies the limit's bit pattern; for non-negative floats the pattern rises with the value, so
    // stepping the integer walks the floats upward from +0.
    std::memcpy (&limitBits, &fastmath::expNearLimit, sizeof (limitBits));

    const auto sameBits = [] (float x)
    {
        const float a = fastmath::exp (x);
        const float b = fastmath::expNear (x);
        return std::memcmp (&a, &b, sizeof (a)) == 0;
    };

    uint64_t mismatches = 0;
    // bits is 64-bit, so adding the step near the top of the range cannot wrap the loop counter.
    for (uint64_t bits = 0; bits <= limitBits; bits += bitStep)
    {
        float x = 0.0f;
        const auto b = static_cast<uint32_t> (bits);
        std::memcpy (&x, &b, sizeof (x));
        mismatches += (sameBits (x) ? 0 : 1) + (sameBits (-x) ? 0 : 1);
    }
    // The limit itself is checked too, since the step need not land on it.
    mismatches += (sameBits (fastmath::expNearLimit) ? 0 : 1) + (sameBits (-fastmath::expNearLimit) ? 0 : 1);
    EXPECT_EQ (mismatches, 0u);
}

TEST (VectorOpsTest, TanhGivesTheBitsOfItsExponentialFormula)
{
    // Outside the polynomial's range tanh is 1 − 2 / (e^(2|x|) + 1) with the general exp and its
    // argument limited to 20, the sign put back last. Every 997th float from the polynomial's limit
    // up to infinity, both signs, and NaN.
    constexpr uint32_t bitStep = 997;
    constexpr float polynomialLimit = fastmath::tanhPolynomialLimit;
    // Clamps |x| at 20, so for |x| of 20 and above e is e^40, 2 / (e + 1) is far below half an ulp
    // of 1, and the result is exactly 1.0f before copysign restores the sign.
    const auto formula = [] (float x)
    {
        const float a = std::fabs (x);
        const float e = fastmath::exp (2.0f * (a > 20.0f ? 20.0f : a));
        return std::copysign (1.0f - 2.0f / (e + 1.0f), x);
    };
    const auto sameBits = [&formula] (float x)
    {
        const float a = fastmath::tanh (x);
        const float b = formula (x);
        return std::memcmp (&a, &b, sizeof (a)) == 0;
    };

    uint32_t lowBits = 0;
    uint32_t highBits = 0;
    std::memcpy (&lowBits, &polynomialLimit, sizeof (lowBits));
    // The walk runs from the limit's bit pattern up to that of +inf, over every finite magnitude
    // at or above the limit.
    std::memcpy (&highBits, &infinity, sizeof (highBits));

    uint64_t mismatches = 0;
    for (uint64_t bits = lowBits; bits <= highBits; bits += bitStep)
    {
        float x = 0.0f;
        const auto b = static_cast<uint32_t> (bits);
        std::memcpy (&x, &b, sizeof (x));
        mismatches += (sameBits (x) ? 0 : 1) + (sameBits (-x) ? 0 : 1);
    }
    // The exact limit, 20, infinity and NaN are checked in both signs, since the step may miss
    // them.
    for (const float x : { polynomialLimit, 20.0f, infinity, notANumber })
        mismatches += (sameBits (x) ? 0 : 1) + (sameBits (-x) ? 0 : 1);
    EXPECT_EQ (mismatches, 0u);
}

TEST (VectorOpsTest, TanhOfAQuietBufferGivesTheBitsOfTheGeneralTanh)
{
    // A buffer whose every |x| is below the polynomial's limit skips the exponential; any other
    // value (at the limit, large or NaN) sends the whole buffer the general way. Both ways must
    // give each sample the bits of fastmath::tanh.
    const float belowLimit = std::nextafter (fastmath::tanhPolynomialLimit, 0.0f);
    const auto quiet = spread (-belowLimit, belowLimit, 301);
    const auto withOne = [&quiet] (float x)
    {
        auto values = quiet;
        values[150] = x;
        return values;
    };
    // quiet and the small-value buffer (both zeros, a subnormal, belowLimit) stay below the limit;
    // the next three put the limit, -3 or NaN into quiet at index 150, and the last spans -30 to
    // 30.
    const std::vector<std::vector<float>> buffers {
        quiet,
        { 0.0f, -0.0f, 1.0e-40f, -1.0e-30f, 0.3f, -0.6f, belowLimit },
        withOne (fastmath::tanhPolynomialLimit),
        withOne (-3.0f),
        withOne (notANumber),
        spread (-30.0f, 30.0f, 301),
    };

    for (size_t b = 0; b < buffers.size(); ++b)
    {
        SCOPED_TRACE (testing::Message() << "buffer " << b);
        const auto& in = buffers[b];
        std::vector<float> out (in.size(), sentinel);
        vec::tanh (in.data(), out.data(), in.size());

        for (size_t i = 0; i < in.size(); ++i)
        {
            const float expected = fastmath::tanh (in[i]);
            // Each sample must match fastmath::tanh exactly, whichever path its buffer took.
            ASSERT_EQ (std::memcmp (&out[i], &expected, sizeof (float)), 0)
                << "tanh (" << in[i] << ") = " << out[i] << " instead of " << expected;
        }
    }
}

TEST (VectorOpsTest, FastFunctionsKeepTheLibrarysSpecialValues)
{
    struct Case
    {
        const char* name;
        UnaryOp op;
        float (*library) (float);
    };
    const Case cases[] = {
        { "exp", vec::exp, [] (float x) { return std::exp (x); } },
        { "sin", vec::sin, [] (float x) { return std::sin (x); } },
        { "cos", vec::cos, [] (float x) { return std::cos (x); } },
        { "tanh", vec::tanh, [] (float x) { return std::tanh (x); } },
    };
    // Zeros keep their sign where the library's do, overflow gives +inf, deep underflow 0, and
    // arguments beyond the fast reduction (1e6) still come out right.
    const float inputs[] = { 0.0f, -0.0f, notANumber, infinity, -infinity, 88.75f, -104.5f, 1.0e6f, -3.0e7f };

    for (const auto& c : cases)
    {
        for (const float x : inputs)
        {
            SCOPED_TRACE (testing::Message() << c.name << " (" << x << ")");
            float out = sentinel;
            c.op (&x, &out, 1);
            const float expected = c.library (x);

            // NaN is compared by class, infinities exactly and the rest within the suite's
            // tolerance; the sign bit must match in every case, so -0 must come out as -0 wherever
            // the library gives -0.
            if (std::isnan (expected))
                EXPECT_TRUE (std::isnan (out));
            else if (std::isinf (expected))
                EXPECT_EQ (out, expected);
            else
                EXPECT_NEAR (out, expected, std::abs (expected) * relativeTolerance + absoluteTolerance);
            EXPECT_EQ (std::signbit (out), std::signbit (expected));
        }
    }
}

TEST (VectorOpsTest, ABufferOfOneValueGivesTheSameBitsAsAMixedOne)
{
    // exp, log, log10 and powConstant evaluate a buffer of one value once; that value must be the
    // one each sample would get among other values.
    struct Case
    {
        const char* name;
        UnaryOp op;
    };
    const Case cases[] = {
        { "exp", vec::exp },
        { "log", vec::log },
        { "log10", vec::log10 },
        { "powConstant", [] (const float* s, float* d, uint64_t n) { vec::powConstant (s, 1.0f / 3.0f, d, n); } },
    };
    constexpr size_t length = 37;

    for (const auto& c : cases)
    {
        for (const float value : { 0.3f, 7.25f, 1.0e-20f })
        {
            SCOPED_TRACE (testing::Message() << c.name << " (" << value << ")");
            // The value sits at index 5 among ordinary values, so expected[5] is what the general
            // path gives it.
            auto mixed = spread (0.5f, 2.0f, length);
            mixed[5] = value;
            std::vector<float> expected (length);
            c.op (mixed.data(), expected.data(), length);

            std::vector<float> constant (length, value);
            // Run in place on a buffer of one repeated value, which takes the one-value path;
            // 1e-20 also lies far outside the spread's range.
            c.op (constant.data(), constant.data(), length);
            for (const float x : constant)
                EXPECT_EQ (x, expected[5]);
        }
    }
}
