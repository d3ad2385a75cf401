/*
 * Tests FilterResponse's pure helpers on a 220×120 area. buildPath turns a cutoff, resonance and
 * Settings into a closed curve. levelAt and levelForMagnitude give a level in dB. columnFrequency
 * maps a column to Hz. cutoffFromNormalised and readoutText convert and format values. The local
 * helpers reproduce the column and dB-to-y mappings, so drawn points can be checked against
 * computed levels.
 */
#include "ui/framework/FilterResponse.h"

#include "support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The same size as the filter pad in the container tests.
constexpr float width = 220.0f;
constexpr float height = 120.0f;

using uitest::yAtColumn;

/** The column whose frequency lies nearest to f. */
int columnFor (double f, const FilterResponse::Settings& settings)
{
    // Columns are spread evenly over log2 of frequency: each column covers octaves / width octaves
    // above minFrequency.
    return static_cast<int> (
        std::lround (std::log2 (f / settings.minFrequency) * width / static_cast<double> (settings.octaves)));
}

// −24 dB maps to the bottom (y = 120), 0 dB to mid-height, and +24 dB to the top.
float yForDecibels (double db) { return static_cast<float> (height - height / 48.0 * (24.0 + db)); }
} // namespace

TEST (FilterResponse, FlatPassBandLiesAtMidHeightAndTheCapAtTheTop)
{
    FilterResponse::Settings lowPass;
    const auto path = FilterResponse::buildPath (width, height, 6000.0f, -3.0103f, lowPass);

    // 12 Hz, far below a 6 kHz cutoff: 0 dB at mid-height.
    EXPECT_NEAR (yAtColumn (path, 0), height * 0.5f, 0.05f);

    // Two stages of a +24 dB resonance peak far above +24 dB, which is capped at the top edge.
    FilterResponse::Settings twoStages;
    twoStages.stageCount = 2;
    // A +30 dB resonance with two stages is well beyond +24 dB, so every level over the cap should
    // be drawn at y = 0.
    const auto peaked = FilterResponse::buildPath (width, height, 1000.0f, 30.0f, twoStages);
    float top = height;
    for (int column = 0; column < static_cast<int> (width); ++column)
        top = std::min (top, yAtColumn (peaked, column));
    EXPECT_FLOAT_EQ (top, 0.0f);
}

TEST (FilterResponse, TwoStagesDoubleEveryLevelInDecibels)
{
    FilterResponse::Settings one;
    FilterResponse::Settings two;
    two.stageCount = 2;

    for (const double f : { 100.0, 900.0, 1000.0, 1500.0, 8000.0 })
    {
        const double single = FilterResponse::levelAt (1000.0f, 6.0f, one, f);
        const double doubled = FilterResponse::levelAt (1000.0f, 6.0f, two, f);
        // Each level in dB doubles with two stages but is still capped at +24 dB.
        EXPECT_NEAR (doubled, std::min (2.0 * single, 24.0), 1e-9) << f;
    }

    // Drawn: the column at the cutoff shows 6 dB with one stage and 12 dB with two.
    const int column = columnFor (1000.0, one);
    const double f = FilterResponse::columnFrequency (column, width, one);
    const auto pathOne = FilterResponse::buildPath (width, height, 1000.0f, 6.0f, one);
    const auto pathTwo = FilterResponse::buildPath (width, height, 1000.0f, 6.0f, two);
    EXPECT_NEAR (yAtColumn (pathOne, column), yForDecibels (FilterResponse::levelAt (1000.0f, 6.0f, one, f)), 1e-3);
    EXPECT_NEAR (yAtColumn (pathTwo, column), yForDecibels (2.0 * FilterResponse::levelAt (1000.0f, 6.0f, one, f)),
                 1e-3);
}

TEST (FilterResponse, LowPassEndsStraightDownOtherTypesReturnToMidHeightFirst)
{
    struct Case
    {
        int type;
        bool throughMidHeight;
    };

    // Type 0 is the low-pass. Every other type is expected to close its area through the right
    // edge at mid-height.
    for (const auto& c : { Case { 0, false }, Case { 1, true }, Case { 2, true }, Case { 3, true } })
    {
        FilterResponse::Settings settings;
        settings.filterType = c.type;
        const auto path = FilterResponse::buildPath (width, height, 2000.0f, 0.0f, settings);

        std::vector<juce::Point<float>> tail;
        // Only lineTo endpoints are kept; the path's last two points show how the area is closed
        // to the bottom-right corner.
        for (juce::Path::Iterator it (path); it.next();)
            if (it.elementType == juce::Path::Iterator::lineTo)
                tail.push_back ({ it.x1, it.y1 });

        ASSERT_GE (tail.size(), 2u);
        EXPECT_EQ (tail.back(), juce::Point<float> (width, height)) << c.type;
        const auto beforeEnd = tail[tail.size() - 2];
        if (c.throughMidHeight)
            EXPECT_EQ (beforeEnd, juce::Point<float> (width, height * 0.5f)) << c.type;
        else
            EXPECT_FLOAT_EQ (beforeEnd.x, width - 1.0f) << c.type;
    }
}

TEST (FilterResponse, ExactNotchAndExtremeInputsStayFinite)
{
    FilterResponse::Settings notch;
    notch.filterType = 3;

    // A zero or NaN magnitude is mapped to the floor instead of producing −∞ or NaN dB.
    EXPECT_EQ (FilterResponse::levelForMagnitude (0.0, notch), FilterResponse::floorDecibels);
    EXPECT_EQ (FilterResponse::levelForMagnitude (std::nan (""), notch), FilterResponse::floorDecibels);
    EXPECT_EQ (FilterResponse::levelForMagnitude (1.0e300, notch), 24.0);
    // 20 × log10(0.5) ≈ −6.0206 dB, well inside the ±24 dB range, so it passes through unchanged.
    EXPECT_NEAR (FilterResponse::levelForMagnitude (0.5, notch), -6.0206, 1e-4);

    // At the notch's own frequency the magnitude is 0: the level is floored, not −∞.
    const double centre = FilterResponse::columnFrequency (100, width, notch);
    const double level = FilterResponse::levelAt (static_cast<float> (centre), 0.0f, notch, centre);
    EXPECT_TRUE (std::isfinite (level));
    EXPECT_LT (level, -60.0);

    // Cutoffs of zero, negative, huge, NaN and infinite, combined with resonances above the cap
    // and NaN, must all give finite path bounds.
    for (const float cutoff :
         { static_cast<float> (centre), 0.0f, -5.0f, 1.0e9f, std::nanf (""), std::numeric_limits<float>::infinity() })
    {
        for (const float resonance : { 0.0f, 60.0f, std::nanf ("") })
        {
            const auto bounds = FilterResponse::buildPath (width, height, cutoff, resonance, notch).getBounds();
            EXPECT_TRUE (std::isfinite (bounds.getY()) && std::isfinite (bounds.getBottom())) << cutoff;
        }
    }

    // A zero width has no columns, so no path is built.
    EXPECT_TRUE (FilterResponse::buildPath (0.0f, height, 1000.0f, 0.0f, notch).isEmpty());
}

TEST (FilterResponse, CutoffSweepsInTheNoteDomain)
{
    struct Case
    {
        float v;
        float expected;
        float tolerance;
    };

    // Linear in note number is exponential in Hz: 0.5 gives √(20 × 20000) ≈ 632.46 Hz. The wider
    // tolerance at 20000 Hz allows for float error at the large end.
    for (const auto& c : { Case { 0.0f, 20.0f, 0.01f }, Case { 0.5f, 632.46f, 0.05f }, Case { 1.0f, 20000.0f, 2.0f } })
        EXPECT_NEAR (FilterResponse::cutoffFromNormalised (c.v, 20.0f, 20000.0f), c.expected, c.tolerance) << c.v;

    // A range starting at 0 Hz starts at note −1500, which is written as 0 Hz.
    EXPECT_EQ (FilterResponse::cutoffFromNormalised (0.0f, 0.0f, 20000.0f), 0.0f);
}

TEST (FilterResponse, ReadoutClampsAndFormats)
{
    struct Case
    {
        float cutoff;
        float resonance;
        const char* text;
    };

    // Out-of-range inputs are clamped: 30000 Hz to 21940 Hz, 5 Hz to the 12 Hz minimum, and
    // resonance to ±24 dB. 1.255f is stored just below 1.255, so it rounds to "1.25".
    for (const auto& c :
         { Case { 6000.0f, -6.0f, "F: 6000Hz / Q: -6.00dB" }, Case { 30000.0f, 30.0f, "F: 21940Hz / Q: 24.00dB" },
           Case { 5.0f, -40.0f, "F: 12Hz / Q: -24.00dB" }, Case { 632.46f, 1.255f, "F: 632Hz / Q: 1.25dB" } })
        EXPECT_EQ (FilterResponse::readoutText (c.cutoff, c.resonance, 12.0f), juce::String (c.text));
}
