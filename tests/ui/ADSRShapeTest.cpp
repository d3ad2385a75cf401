/*
 * Checks ADSRShape's outline through its corner points, and checks that the component lets mouse
 * clicks through. createOutline is a static function of the size and the four proportions, so the
 * outline tests need no component.
 */
#include "ui/framework/ADSRShape.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Keeps only the points where a subpath starts or a straight line ends; all other path elements
// are dropped.
std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    for (juce::Path::Iterator it (path); it.next();)
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            points.push_back ({ it.x1, it.y1 });
    return points;
}
} // namespace

TEST (ADSRShape, OutlineCorners)
{
    struct Case
    {
        float attack, decay, sustain, release;
        std::vector<juce::Point<float>> corners;
    };

    // 200 × 100: each of attack and decay spans up to a quarter, the plateau is a fixed quarter.
    const Case cases[] = {
        { 1.0f, 1.0f, 0.5f, 1.0f, { { 0, 100 }, { 50, 0 }, { 100, 50 }, { 150, 50 }, { 200, 100 } } },
        { 0.0f, 0.0f, 1.0f, 0.0f, { { 0, 100 }, { 0, 0 }, { 0, 0 }, { 50, 0 }, { 50, 100 } } },
        { 0.5f, 0.2f, 0.0f, 0.5f, { { 0, 100 }, { 25, 0 }, { 35, 100 }, { 85, 100 }, { 142.5f, 100 } } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (pointsOf (ADSRShape::createOutline (200.0f, 100.0f, c.attack, c.decay, c.sustain, c.release)),
                   c.corners);
}

TEST (ADSRShape, ReleaseEndsAtTheRightEdgeOrFallsStraightDown)
{
    const auto atEnd = pointsOf (ADSRShape::createOutline (200.0f, 100.0f, 0.3f, 0.4f, 0.6f, 1.0f));
    EXPECT_EQ (atEnd.back(), juce::Point<float> (200.0f, 100.0f));

    const auto atStart = pointsOf (ADSRShape::createOutline (200.0f, 100.0f, 0.3f, 0.4f, 0.6f, 0.0f));
    // The second-to-last corner is the end of the plateau.
    const auto plateauEnd = atStart[atStart.size() - 2];
    EXPECT_EQ (atStart.back().x, plateauEnd.x) << "a vertical release";
}

TEST (ADSRShape, IgnoresTheMouse)
{
    ADSRShape shape;
    bool self = true;
    bool children = true;
    shape.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
    shape.setBounds (0, 0, 200, 100);
    shape.setPositions (1.0f, 1.0f, 0.5f, 1.0f);
    EXPECT_EQ (shape.attack, 1.0f);
    EXPECT_EQ (shape.sustain, 0.5f);
}
