/*
 * Checks createNamedIcon, which turns one of twenty-one exact names into a stroke path and a fill
 * path scaled to a given width, height and line thickness. It returns nothing for any other name.
 * Each case lists points the stroke must pass through and points the fill must or must not
 * contain, and onPath accepts a stroke point within 0.1 of the path. The tests also require every
 * icon to differ from all the others and to stay inside its area.
 */
#include "ui/framework/NamedIcons.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using P = juce::Point<float>;

// Passes when the path's nearest point lies within 0.1 of the given point. Otherwise the message
// reports the distance and the nearest point found.
testing::AssertionResult onPath (const juce::Path& path, P point)
{
    P nearest;
    path.getNearestPoint (point, nearest);
    const auto distance = nearest.getDistanceFrom (point);

    if (distance < 0.1f)
        return testing::AssertionSuccess();

    return testing::AssertionFailure() << "(" << point.x << ", " << point.y << ") is " << distance
                                       << " from the path, nearest (" << nearest.x << ", " << nearest.y << ")";
}

// One named icon's expectations, in the coordinates of a 100 × 100 area drawn with thickness 2.
struct IconCase
{
    const char* name;
    std::vector<P> strokePoints; // corners and curve midpoints the stroke passes through
    std::vector<P> filledPoints; // inside the filled dots or arrow heads
    std::vector<P> emptyPoints;  // outside them
};

// A 100 × 100 area and a line thickness of 2: L = 15, R = 85, C = 50, T = 25, B = 75, M = 50, D = −50.
const IconCase iconCases[] = {
    { "sin",
      { { 15, 50 },
        { 50, 50.0f - 25.0f * std::sin (0.5f / 0.15707963268f) },
        { 84.65f, 50.0f - 25.0f * std::sin (0.995f / 0.15707963268f) } },
      {},
      {} },
    { "tri", { { 15, 50 }, { 32.5f, 25 }, { 67.5f, 75 }, { 85, 50 } }, {}, {} },
    { "saw", { { 15, 75 }, { 85, 25 }, { 85, 75 } }, {}, {} },
    { "isaw", { { 15, 25 }, { 85, 75 }, { 85, 25 } }, {}, {} },
    { "sqr", { { 15, 50 }, { 15, 25 }, { 50, 25 }, { 50, 75 }, { 85, 75 }, { 85, 50 } }, {}, {} },
    // Levels 75 + trunc (−50 × N / 1000), edges trunc (15 + k × 70 / 6).
    { "rand",
      { { 15, 50 },
        { 15, 55 },
        { 26, 55 },
        { 26, 38 },
        { 38, 38 },
        { 38, 70 },
        { 50, 70 },
        { 50, 59 },
        { 61, 59 },
        { 61, 30 },
        { 73, 30 },
        { 73, 48 },
        { 85, 48 } },
      {},
      {} },
    { "lowpass", { { 15, 37.5f }, { 43, 37.5f }, { 85, 75 } }, {}, {} },
    { "hipass", { { 15, 75 }, { 57, 37.5f }, { 85, 37.5f } }, {}, {} },
    { "bandpass", { { 15, 75 }, { 32.5f, 75 }, { 50, 31.875f }, { 67.5f, 75 }, { 85, 75 } }, {}, {} },
    { "notch", { { 15, 37.5f }, { 39.5f, 37.5f }, { 50, 71.25f }, { 60.5f, 37.5f }, { 85, 37.5f } }, {}, {} },
    { "lowshelf", { { 15, 57.5f }, { 32.5f, 57.5f }, { 50, 47.5f }, { 67.5f, 37.5f }, { 85, 37.5f } }, {}, {} },
    { "stop", { { 15, 25 }, { 29, 25 }, { 29, 75 }, { 71, 75 }, { 71, 25 }, { 85, 25 } }, {}, {} },
    { "rampUpAndDown", { { 15, 25 }, { 29, 25 }, { 43, 75 }, { 57, 75 }, { 71, 25 }, { 85, 25 } }, {}, {} },
    { "rampDown", { { 15, 25 }, { 29, 25 }, { 50, 75 }, { 71, 75 }, { 71, 25 }, { 85, 25 } }, {}, {} },
    { "rampUp", { { 15, 25 }, { 29, 25 }, { 29, 75 }, { 50, 75 }, { 71, 25 }, { 85, 25 } }, {}, {} },
    { "serial",
      { { 85, 50 }, { 50, 50 }, { 32.5f, 68.75f }, { 15, 68.75f }, { 32.5f, 31.25f }, { 15, 31.25f } },
      { { 67.5f, 50 }, { 67.5f, 56.5f } },
      { { 67.5f, 57.5f }, { 50, 68 } } },
    { "parallel2",
      { { 85, 50 },
        { 67.5f, 50 },
        { 50, 62.5f },
        { 32.5f, 62.5f },
        { 26.6667f, 56.25f },
        { 15, 56.25f },
        { 26.6667f, 68.75f },
        { 15, 68.75f },
        { 32.5f, 37.5f },
        { 15, 31.25f },
        { 15, 43.75f } },
      { { 50, 62.5f }, { 50, 37.5f } },
      { { 67.5f, 50 }, { 32.5f, 62.5f } } },
    { "parallel4",
      { { 85, 50 }, { 67.5f, 50 }, { 50, 68.75f }, { 15, 68.75f }, { 50, 31.25f }, { 15, 31.25f } },
      { { 32.5f, 68.75f }, { 32.5f, 56.25f }, { 32.5f, 43.75f }, { 32.5f, 31.25f } },
      { { 67.5f, 50 }, { 50, 50 } } },
    { "forward",
      { { 15, 50 }, { 85, 50 }, { 85, 25 }, { 85, 75 } },
      { { 70, 50 }, { 66, 31.5f } },
      { { 60, 50 }, { 80, 40 } } },
    { "forward/forward",
      { { 15, 30 }, { 83, 30 }, { 15, 70 }, { 83, 70 } },
      { { 70, 30 }, { 70, 70 }, { 66, 12 } },
      { { 60, 30 }, { 70, 50.5f } } },
    { "forward/backward",
      { { 15, 30 }, { 83, 30 }, { 17, 70 }, { 85, 70 } },
      { { 70, 30 }, { 30, 70 } },
      { { 30, 30 }, { 70, 70 } } },
};
} // namespace

TEST (NamedIcons, EachOfTheTwentyOneNamesHasAnIconOfItsOwn)
{
    // Fixes the number of cases at twenty-one.
    ASSERT_EQ (std::size (iconCases), 21u);
    std::vector<NamedIcon> icons;

    for (const auto& c : iconCases)
    {
        const auto icon = createNamedIcon (c.name, 100.0f, 100.0f, 2.0f);
        ASSERT_TRUE (icon.has_value()) << c.name;

        // Each new icon is compared with all earlier ones, and it fails only if both its stroke
        // and its fill equal those of an earlier icon.
        for (size_t i = 0; i < icons.size(); ++i)
            EXPECT_FALSE (icons[i].stroke == icon->stroke && icons[i].fill == icon->fill)
                << c.name << " draws the icon of " << iconCases[i].name;

        icons.push_back (*icon);
    }
}

TEST (NamedIcons, Geometry)
{
    for (const auto& c : iconCases)
    {
        SCOPED_TRACE (c.name);
        const auto icon = createNamedIcon (c.name, 100.0f, 100.0f, 2.0f);
        ASSERT_TRUE (icon.has_value());

        for (const auto& p : c.strokePoints)
            EXPECT_TRUE (onPath (icon->stroke, p));

        for (const auto& p : c.filledPoints)
            EXPECT_TRUE (icon->fill.contains (p)) << p.x << ", " << p.y;

        for (const auto& p : c.emptyPoints)
            EXPECT_FALSE (icon->fill.contains (p)) << p.x << ", " << p.y;

        // An icon has a fill exactly when its case lists filled points, so stroke-only icons are
        // also checked to draw no fill.
        EXPECT_EQ (icon->fill.isEmpty(), c.filledPoints.empty());

        // Everything stays inside the drawing area.
        const auto bounds = icon->stroke.getBounds().getUnion (icon->fill.getBounds());
        EXPECT_TRUE (juce::Rectangle<float> (0, 0, 100, 100).contains (bounds)) << bounds.toString();
    }
}

TEST (NamedIcons, ScaleWithTheAreaMeasuredFromItsCorner)
{
    // Positions are fractions of the area measured from its top-left corner. On 40 × 20, saw runs
    // from (15 % of 40, 75 % of 20) = (6, 15) to (85 % of 40, 25 % of 20) = (34, 5), giving bounds
    // 6, 5, 28 by 10.
    const auto small = createNamedIcon ("saw", 40.0f, 20.0f, 1.0f);
    ASSERT_TRUE (small.has_value());
    EXPECT_TRUE (onPath (small->stroke, { 6, 15 }));
    EXPECT_TRUE (onPath (small->stroke, { 34, 5 }));
    EXPECT_EQ (small->stroke.getBounds(), juce::Rectangle<float> (6, 5, 28, 10));
}

TEST (NamedIcons, OtherNamesHaveNoIcon)
{
    // Matching is exact and case-sensitive: an empty name, other capitalisation, a trailing space
    // or an unknown name gives no icon.
    for (const auto* name : { "", "Sin", "sine", "forward ", "lowPass", "parallel3" })
        EXPECT_FALSE (createNamedIcon (name, 100.0f, 100.0f, 2.0f).has_value()) << name;
}
