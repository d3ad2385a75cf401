/*
 * Checks the pure functions of PeakMeterGeometry. level maps a raw value to a fraction under a
 * Style, track places a bar's rectangle in a given width and height, and bar cuts the lit part out
 * of that track. A default Style is a single, narrow, top-anchored bar on the decibel scale, and
 * each test changes only the flags it needs.
 */
#include "ui/framework/PeakMeterGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (PeakMeterGeometry, LevelsOnBothScales)
{
    PeakMeterGeometry::Style decibels;
    PeakMeterGeometry::Style bipolar;
    bipolar.decibelScale = false;
    bipolar.bipolar = true;
    PeakMeterGeometry::Style linear;
    linear.decibelScale = false;

    struct Case
    {
        const PeakMeterGeometry::Style& style;
        float u;
        float expected;
    };

    // On the decibel scale 100 gives 0 and 40 gives 1, and −20 is held at 1. Bipolar values are
    // clamped to ±1. The linear scale turns −0.5 and NaN into 0.
    for (const auto& c :
         { Case { decibels, 100.0f, 0.0f }, Case { decibels, 40.0f, 1.0f }, Case { decibels, 73.3333333f, 0.5f },
           Case { decibels, -20.0f, 1.0f }, Case { bipolar, 1.7f, 1.0f }, Case { bipolar, -1.0f, -1.0f },
           Case { linear, -0.5f, 0.0f }, Case { linear, std::nanf (""), 0.0f } })
        EXPECT_NEAR (PeakMeterGeometry::level (c.u, c.style), c.expected, 1e-6f) << c.u;
}

TEST (PeakMeterGeometry, TracksShareTheNarrowWidthWithAGap)
{
    PeakMeterGeometry::Style one;
    // One narrow track is 60 % of the width, 30 of 50, centred at x 10.
    EXPECT_EQ (PeakMeterGeometry::track (0, 50.0f, 80.0f, 1.0f, one),
               juce::Rectangle<float> (10.0f, 0.0f, 30.0f, 80.0f));

    PeakMeterGeometry::Style two;
    two.twoBars = true;
    two.narrow = false;
    // The gap is twice the last argument: each bar is (50 − 3) / 2 = 23.5 wide, and the second
    // starts at 23.5 + 3 = 26.5.
    EXPECT_EQ (PeakMeterGeometry::track (0, 50.0f, 80.0f, 1.5f, two),
               juce::Rectangle<float> (0.0f, 0.0f, 23.5f, 80.0f));
    EXPECT_EQ (PeakMeterGeometry::track (1, 50.0f, 80.0f, 1.5f, two),
               juce::Rectangle<float> (26.5f, 0.0f, 23.5f, 80.0f));

    // 0.6 × 51 = 30.6 is truncated to 30, and (51 − 30) / 2 is integer division.
    EXPECT_EQ (PeakMeterGeometry::track (0, 51.0f, 10.0f, 1.0f, one).getX(), 10.0f);
}

TEST (PeakMeterGeometry, BarExtents)
{
    PeakMeterGeometry::Style output; // the output meter: decibels from the bottom
    output.fromBottom = true;
    PeakMeterGeometry::Style lfo;
    lfo.decibelScale = false;
    lfo.bipolar = true;
    lfo.fromBottom = true; // ignored while bipolar
    PeakMeterGeometry::Style fromTop;

    struct Case
    {
        const PeakMeterGeometry::Style& style;
        float u;
        float top;
        float extent;
    };

    // With fromBottom, 73.33 lights rows 50 to 100, and 40 gives an empty bar at the bottom edge.
    // Bipolar 0.5 rises from the centre row 50 up to row 25, and −1 hangs from row 50 to the
    // bottom. A top-anchored decibel bar at 40 spans the full height.
    for (const auto& c :
         { Case { output, 100.0f, 0.0f, 100.0f }, Case { output, 40.0f, 100.0f, 0.0f },
           Case { output, 73.3333333f, 50.0f, 50.0f }, Case { lfo, 0.5f, 25.0f, 25.0f },
           Case { lfo, -1.0f, 50.0f, 50.0f }, Case { lfo, 1.7f, 0.0f, 50.0f }, Case { fromTop, 40.0f, 0.0f, 100.0f } })
    {
        const auto r = PeakMeterGeometry::bar (0, 50.0f, 100.0f, 1.0f, c.u, c.style);
        EXPECT_NEAR (r.getY(), c.top, 1e-3f) << c.u;
        EXPECT_NEAR (r.getHeight(), c.extent, 1e-3f) << c.u;
        // Every bar keeps its track's x, which is 10 for one narrow bar in width 50.
        EXPECT_EQ (r.getX(), 10.0f);
    }
}
