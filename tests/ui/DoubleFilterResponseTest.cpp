/*
 * Checks the pure functions behind the filter view: biquad design and section magnitude, the axis
 * mappings, cutoff clamping, readout text and the drawn response path. Magnitudes are compared
 * against an independent complex evaluation, and path heights are read with uitest::yAtColumn. A
 * drawn level is recovered by inverting levelToY over the ±24 dB range.
 */
#include "ui/framework/DoubleFilterResponse.h"

#include "support/DoubleFilterLevels.h"
#include "support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>

namespace
{
using Filter = DoubleFilterResponse::FilterSettings;

/** |H(e^jω)| evaluated with complex numbers in extended precision, independently of the view's
    own sums.
*/
double directMagnitude (const BiquadCoefficients& c, double hz)
{
    using Complex = std::complex<long double>;
    // z = e^{jω} with ω = π·hz / 22050, so 22050 Hz maps to π.
    const auto z = std::polar (1.0L, static_cast<long double> (juce::MathConstants<double>::pi * hz / 22050.0));
    const Complex b0 (c.b0), b1 (c.b1), b2 (c.b2), a1 (c.a1), a2 (c.a2);
    // With a0 = 1 the section is (b0 + b1 z⁻¹ + b2 z⁻²) / (1 + a1 z⁻¹ + a2 z⁻²); both halves are
    // multiplied by z² to avoid negative powers.
    return static_cast<double> (std::abs ((b0 * z * z + b1 * z + b2) / (z * z + a1 * z + a2)));
}

using uitest::yAtColumn;
} // namespace

TEST (DoubleFilterResponse, MagnitudeMatchesADirectComplexEvaluation)
{
    struct Case
    {
        float cutoff, resonance;
        int type;
    };

    // The cases cover both types, boosts and cuts, and cutoffs at 12 Hz and near the top of the
    // drawn range.
    const Case cases[] = { { 1000.0f, 0.0f, 0 }, { 1000.0f, 12.0f, 0 },   { 80.0f, -6.0f, 1 },
                           { 12.0f, 24.0f, 0 },  { 21940.298f, 3.0f, 1 }, { 5000.0f, -24.0f, 1 } };

    for (const auto& c : cases)
    {
        for (auto hz : { 12.0, 100.0, 999.0, 1000.0, 4567.0, 21940.0 })
        {
            SCOPED_TRACE (testing::Message()
                          << c.cutoff << " Hz, " << c.resonance << " dB, type " << c.type << " at " << hz);
            const Filter filter { c.cutoff, c.resonance, 0.0f, c.type, true };
            const auto coefficients = DoubleFilterResponse::designFilter (filter);
            const auto expected = 20.0 * std::log10 (directMagnitude (coefficients, hz));
            // sectionMagnitude takes the frequency as a fraction of 22050 Hz; the two must agree
            // within 1e−9 dB.
            EXPECT_NEAR (20.0 * std::log10 (DoubleFilterResponse::sectionMagnitude (coefficients, hz / 22050.0)),
                         expected, 1.0e-9);
        }
    }
}

TEST (DoubleFilterResponse, DrawnLevelIsTheSumOfTheEnabledFiltersLevels)
{
    const Filter lowPass { 2000.0f, 6.0f, 0.0f, 0, true };
    const Filter highPass { 200.0f, 0.0f, 0.0f, 1, true };
    auto off = [] (Filter f)
    {
        f.enabled = false;
        return f;
    };

    constexpr float width = 440.0f;
    constexpr float height = 200.0f;
    const auto drawnLevel = [] (const juce::Path& path, int column)
    { return 24.0f - yAtColumn (path, column) * 48.0f / height; };
    const auto both = DoubleFilterResponse::buildResponsePath (width, height, lowPass, highPass);
    const auto lowOnly = DoubleFilterResponse::buildResponsePath (width, height, lowPass, off (highPass));
    const auto highOnly = DoubleFilterResponse::buildResponsePath (width, height, off (lowPass), highPass);
    const auto neither = DoubleFilterResponse::buildResponsePath (width, height, off (lowPass), off (highPass));
    int compared = 0;

    for (int column = 0; column < static_cast<int> (width); ++column)
    {
        SCOPED_TRACE (column);
        EXPECT_NEAR (drawnLevel (neither, column), 0.0f, 1.0e-4f);
        const auto levels = { drawnLevel (both, column), drawnLevel (lowOnly, column), drawnLevel (highOnly, column) };

        // Only where no level meets the display's limits.
        if (std::all_of (levels.begin(), levels.end(), [] (float level) { return std::abs (level) < 23.9f; }))
        {
            EXPECT_NEAR (drawnLevel (both, column), drawnLevel (lowOnly, column) + drawnLevel (highOnly, column),
                         1.0e-3f);
            ++compared;
        }
    }

    // At least 250 of the 440 columns must be compared, so clamping cannot leave the test empty.
    EXPECT_GT (compared, 250);
}

TEST (DoubleFilterResponse, LevelsAtKnownPointsOfTheDesignAreDrawnInTheirColumns)
{
    // The design is prewarped to the cutoff, where a low- or high-pass section has a magnitude of
    // Q = 10^(resonance / 20) exactly; a low-pass passes DC untouched; in series the levels add.
    struct Case
    {
        const char* name;
        Filter a, b;
        double hz, expectedDb;
    };

    const Filter off {};
    const Case cases[] = {
        { "low-pass at its cutoff", { 1000.0f, 0.0f, 0.0f, 0, true }, off, 1000.0, 0.0 },
        { "resonant low-pass at its cutoff", { 1000.0f, 12.0f, 0.0f, 0, true }, off, 1000.0, 12.0 },
        { "damped high-pass at its cutoff", off, { 200.0f, -3.0f, 0.0f, 1, true }, 200.0, -3.0 },
        { "low-pass near DC", { 8000.0f, 6.0f, 0.0f, 0, true }, off, 12.0, 0.0 },
        { "both at one cutoff add", { 1000.0f, 6.0f, 0.0f, 0, true }, { 1000.0f, 3.0f, 0.0f, 1, true }, 1000.0, 9.0 },
        { "neither enabled is flat", off, off, 5000.0, 0.0 },
    };

    constexpr float width = 440.0f;
    constexpr float height = 200.0f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The coefficients are designed in single precision: exact to about 1e-4 dB.
        constexpr double tolerance = 1.0e-3;
        EXPECT_NEAR (uitest::combinedLevel (c.a, c.b, c.hz), c.expectedDb, tolerance);

        // The column drawn for that frequency shows the level of the column's own frequency.
        const auto column = static_cast<int> (DoubleFilterResponse::frequencyToX (static_cast<float> (c.hz), width));
        const auto columnHz =
            DoubleFilterResponse::limitCutoff (DoubleFilterResponse::xToFrequency (static_cast<float> (column), width));
        const auto path = DoubleFilterResponse::buildResponsePath (width, height, c.a, c.b);
        const auto level = uitest::combinedLevel (c.a, c.b, columnHz);
        EXPECT_NEAR (yAtColumn (path, column),
                     DoubleFilterResponse::levelToY (static_cast<float> (juce::jlimit (-24.0, 24.0, level)), height),
                     1.0e-3f);
    }
}

TEST (DoubleFilterResponse, AxesMapFrequencyAndLevel)
{
    struct Case
    {
        const char* name;
        float actual, expected, tolerance;
    };

    using namespace DoubleFilterResponse;
    const Case cases[] = {
        { "12 Hz at the left edge", frequencyToX (12.0f, 440.0f), 0.0f, 0.0f },
        { "1 kHz", frequencyToX (1000.0f, 1.0f), 0.580f, 5.0e-4f },
        { "11 octaves up at the right edge", frequencyToX (24576.0f, 440.0f), 440.0f, 1.0e-3f },
        { "the middle is 5.5 octaves up", xToFrequency (220.0f, 440.0f), 12.0f * std::exp2 (5.5f), 1.0e-2f },
        { "0 dB at mid-height", levelToY (0.0f, 200.0f), 100.0f, 0.0f },
        { "+24 dB at the top", levelToY (24.0f, 200.0f), 0.0f, 0.0f },
        { "-24 dB at the bottom", levelToY (-24.0f, 200.0f), 200.0f, 0.0f },
        { "a cutoff above the drawn range", limitCutoff (30000.0f), 22050.0f / 1.005f, 0.0f },
        { "a cutoff of 0", limitCutoff (0.0f), 12.0f, 0.0f },
        { "a negative cutoff", limitCutoff (-5.0f), 12.0f, 0.0f },
        { "a cutoff that is not a number", limitCutoff (std::nanf ("")), 12.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A tolerance of 0 asks for exact equality.
        if (c.tolerance == 0.0f)
            EXPECT_EQ (c.actual, c.expected);
        else
            EXPECT_NEAR (c.actual, c.expected, c.tolerance);
    }
}

TEST (DoubleFilterResponse, ReadoutsShowWholeHertzAndOneDecimal)
{
    struct Case
    {
        float cutoff, resonance;
        const char* text;
    };

    // Cutoffs round to whole hertz and resonance to one decimal: 440.4 gives 440 and 12.26 gives
    // 12.3.
    const Case cases[] = { { 1000.0f, 0.0f, "1000 Hz\n0.0 dB" },
                           { 440.4f, 12.26f, "440 Hz\n12.3 dB" },
                           { 21940.3f, -6.04f, "21940 Hz\n-6.0 dB" } };

    for (const auto& c : cases)
        EXPECT_EQ (DoubleFilterResponse::readoutText (c.cutoff, c.resonance), c.text);
}

TEST (DoubleFilterResponse, CutoffsBeyondTheDrawnRangeStayOnTheAxis)
{
    // A cutoff above the highest drawn frequency draws at that frequency, and the
    // columns to its right repeat one level.
    const Filter high { 30000.0f, 0.0f, 0.0f, 0, true };
    const auto path = DoubleFilterResponse::buildResponsePath (440.0f, 200.0f, high, Filter {});
    juce::PathFlatteningIterator it (path);
    std::vector<juce::Point<float>> points;

    // The flattening iterator yields each straight segment's end point, one per drawn column.
    while (it.next())
        points.emplace_back (it.x2, it.y2);

    const auto lastColumnY = DoubleFilterResponse::levelToY (
        static_cast<float> (uitest::combinedLevel (high, Filter {}, 22050.0 / 1.005)), 200.0f);
    int flat = 0;

    for (const auto& p : points)
        if (p.x > 433.0f && p.x < 440.0f && std::abs (p.y - lastColumnY) < 1.0e-3f)
            ++flat;

    EXPECT_GE (flat, 5);
}
