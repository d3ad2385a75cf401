/*
 * Draws each grain in `grainList` as a perspective streak. For every grain, `paint` joins three
 * static helpers: `streakOf` projects the near and far points through `project`, `alphaOf` fades
 * the grain with distance, and `strokeWidthOf` swells it over its life. A white frame is drawn
 * over all grains. `frameNeedsRepaint` remembers whether the last frame was empty, so an empty
 * list is drawn once and then skipped until grains appear. The helpers read only their arguments,
 * so they can be called without a component.
 */
#include "ui/widgets/GrainsComponent.h"

#include "ui/framework/UIMetrics.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float pi = 3.1415927f;
}

GrainsComponent::GrainsComponent()
    : colours { juce::Colour (0xffff6759), juce::Colour (0xff54bd61), juce::Colour (0xffffcc00),
                juce::Colour (0xff00b8f8) }
{
    setOpaque (false);
    setFramesPerSecond (30);
}

GrainsComponent::~GrainsComponent() = default;

void GrainsComponent::update() {}

bool GrainsComponent::frameNeedsRepaint()
{
    // An empty list looks the same on every frame: draw it once, then wait for grains.
    const auto empty = grainList.empty();
    // `lastFrameEmpty` starts false, so the first empty frame is still drawn (clearing any old
    // grains), and only later empty frames are skipped.
    const auto needed = ! (empty && lastFrameEmpty);
    lastFrameEmpty = empty;
    return needed;
}

juce::Point<float> GrainsComponent::project (float x, float y, float z, float width, float height)
{
    // z of 0 would divide by zero. NaN input is caught here because the arithmetic below would
    // pass it through, and (−1, −1) lies outside the component.
    if (z == 0.0f || std::isnan (x) || std::isnan (y) || std::isnan (z))
        return { -1.0f, -1.0f };

    // Perspective divide: x/z from −1 to 1 spans 0 to width, and y is flipped so larger y draws
    // higher. Example: x 0.1 at z 0.2 gives x/z 0.5, which lands at 0.75 × width.
    return { (x / z + 1.0f) * 0.5f * width, (1.0f - (y / z + 1.0f) * 0.5f) * height };
}

juce::Line<float> GrainsComponent::streakOf (const Grain& grain, float width, float height)
{
    // Depth 0 sits at z 0.1 and depth 10000 at 1.1. Example: depth 5000, length 2000 and progress
    // 0.5 give zNear 0.6, dz 0.1 and zFar 0.7 (0.5 if reversed).
    const auto zNear = grain.depth / 10000.0f + 0.1f;
    const auto dz = grain.length / 10000.0f * grain.progress;
    const auto zFar = grain.reversed ? zNear - dz : zNear + dz;
    const auto x = grain.x * 0.1f;
    // Grain height 0…1 maps to −0.09…0.11, so height 0.5 sits just above the eye line at 0.01.
    const auto y = (grain.y - 0.5f) * 0.2f + 0.01f;
    return { project (x, y, zNear, width, height), project (x, y, zFar, width, height) };
}

juce::uint8 GrainsComponent::alphaOf (const Grain& grain)
{
    const auto zNear = grain.depth / 10000.0f + 0.1f;
    // Opaque at depth 0 (zNear 0.1), transparent at depth 100000 (zNear 10.1). Example: depth
    // 50000 gives zNear 5.1, alpha 0.5 and byte 128.
    const auto alpha = 1.0f - (zNear - 0.1f) / 10.0f;

    // Written as a negated comparison so NaN also yields 0.
    if (! (alpha > 0.0f))
        return 0;

    if (alpha >= 1.0f)
        return 255;

    return static_cast<juce::uint8> (std::lround (alpha * 255.0f));
}

float GrainsComponent::strokeWidthOf (const Grain& grain, float lineThickness)
{
    // `edge` is the share of life spent swelling at each end. Fade 0 gives 0.5, so the grain
    // swells over its first half and shrinks over its second. Fade 1 with length 2000 or more
    // gives 1/22. Fade 1 with length 500 gives √0.25 = 0.5, hence 1/12.
    const auto edge = 1.0f / ((grain.fade * std::min (std::sqrt (grain.length / 2000.0f), 1.0f) * 10.0f + 1.0f) * 2.0f);
    auto swell = 1.0f;

    // cos(p·π/edge + π) rises from −1 at p 0 to +1 at p = edge, so swell + 1 runs 0…2. Between the
    // edges swell stays 1, giving the 6 × size × thickness middle width.
    if (grain.progress < edge)
        swell = std::cos (grain.progress * pi / edge + pi);
    else if (grain.progress > 1.0f - edge)
        swell = std::cos ((1.0f - grain.progress) * pi / edge + pi);

    return (swell + 1.0f) * grain.size * 3.0f * lineThickness;
}

void GrainsComponent::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const auto lineThickness = getScaledLineThickness();

    for (const auto& grain : grainList)
    {
        if (grain.colourIndex < 0 || static_cast<size_t> (grain.colourIndex) >= colours.size())
            continue;

        const auto strokeWidth = strokeWidthOf (grain, lineThickness);

        // Skips the zero width at the start and end of life, as well as NaN or infinite widths
        // from bad grain fields, which cannot be stroked.
        if (! (strokeWidth > 0.0f) || ! std::isfinite (strokeWidth))
            continue;

        const auto streak = streakOf (grain, width, height);
        juce::Path path;
        path.startNewSubPath (streak.getStart());
        path.lineTo (streak.getEnd());

        // `alphaOf` returns a byte, so this picks the `withAlpha` overload that takes 0…255.
        g.setColour (colours[static_cast<size_t> (grain.colourIndex)].withAlpha (alphaOf (grain)));
        g.strokePath (path,
                      juce::PathStrokeType (strokeWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    g.setColour (juce::Colours::white);
    // Drawn after the grains so the frame lies over any streak that reaches the edge.
    g.drawRect (getLocalBounds(), static_cast<int> (lineThickness));
}
