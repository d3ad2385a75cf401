/*
 * Tests the curves that map a normalised position in 0..1 to a value between a minimum and a
 * maximum and back, and the note-to-hertz conversion. Every curve is a ValueCurve called as (min,
 * max, pointer, count), and it overwrites the buffer in place. The checks cover known analytic
 * points, rising output and round trips over 21 evenly spaced positions, clamping of inputs
 * outside their range, a 0 Hz lower bound on the note curve, and whether a block of equal notes
 * converts bit for bit like a single note.
 */
#include "engine/ValueCurves.h"
#include "dsp/NoteFrequency.h"
#include "engine/ParameterTypes.h"

#include <array>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace
{

// The curves run in single precision through exp, log and pow: about 1e-6 relative per step.
constexpr float relativeTolerance = 2.0e-5f;
// Absolute rather than relative, because normalised values lie in 0..1.
constexpr float normTolerance = 2.0e-5f;

// Pairs the two directions of one curve with the range they are checked over; "cubic offset"
// reuses the cubic functions with a nonzero lower bound.
struct Curve
{
    const char* name;
    ValueCurve normToValue;
    ValueCurve valueToNorm;
    float min;
    float max;
};

constexpr std::array<Curve, 5> curves { {
    { "note", ValueCurves::noteNormToValue, ValueCurves::noteValueToNorm, 20.0f, 20000.0f },
    { "cubic", ValueCurves::cubicNormToValue, ValueCurves::cubicValueToNorm, 0.0f, 16000.0f },
    { "cubic offset", ValueCurves::cubicNormToValue, ValueCurves::cubicValueToNorm, 0.015625f, 40.0f },
    { "square", ValueCurves::squareNormToValue, ValueCurves::squareValueToNorm, -60.0f, 12.0f },
    { "square root", ValueCurves::squareRootNormToValue, ValueCurves::squareRootValueToNorm, -90.0f, 0.0f },
} };

// Wraps a single value as a buffer of count 1, since the curves only work in place on buffers.
float mapOne (ValueCurve curve, float min, float max, float value)
{
    curve (min, max, &value, 1);
    return value;
}

TEST (ValueCurvesTest, AnalyticPoints)
{
    struct Case
    {
        const char* name;
        ValueCurve normToValue;
        float min;
        float max;
        float x;
        float expected;
    };
    // The expected values fit min + (max − min) × x³, x² and √x: 16000 × 0.125 = 2000, −60 + 72 ×
    // 0.25 = −42, −90 + 90 × 0.5 = −45.
    const std::array<Case, 8> cases { {
        { "note middle is the geometric mean", ValueCurves::noteNormToValue, 20.0f, 20000.0f, 0.5f,
          std::sqrt (20.0f * 20000.0f) },
        { "note quarter", ValueCurves::noteNormToValue, 20.0f, 20000.0f, 0.25f, 20.0f * std::pow (1000.0f, 0.25f) },
        { "note bottom", ValueCurves::noteNormToValue, 20.0f, 20000.0f, 0.0f, 20.0f },
        { "note top", ValueCurves::noteNormToValue, 20.0f, 20000.0f, 1.0f, 20000.0f },
        { "cubic", ValueCurves::cubicNormToValue, 0.0f, 16000.0f, 0.5f, 2000.0f },
        { "square", ValueCurves::squareNormToValue, -60.0f, 12.0f, 0.5f, -42.0f },
        { "square root", ValueCurves::squareRootNormToValue, -90.0f, 0.0f, 0.25f, -45.0f },
        { "square root top", ValueCurves::squareRootNormToValue, -90.0f, 0.0f, 1.0f, 0.0f },
    } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The tolerance scales with the expected magnitude but never drops below 2e-5, e.g. 8.4e-4
        // for −42.
        EXPECT_NEAR (mapOne (c.normToValue, c.min, c.max, c.x), c.expected,
                     relativeTolerance * std::max (1.0f, std::abs (c.expected)));
    }
}

TEST (ValueCurvesTest, RoundTripsOverTheWholeRange)
{
    for (const auto& curve : curves)
    {
        SCOPED_TRACE (curve.name);
        std::vector<float> values;
        // Twenty-one positions, 0, 0.05, …, 1, with both ends included.
        for (int i = 0; i <= 20; ++i)
            values.push_back (static_cast<float> (i) / 20.0f);

        auto mapped = values;
        curve.normToValue (curve.min, curve.max, mapped.data(), static_cast<uint32_t> (mapped.size()));
        // Slack relative to the larger bound, e.g. 60 × 2e-5 = 1.2e-3 for the square curve.
        const float slack = relativeTolerance * std::max (std::abs (curve.min), std::abs (curve.max));
        for (size_t i = 0; i < mapped.size(); ++i)
        {
            EXPECT_GE (mapped[i], curve.min - slack);
            EXPECT_LE (mapped[i], curve.max + slack);
            if (i > 0)
            {
                // Strictly greater, so neighbouring positions must not map to equal values.
                EXPECT_GT (mapped[i], mapped[i - 1]) << "curves rise monotonically";
            }
        }

        // Maps the same buffer back in place, to be compared with the original positions.
        curve.valueToNorm (curve.min, curve.max, mapped.data(), static_cast<uint32_t> (mapped.size()));
        for (size_t i = 0; i < mapped.size(); ++i)
            EXPECT_NEAR (mapped[i], values[i], normTolerance) << "at " << values[i];
    }
}

TEST (ValueCurvesTest, InputsAreClampedToTheirRange)
{
    for (const auto& curve : curves)
    {
        SCOPED_TRACE (curve.name);
        EXPECT_NEAR (mapOne (curve.normToValue, curve.min, curve.max, -0.5f), curve.min,
                     relativeTolerance * std::max (1.0f, std::abs (curve.min)));
        EXPECT_NEAR (mapOne (curve.normToValue, curve.min, curve.max, 1.5f), curve.max,
                     relativeTolerance * std::max (1.0f, std::abs (curve.max)));
        // Values 100 beyond either bound must clamp to exactly the end of the norm range, within
        // tolerance.
        EXPECT_NEAR (mapOne (curve.valueToNorm, curve.min, curve.max, curve.min - 100.0f), 0.0f, normTolerance);
        EXPECT_NEAR (mapOne (curve.valueToNorm, curve.min, curve.max, curve.max + 100.0f), 1.0f, normTolerance);
    }
}

TEST (ValueCurvesTest, NoteCurveWithBoundAtZeroHertzStaysFinite)
{
    // A bound at 0 Hz counts as note −1500, so the top half of the range is still a note scale.
    EXPECT_NEAR (mapOne (ValueCurves::noteNormToValue, 0.0f, 20000.0f, 1.0f), 20000.0f, 20000.0f * relativeTolerance);
    // The 0 Hz bottom must give norm 0 exactly, not NaN or infinity.
    EXPECT_EQ (mapOne (ValueCurves::noteValueToNorm, 0.0f, 20000.0f, 0.0f), 0.0f);
}

TEST (ValueCurvesTest, NotesToHzOfAHeldValueIsEachValueConvertedAlone)
{
    // A block of one value against the same value converted by itself, bit for bit; inside and
    // beyond the range of the fast exponential, and a value that is not a number.
    for (const float note : { 69.0f, 0.0f, -0.0f, 135.5f, -1500.0f, 1000.0f, NAN })
    {
        SCOPED_TRACE (note);
        float alone = note;
        notesToHz (&alone, &alone, 1);

        // 256 equal notes exercise the block path, against the single-value result above.
        std::vector<float> block (256, note);
        notesToHz (block.data(), block.data(), block.size());
        // memcmp compares bits, so NaN results can be matched and a sign of zero must agree.
        for (const float hz : block)
            ASSERT_EQ (std::memcmp (&hz, &alone, sizeof hz), 0) << hz << " against " << alone;
    }
    // Note 69 is expected at 440 Hz.
    float a4 = 69.0f;
    notesToHz (&a4, &a4, 1);
    EXPECT_NEAR (a4, 440.0f, 440.0f * relativeTolerance);
}

} // namespace
