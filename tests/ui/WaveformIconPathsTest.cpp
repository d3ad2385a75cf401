/*
 * Checks the vector paths of the waveform icons. Each icon builds a juce::Path from a box.
 * subPaths flattens that path into vertex lists, one per sub-path, so each case can be compared
 * point by point with a hand-worked polyline. The expected points show each icon sized from the
 * box height alone and centred horizontally in the box.
 */
#include "ui/framework/NoiseWaveformPath.h"
#include "ui/framework/PulseWidthPath.h"
#include "ui/framework/SawtoothWaveformPath.h"
#include "ui/framework/SquareWaveformPath.h"
#include "ui/framework/TriangleWaveformPath.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using P = juce::Point<float>;

/** The path's vertices, sub-path by sub-path; `closed` is set when any sub-path is closed. */
std::vector<std::vector<P>> subPaths (const juce::Path& path, bool& closed)
{
    // Only startNewSubPath and lineTo elements give points. Quadratic and cubic segments are
    // skipped, so an icon drawn with curves would show up as missing vertices.
    std::vector<std::vector<P>> result;
    closed = false;

    for (juce::Path::Iterator i (path); i.next();)
    {
        if (i.elementType == juce::Path::Iterator::startNewSubPath)
            result.push_back ({ { i.x1, i.y1 } });
        else if (i.elementType == juce::Path::Iterator::lineTo)
            result.back().push_back ({ i.x1, i.y1 });
        else if (i.elementType == juce::Path::Iterator::closePath)
            closed = true;
    }

    return result;
}

// One icon under test: a name for the trace, the icon through its IconPath base, and the expected
// vertices of each sub-path in order.
struct Case
{
    const char* name;
    std::shared_ptr<IconPath> icon;
    std::vector<std::vector<P>> expected;
};
} // namespace

// A box 200 wide and 100 tall: the icons are 60 wide around x = 100, between y = 30 and 70.
TEST (WaveformIconPaths, OpenPolylinesSizedByTheHeightAndCentred)
{
    // In the 200 × 100 box the icon spans 60 × 40, from x 70 to 130 and y 30 to 70. The square
    // starts low at the left, rises, runs to x 88 (0.3 of the width), falls, runs to 130 and rises
    // again, left open.
    const std::vector<P> square { { 70, 70 }, { 70, 30 }, { 88, 30 }, { 88, 70 }, { 130, 70 }, { 130, 30 } };
    std::vector<P> noise { { 70, 50 } };
    // Thirteen fixed levels make the noise icon the same on every call. Each level becomes y = 50
    // + 20 × level at x steps of 60 / 13 ≈ 4.615, between end points on the centre line.
    const float levels[] = { 0.23f,  -0.65f, 0.53f,  -0.03f, 0.69f,  -0.24f, 0.71f,
                             -0.98f, 0.27f,  -0.23f, 0.62f,  -0.74f, 0.24f };

    for (int i = 0; i < 13; ++i)
        noise.push_back ({ 70.0f + static_cast<float> (i) * 60.0f / 13.0f, 50.0f + 20.0f * levels[i] });

    noise.push_back ({ 130, 50 });

    const Case cases[] = {
        { "triangle", std::make_shared<TriangleWaveformPath>(), { { { 70, 70 }, { 100, 30 }, { 130, 70 } } } },
        { "sawtooth", std::make_shared<SawtoothWaveformPath>(), { { { 70, 70 }, { 130, 30 }, { 130, 70 } } } },
        { "square", std::make_shared<SquareWaveformPath>(), { square } },
        { "noise", std::make_shared<NoiseWaveformPath>(), { noise } },
        { "pulse width",
          std::make_shared<PulseWidthPath>(),
          { square,
            { { 109, 70 - 20.0f / 3 }, { 109, 70 - 40.0f / 3 } },
            { { 109, 70 - 60.0f / 3 }, { 109, 70 - 80.0f / 3 } },
            { { 109, 70 - 100.0f / 3 }, { 109, 30 } },
            { { 95.5f, 30 }, { 101.5f, 30 } } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Starts true so the test shows that subPaths clears it.
        bool closed = true;
        const auto actual = subPaths (c.icon->getPath (0, 0, 200, 100), closed);
        EXPECT_FALSE (closed);
        ASSERT_EQ (actual.size(), c.expected.size());

        for (size_t s = 0; s < actual.size(); ++s)
        {
            ASSERT_EQ (actual[s].size(), c.expected[s].size()) << "sub-path " << s;

            for (size_t i = 0; i < actual[s].size(); ++i)
            {
                EXPECT_NEAR (actual[s][i].x, c.expected[s][i].x, 1.0e-3) << "sub-path " << s << ", point " << i;
                EXPECT_NEAR (actual[s][i].y, c.expected[s][i].y, 1.0e-3) << "sub-path " << s << ", point " << i;
            }
        }

        // The box's position does not move the icon, and the same box gives the same path.
        EXPECT_EQ (c.icon->getPath (37, -5, 200, 100), c.icon->getPath (0, 0, 200, 100));
    }
}

TEST (WaveformIconPaths, NoiseSpansItsFixedExtremes)
{
    const auto bounds = NoiseWaveformPath().getPath (0, 0, 100, 100).getBounds();
    // The extremes come from the levels −0.98 and 0.71 at 20 units per level: 50 − 19.6 = 30.4 and
    // 50 + 14.2 = 64.2, since the icon is again 40 tall in a box 100 high.
    EXPECT_NEAR (bounds.getY(), 50.0f - 19.6f, 1.0e-3);
    EXPECT_NEAR (bounds.getBottom(), 50.0f + 14.2f, 1.0e-3);
}
