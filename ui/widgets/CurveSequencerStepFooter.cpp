/*
 * Draws the strip under a sequencer step: paint fills the bounds with the step colour and strokes
 * a cached icon path on top, dimming both while inactive. The icon comes from the static
 * buildIcon, which centres one of five line drawings in the strip, and only resized and setShape
 * rebuild that cache, so paint computes no geometry.
 */
#include "ui/widgets/CurveSequencerStepFooter.h"

#include "ui/framework/UIMetrics.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

/** A half circle of radius q centred at (x, y), from its top to its bottom, bulging outward. */
void addHalfCircle (juce::Path& path, float x, float y, float q, bool bulgeLeft)
{
    // JUCE arc angles run clockwise from twelve o'clock, so a sweep from 0 to pi passes three
    // o'clock and bulges right, and 0 to −pi bulges left; each arc starts its own subpath.
    path.addCentredArc (x, y, q, q, 0.0f, 0.0f, bulgeLeft ? -pi : pi, true);
}
} // namespace

// Mouse clicks pass through to whatever lies beneath.
CurveSequencerStepFooter::CurveSequencerStepFooter() { setInterceptsMouseClicks (false, false); }

CurveSequencerStepFooter::~CurveSequencerStepFooter() = default;

juce::Path CurveSequencerStepFooter::buildIcon (int iconShape, float width, float height)
{
    const auto top = 0.25f * height;
    const auto bottom = 0.75f * height;
    const auto middle = (top + bottom) / 2.0f;
    // The icon is at most 1.5 times its height wide and at most half the footer; e.g. 40 × 20
    // gives top 5, bottom 15, c = min (15, 20) = 15, l = 12.5, r = 27.5 and end radius q = 3.
    const auto c = std::min (1.5f * (bottom - top), 0.5f * width);
    const auto l = (width - c) / 2.0f;
    const auto r = l + c;
    const auto q = c / 5.0f;

    juce::Path path;

    switch (iconShape)
    {
        case 0:
            path.startNewSubPath (l, bottom);
            path.lineTo (l, top);
            path.lineTo (r, top);
            path.lineTo (r, bottom);
            break;
        case 1:
            addHalfCircle (path, l, middle, q, true);
            addHalfCircle (path, r, middle, q, false);
            path.startNewSubPath (r, middle);
            path.lineTo (l, middle);
            break;
        case 2:
            path.startNewSubPath (l, bottom);
            path.lineTo (r, top);
            break;
        case 3:
            path.startNewSubPath (l, top);
            path.lineTo (r, bottom);
            break;
        case 4:
            addHalfCircle (path, l, bottom, q, true);
            addHalfCircle (path, r, top, q, false);
            path.startNewSubPath (l, bottom);

            // Eleven points on a half sine from the bottom left to the top right: eased is 0 at t
            // = 0, 0.5 at t = 0.5 and 1 at t = 1.
            for (int i = 0; i <= 10; ++i)
            {
                const auto t = static_cast<float> (i) / 10.0f;
                const auto eased = std::sin (pi * t - pi / 2.0f) * 0.5f + 0.5f;
                path.lineTo (l + (r - l) * t, bottom + (top - bottom) * eased);
            }

            path.lineTo (r, top);
            break;
        default:
            break;
    }

    return path;
}

void CurveSequencerStepFooter::setShape (int newShape)
{
    // An unchanged shape keeps the cached icon.
    if (newShape == shape)
        return;

    shape = newShape;
    resized();
}

void CurveSequencerStepFooter::resized()
{
    icon = buildIcon (shape, static_cast<float> (getWidth()), static_cast<float> (getHeight()));
}

void CurveSequencerStepFooter::paint (juce::Graphics& g)
{
    g.setColour (inactive ? colour.withAlpha (static_cast<juce::uint8> (0x33)) : colour);
    g.fillRect (getLocalBounds());

    g.setColour (juce::Colour (inactive ? 0x66ffffffu : 0xffffffffu));
    g.strokePath (icon, juce::PathStrokeType (getScaledLineThickness(), juce::PathStrokeType::mitered,
                                              juce::PathStrokeType::butt));
}
