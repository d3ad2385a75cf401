/*
 * Verifies the geometry of five icon path classes, each of which fits a juce::Path into a box
 * through getPath. The helpers walk a path with juce::Path::Iterator into a list of element kinds
 * and end points, and the tests read straight-line points, sub-path counts and bounds from that
 * list, comparing floats within small tolerances. The last test builds every icon through the
 * shared IconPath base and checks that the box's x and y leave the path unchanged.
 */
#include "ui/product/DicePath.h"
#include "ui/product/PresetPackPath.h"
#include "ui/product/StarPath.h"
#include "ui/product/UndoPath.h"
#include "ui/product/WebUrlPath.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
/** One element of a path: its kind and its end point (the last point it names). */
struct Element
{
    // The kind reported by the iterator; closePath elements carry no point.
    juce::Path::Iterator::PathElementType type;
    // (x1, y1) for starts and lines, (x2, y2) for quadratics, (x3, y3) for cubics, and the default
    // (0, 0) for closePath.
    juce::Point<float> end;
};

// Flattens the path into its elements in drawing order, so the tests can index individual elements
// such as the fourth one or the one before last.
std::vector<Element> elementsOf (const juce::Path& path)
{
    std::vector<Element> elements;
    juce::Path::Iterator it (path);

    while (it.next())
    {
        juce::Point<float> end;

        switch (it.elementType)
        {
            case juce::Path::Iterator::startNewSubPath:
            case juce::Path::Iterator::lineTo:
                end = { it.x1, it.y1 };
                break;
            case juce::Path::Iterator::quadraticTo:
                end = { it.x2, it.y2 };
                break;
            case juce::Path::Iterator::cubicTo:
                end = { it.x3, it.y3 };
                break;
            // closePath names no point, so end keeps its default value.
            case juce::Path::Iterator::closePath:
                break;
        }

        elements.push_back ({ it.elementType, end });
    }

    return elements;
}

/** The points of the straight-line elements (sub-path starts and line ends), in order. */
std::vector<juce::Point<float>> linePointsOf (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;

    for (const auto& e : elementsOf (path))
        if (e.type == juce::Path::Iterator::startNewSubPath || e.type == juce::Path::Iterator::lineTo)
            points.push_back (e.end);

    return points;
}

// The ASSERT on sizes returns from this helper early, so the loop never indexes past the shorter
// vector; SCOPED_TRACE tags each failure with its index.
void expectPoints (const std::vector<juce::Point<float>>& actual, const std::vector<juce::Point<float>>& expected)
{
    ASSERT_EQ (actual.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_NEAR (actual[i].x, expected[i].x, 1.0e-4f);
        EXPECT_NEAR (actual[i].y, expected[i].y, 1.0e-4f);
    }
}

// Each startNewSubPath begins a separate sub-path, so counting them counts the disconnected pieces
// of the icon.
int countSubPaths (const juce::Path& path)
{
    int count = 0;

    for (const auto& e : elementsOf (path))
        count += e.type == juce::Path::Iterator::startNewSubPath ? 1 : 0;

    return count;
}

// Compares left, top, right and bottom rather than position and size, so an error on one edge is
// reported at that edge and not also as a size error.
void expectBounds (const juce::Path& path, juce::Rectangle<float> expected, float tolerance = 1.0e-3f)
{
    const auto bounds = path.getBounds();
    EXPECT_NEAR (bounds.getX(), expected.getX(), tolerance);
    EXPECT_NEAR (bounds.getY(), expected.getY(), tolerance);
    EXPECT_NEAR (bounds.getRight(), expected.getRight(), tolerance);
    EXPECT_NEAR (bounds.getBottom(), expected.getBottom(), tolerance);
}
} // namespace

TEST (ProductIconPathsTest, UndoArrowFor100Box)
{
    const auto path = UndoPath().getPath (0, 0, 100, 100);
    const auto elements = elementsOf (path);

    // Head triangle, then the shaft: a line, the half circle (short segments), the last line.
    ASSERT_GE (elements.size(), 8u);
    EXPECT_EQ (elements[3].type, juce::Path::Iterator::closePath);
    EXPECT_EQ (countSubPaths (path), 2);
    // The head triangle points left from (30, 30) to (42, 24) and (42, 36), 12 wide and 12 tall,
    // centred on the shaft's starting height.
    expectPoints ({ elements[0].end, elements[1].end, elements[2].end }, { { 30, 30 }, { 42, 24 }, { 42, 36 } });
    expectPoints ({ elements[4].end, elements[5].end }, { { 30, 30 }, { 50, 30 } });

    // The arc ends at (50, 70), 40 below its start at (50, 30), so its radius is 20 and its
    // rightmost point is x = 70. The bounds therefore run from 30 to 70 across and from 24 (the
    // head's top) to 70 down.
    const auto& arcEnd = elements[elements.size() - 2];
    EXPECT_NEAR (arcEnd.end.x, 50.0f, 1.0e-3f);
    EXPECT_NEAR (arcEnd.end.y, 70.0f, 1.0e-3f);
    EXPECT_EQ (elements.back().type, juce::Path::Iterator::lineTo);
    EXPECT_NEAR (elements.back().end.x, 36.0f, 1.0e-4f);
    EXPECT_NEAR (elements.back().end.y, 70.0f, 1.0e-4f);

    // The half circle of radius 20 reaches x = 70 on the right.
    expectBounds (path, { 30, 24, 40, 46 }, 0.01f);
}

TEST (ProductIconPathsTest, UndoArrowInWideBoxKeepsItsSizeAndCentresOnTheWidth)
{
    const auto path = UndoPath().getPath (0, 0, 200, 100);
    // In a 200 by 100 box the same 40 by 46 arrow sits at x = (200 − 40) / 2 = 80, so the extra
    // width moves it and does not stretch it.
    expectBounds (path, { 80, 24, 40, 46 }, 0.01f);
}

TEST (ProductIconPathsTest, DiceBodyAndPips)
{
    const auto path = DicePath().getPath (0, 0, 100, 100);
    // The body fills 18..82 of the 100 box, and five pips add five sub-paths to the body's one.
    expectBounds (path, { 18, 18, 64, 64 });
    EXPECT_EQ (countSubPaths (path), 6);

    // Each pip starts at its centre and its circle (radius 2) ends back on top of it.
    std::vector<juce::Point<float>> pipCentres, pipEnds;
    const auto elements = elementsOf (path);

    // The loop starts at 1 to skip the body's start. Every later start is a pip centre, the
    // element just before it ends the previous pip, and the last pip's end is the path's final
    // element.
    for (size_t i = 1; i < elements.size(); ++i)
    {
        if (elements[i].type != juce::Path::Iterator::startNewSubPath)
            continue;

        pipCentres.push_back (elements[i].end);

        if (pipCentres.size() > 1)
            pipEnds.push_back (elements[i - 1].end);
    }

    pipEnds.push_back (elements.back().end);
    expectPoints (pipCentres, { { 50, 50 }, { 34, 34 }, { 34, 66 }, { 66, 34 }, { 66, 66 } });
    // Each end lies 2 above its centre, so each pip circle of radius 2 starts and closes at its
    // top.
    expectPoints (pipEnds, { { 50, 48 }, { 34, 32 }, { 34, 64 }, { 66, 32 }, { 66, 64 } });
}

TEST (ProductIconPathsTest, WebUrlBoxAndArrow)
{
    // In a 200 by 100 box, the box stroke runs from the top middle (100, 15) round the left,
    // bottom and right sides up to (170, 50), leaving the top-right corner open. The arrow then
    // runs from the centre (100, 50) to that corner, with head strokes out to (125, 15) and down
    // to (170, 37.5).
    const auto path = WebUrlPath().getPath (0, 0, 200, 100);
    EXPECT_EQ (countSubPaths (path), 2);
    expectPoints (linePointsOf (path), { { 100, 15 },
                                         { 30, 15 },
                                         { 30, 85 },
                                         { 170, 85 },
                                         { 170, 50 },
                                         { 100, 50 },
                                         { 170, 15 },
                                         { 125, 15 },
                                         { 170, 15 },
                                         { 170, 37.5f } });

    // Both strokes stay open, so no element may be a closePath.
    for (const auto& e : elementsOf (path))
        EXPECT_NE (e.type, juce::Path::Iterator::closePath);
}

TEST (ProductIconPathsTest, PresetPackFolder)
{
    // In a 100 by 200 box the folder spans 18..82 across and 50..150 down, with a step at (50, 66)
    // forming the tab, and ends closed.
    const auto path = PresetPackPath().getPath (0, 0, 100, 200);
    expectPoints (linePointsOf (path), { { 18, 50 }, { 18, 150 }, { 82, 150 }, { 82, 66 }, { 50, 66 }, { 50, 50 } });
    EXPECT_EQ (elementsOf (path).back().type, juce::Path::Iterator::closePath);
}

TEST (ProductIconPathsTest, StarSitsInASquareOfTheHeight)
{
    // In a 200 by 100 box the star is centred at (50, 50), the middle of the left square of side
    // 100. Its outer radius is 35 and its inner radius is 15.
    const auto path = StarPath().getPath (0, 0, 200, 100);
    const auto points = linePointsOf (path);

    ASSERT_EQ (points.size(), 10u);
    // The first outer point is straight above the centre (50, 50); outer and inner points alternate.
    EXPECT_NEAR (points[0].x, 50.0f, 1.0e-3f);
    EXPECT_NEAR (points[0].y, 15.0f, 1.0e-3f);

    for (size_t i = 0; i < points.size(); ++i)
    {
        SCOPED_TRACE (i);
        // Even indices are outer points at 35 and odd indices inner points at 15, which traces the
        // ten alternating points.
        EXPECT_NEAR (points[i].getDistanceFrom ({ 50, 50 }), i % 2 == 0 ? 35.0f : 15.0f, 1.0e-3f);
    }

    EXPECT_NEAR (path.getBounds().getCentreX(), 50.0f, 1.0e-3f);
}

TEST (ProductIconPathsTest, EveryIconIgnoresTheBoxPosition)
{
    // Factories build each icon behind the IconPath base, so getPath is reached through the shared
    // interface.
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<IconPath>()>>> icons {
        { "undo", [] { return std::make_unique<UndoPath>(); } },
        { "dice", [] { return std::make_unique<DicePath>(); } },
        { "web", [] { return std::make_unique<WebUrlPath>(); } },
        { "pack", [] { return std::make_unique<PresetPackPath>(); } },
        { "star", [] { return std::make_unique<StarPath>(); } },
    };

    for (const auto& [name, make] : icons)
    {
        SCOPED_TRACE (name);
        auto icon = make();
        const auto atOrigin = icon->getPath (0, 0, 100, 100);
        const auto moved = icon->getPath (10, 10, 100, 100);
        // Comparing the serialised strings checks every coordinate exactly, so any offset taken
        // from the box's x or y would make them differ.
        EXPECT_EQ (atOrigin.toString(), moved.toString());
        EXPECT_FALSE (atOrigin.isEmpty());
    }
}
