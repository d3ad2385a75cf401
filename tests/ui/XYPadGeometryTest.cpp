/*
 * Pins the pure pad geometry: mouse positions become clamped 0–1 coordinates with Y growing
 * upwards, the handle centre is kept half a handle inside each edge, and values map linearly to
 * and from an axis range.
 */
#include "ui/framework/XYPadGeometry.h"

#include <gtest/gtest.h>

TEST (XYPadGeometry, PositionIsClampedToThePad)
{
    struct Case
    {
        int px;
        int py;
        juce::Point<float> expected;
    };

    for (const auto& c :
         { Case { 0, 100, { 0.0f, 0.0f } }, Case { 200, 0, { 1.0f, 1.0f } }, Case { 50, 25, { 0.25f, 0.75f } },
           Case { -30, 500, { 0.0f, 0.0f } }, Case { 999, -40, { 1.0f, 1.0f } } })
        EXPECT_EQ (XYPadGeometry::positionAt (c.px, c.py, 200.0f, 100.0f), c.expected) << c.px << "," << c.py;

    // With zero width the result is (0, 0) whatever the position.
    EXPECT_EQ (XYPadGeometry::positionAt (10, 10, 0.0f, 100.0f), juce::Point<float>());
}

TEST (XYPadGeometry, HandleStaysInsideTheEdges)
{
    EXPECT_EQ (XYPadGeometry::handleCentre (0.0f, 0.0f, 200.0f, 100.0f, 12.0f), juce::Point<float> (6.0f, 94.0f));
    EXPECT_EQ (XYPadGeometry::handleCentre (1.0f, 1.0f, 200.0f, 100.0f, 12.0f), juce::Point<float> (194.0f, 6.0f));
    EXPECT_EQ (XYPadGeometry::handleCentre (0.5f, 0.5f, 200.0f, 100.0f, 12.0f), juce::Point<float> (100.0f, 50.0f));
    // A pad narrower than the 12-pixel handle puts the handle at its middle, 4 of 8.
    EXPECT_EQ (XYPadGeometry::handleCentre (1.0f, 0.0f, 8.0f, 100.0f, 12.0f), juce::Point<float> (4.0f, 94.0f));
}

TEST (XYPadGeometry, AxisMappingRoundTrips)
{
    EXPECT_FLOAT_EQ (XYPadGeometry::valueFromNormalised (0.25f, -24.0f, 24.0f), -12.0f);
    EXPECT_FLOAT_EQ (XYPadGeometry::normalise (-12.0f, -24.0f, 24.0f), 0.25f);
    // An empty range normalises to 0.
    EXPECT_FLOAT_EQ (XYPadGeometry::normalise (3.0f, 3.0f, 3.0f), 0.0f);
}
