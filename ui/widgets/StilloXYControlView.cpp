/*
 * Draws and drives a momentary-effect XY pad on top of XYControlView. A press begins a host
 * gesture on the engage binding and sets it to 1. A release sets it to 0, ends the gesture and
 * drops the pad's own X and Y to 0. Painting layers the base pad, an optional white wash, a
 * centred rounded square, the curve box and a spiral icon clipped to a pie. The icon is rebuilt
 * from its 100 × 100 design in resized, and refresh repaints only when flagged or pulsing.
 */
#include "ui/widgets/StilloXYControlView.h"

#include "ui/framework/UIMetrics.h"

#include <array>
#include <cmath>

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;

/** A point of the spiral: its angle clockwise from 12 o'clock (degrees) and its
 * radius. */
struct SpiralPoint
{
    float degrees;
    float radius;
};

// The spiral's centre and, per quarter turn, the radii its edges pass through,
// so that the inner edge runs through (16.87, 50.24), (49.8, 84.28) and
// (86.94, 50.23) and the outer one through (91.14, 50.23), (49.79, 92.46) and
// (4.22, 50.23).
const juce::Point<float> spiralCentre { 49.8f, 50.23f };
// Each edge has five angle/radius pairs, one per quarter turn. The inner edge runs from 360 down
// to 0 degrees and the outer from 0 up to 360, both meeting at radius 38.15 at 0 degrees, so
// tracing one after the other gives a closed band.
constexpr std::array<SpiralPoint, 5> innerEdge {
    { { 360.0f, 29.96f }, { 270.0f, 32.93f }, { 180.0f, 34.05f }, { 90.0f, 37.14f }, { 0.0f, 38.15f } }
};
constexpr std::array<SpiralPoint, 5> outerEdge {
    { { 0.0f, 38.15f }, { 90.0f, 41.34f }, { 180.0f, 42.23f }, { 270.0f, 45.58f }, { 360.0f, 46.33f } }
};

juce::Point<float> spiralPoint (float radians, float radius)
{
    // Angles run clockwise from 12 o'clock because y grows downward: 90 degrees at radius 10 gives
    // (59.8, 50.23).
    return spiralCentre + juce::Point<float> (radius * std::sin (radians), -radius * std::cos (radians));
}

/** Adds one turn of an edge as 24 cubics (six per quarter), each matching the
   spiral's position and direction at both ends; the radius changes linearly
   with the angle within a quarter.
*/
void addSpiralEdge (juce::Path& path, const std::array<SpiralPoint, 5>& edge)
{
    constexpr int segmentsPerQuarter = 6;

    for (size_t quarter = 0; quarter + 1 < edge.size(); ++quarter)
    {
        const auto from = edge[quarter];
        const auto to = edge[quarter + 1];
        const auto startAngle = juce::degreesToRadians (from.degrees);
        const auto sweep = juce::degreesToRadians (to.degrees - from.degrees);
        // The slope is constant within a quarter; for the inner edge's first quarter it is (32.93
        // − 29.96) / (−π/2), about −1.89 per radian.
        const auto radiusSlope = (to.radius - from.radius) / sweep;
        const auto step = sweep / static_cast<float> (segmentsPerQuarter);

        auto tangent = [&] (float angle, float radius)
        {
            // This is the derivative of spiralPoint by angle with r(a) = r0 + slope × (a − a0):
            // (slope sin a + r cos a, −slope cos a + r sin a).
            return juce::Point<float> (radiusSlope * std::sin (angle) + radius * std::cos (angle),
                                       -radiusSlope * std::cos (angle) + radius * std::sin (angle));
        };

        for (int i = 0; i < segmentsPerQuarter; ++i)
        {
            const auto a0 = startAngle + step * static_cast<float> (i);
            const auto a1 = a0 + step;
            const auto r0 = from.radius + radiusSlope * (a0 - startAngle);
            const auto r1 = from.radius + radiusSlope * (a1 - startAngle);
            const auto p0 = spiralPoint (a0, r0);
            const auto p1 = spiralPoint (a1, r1);
            // Control points sit a third of the angle step along the end tangents, so neighbouring
            // cubics join with matching direction; a negative step, as on the inner edge, flips
            // the tangents along with it.
            path.cubicTo (p0 + tangent (a0, r0) * (step / 3.0f), p1 - tangent (a1, r1) * (step / 3.0f), p1);
        }
    }
}
} // namespace

StilloXYControlView::StilloXYControlView()
    : timeLabel (std::make_unique<juce::Label>())
    , spareLabel (std::make_unique<juce::Label>())
{
    showHandle = false;

    // A release never writes X or Y here: the pad only drops its own position to
    // 0 (see mouseUp), so it counts as held and never springs home.
    held = true;
    spareLabel->setText ({}, juce::dontSendNotification);
    addAndMakeVisible (*timeLabel);
    addAndMakeVisible (*spareLabel);
}

StilloXYControlView::~StilloXYControlView() = default;

float StilloXYControlView::getEngageValue() const
{
    return engageValue != nullptr && engageValue->isBound() ? engageValue->plainValue() : 0.0f;
}

juce::String StilloXYControlView::timeText (float y)
{
    // Truncates rather than rounds: y = 0.5 gives 1025ms.
    return juce::String (static_cast<int> (y * 1950.0f + 50.0f)) + "ms";
}

float StilloXYControlView::curveExponent (float x)
{
    const auto k = (2.0f * x - 1.0f) * 4.0f;
    // k runs from −4 at x = 0 to 4 at x = 1. At x = 0.75, k = 2 gives 1 / 1.6 = 0.625, so above
    // 0.5 the curve bends the other way from below.
    return k > 0.0f ? 1.0f / (0.3f * k + 1.0f) : 1.0f - k;
}

juce::Path StilloXYControlView::buildCurvePath (float x, float height, float rows, float box, float margin)
{
    juce::Path path;
    // First the closed box outline in the lower left corner, inset from the edges; the curve then
    // continues from the box's lower left corner.
    path.startNewSubPath (margin, height - margin);
    path.lineTo (margin + box, height - margin);
    path.lineTo (margin + box, height - rows - margin);
    path.lineTo (margin, height - rows - margin);
    path.lineTo (margin, height - margin);

    const auto exponent = curveExponent (x);

    for (int i = 0; i <= 40; ++i)
    {
        const auto t = static_cast<float> (i) / 40.0f;
        const auto u = std::pow (t, exponent);
        // Because y grows with u, the curve runs from the box's top-left corner (u = 0) down to
        // its bottom-right (u = 1), straight for exponent 1.
        path.lineTo (margin + t * box, height - rows + rows * u - margin);
    }

    return path;
}

juce::Path StilloXYControlView::buildIconOutline()
{
    juce::Path outline;
    outline.startNewSubPath (49.8f, 20.27f);
    addSpiralEdge (outline, innerEdge);
    addSpiralEdge (outline, outerEdge);
    // Joins the outer edge's end back to the start, the inner edge's 360° point (49.8, 20.27),
    // closing the band.
    outline.lineTo (49.8f, 20.27f);
    outline.closeSubPath();
    return outline;
}

juce::Path StilloXYControlView::buildProgressClip (int width, int height, float shownProgress)
{
    const auto w = static_cast<float> (width);
    const auto h = static_cast<float> (height);
    juce::Path pie;
    pie.startNewSubPath (static_cast<float> (width / 2), static_cast<float> (height / 2));
    // The arc sweeps progress × 2π clockwise from 12 o'clock and closes through the centre; the
    // default −1 sweeps a full turn the other way, so the whole icon shows.
    pie.addCentredArc (0.5f * w, 0.5f * h, 0.5f * w, 0.5f * h, 0.0f, 0.0f, shownProgress * twoPi, false);
    pie.closeSubPath();
    return pie;
}

void StilloXYControlView::updateTimeLabel()
{
    const auto engage = getEngageValue();
    timeLabel->setText (engage != 0.0f ? timeText (y) : juce::String(), juce::dontSendNotification);
}

void StilloXYControlView::resized()
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());

    // The design box becomes an H × H square centred across the view.
    iconPath = buildIconOutline();
    // Example: a 300 × 100 view keeps the design's scale of 1 and shifts it 100 pixels right.
    iconPath.applyTransform (juce::AffineTransform::scale (height / 100.0f).translated ((width - height) / 2.0f, 0.0f));
    // On a 300 × 100 view the row is 10 high, the box 48 wide and the inset 4.5.
    rowHeight = 0.1f * height;
    boxWidth = 0.16f * width;
    inset = 0.015f * width;

    // The time label takes the second row from the bottom and the spare label the bottom row, both
    // two box widths wide.
    timeLabel->setBounds (0, static_cast<int> (height - 2.0f * rowHeight - inset), static_cast<int> (2.0f * boxWidth),
                          static_cast<int> (rowHeight));
    spareLabel->setBounds (0, static_cast<int> (height - rowHeight - inset), static_cast<int> (2.0f * boxWidth),
                           static_cast<int> (rowHeight));

    const auto timeFont = getUIFont (0.7f * rowHeight);
    const auto spareFont = getUIFont (0.8f * rowHeight);

    if (timeLabel->getFont() != timeFont)
        timeLabel->setFont (timeFont);

    if (spareLabel->getFont() != spareFont)
        spareLabel->setFont (spareFont);
}

void StilloXYControlView::paint (juce::Graphics& g)
{
    XYControlView::paint (g);

    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const auto engage = getEngageValue();

    if (pulsing)
    {
        g.setColour (juce::Colour (0xffffffff)
                         .withAlpha ((std::cos (static_cast<float> (pulseCount) * 0.4f) + 1.0f) * 0.2f + 0.2f));
        g.fillAll();
    }

    // Any non-zero engage enlarges the square from height/3.6 to height/3.4, while the curve below
    // needs engage of exactly 1.
    const auto side = engage != 0.0f ? height / 3.4f : height / 3.6f;
    g.setColour (juce::Colour (0xffffffff).withAlpha (static_cast<juce::uint8> (inactive ? 0x66 : 0xff)));
    g.fillRoundedRectangle ((width - side) / 2.0f, (height - side) / 2.0f, side, side, 0.1f * side);

    if (engage == 1.0f)
    {
        g.setColour (juce::Colour (0xffffffff));
        g.strokePath (buildCurvePath (x, height, rowHeight, boxWidth, inset),
                      juce::PathStrokeType (1.5f * getScaledLineThickness(), juce::PathStrokeType::curved,
                                            juce::PathStrokeType::rounded));
    }

    // The clip comes last, so only the icon is cut to the pie; everything drawn before stays
    // whole.
    g.reduceClipRegion (buildProgressClip (getWidth(), getHeight(), progress));

    g.setColour (inactive ? accentColour.withAlpha (static_cast<juce::uint8> (0x66)) : accentColour);
    g.fillPath (iconPath);
}

void StilloXYControlView::ownMouseDown (const juce::MouseEvent& e)
{
    XYControlView::ownMouseDown (e);

    if (engageValue != nullptr)
    {
        // Reset on each press, so every press starts its own host gesture.
        engageTransaction = {};
        engageValue->beginGesture (&engageTransaction);
        // Written after beginGesture so the write falls inside the gesture.
        engageValue->set (1.0f);
    }

    updateTimeLabel();
}

void StilloXYControlView::ownMouseUp (const juce::MouseEvent& e)
{
    XYControlView::ownMouseUp (e);

    if (engageValue != nullptr)
    {
        engageValue->set (0.0f);
        engageValue->endGesture();
    }

    x = 0.0f;
    y = 0.0f;
    // Updated after engage is back to 0, so the time text clears on release.
    updateTimeLabel();
    repaint();
}

void StilloXYControlView::refresh()
{
    // needsRepaint can be raised by the container's refresh. While pulsing, every call repaints so
    // the wash animates; pulseCount advances only on calls that repaint.
    if (needsRepaint || pulsing)
    {
        updateTimeLabel();
        repaint();
        ++pulseCount;
        needsRepaint = false;
    }
}
