/*
 * Turns left-button presses, drags and releases into a position from 0 to 1 across the parent's
 * width and reports them to its delegate as a start, moves and an end. The parent lays the strip
 * out from that position. Paint draws a three-sided bracket whose open side faces away from the
 * position, filled with a gradient that fades in the same direction.
 */
#include "ui/widgets/SampleCursor.h"

#include "ui/framework/UIMetrics.h"
#include "ui/widgets/SampleCursorDelegate.h"

SampleCursor::SampleCursor (int cursorKind, int cursorIndex, juce::Colour colour, SampleCursorDelegate* delegate)
    : kind (cursorKind)
    , index (cursorIndex)
    , cursorDelegate (delegate)
{
    accentColour = colour;
}

SampleCursor::~SampleCursor() = default;

void SampleCursor::ownMouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isLeftButtonDown())
        return;

    // The flag gates drags and the release, so a press with another button never starts a drag or
    // reports its end.
    dragging = true;

    if (cursorDelegate != nullptr)
        cursorDelegate->cursorDragStarted (index);

    repaint();
}

void SampleCursor::ownMouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;

    dragging = false;

    if (cursorDelegate != nullptr)
        cursorDelegate->cursorDragEnded (index);

    repaint();
}

void SampleCursor::ownMouseDrag (const juce::MouseEvent& e)
{
    auto* parent = getParentComponent();

    // A zero-width parent would divide by zero below.
    if (! dragging || ! e.mods.isLeftButtonDown() || parent == nullptr || parent->getWidth() <= 0)
        return;

    const auto x = e.getEventRelativeTo (parent).position.x;
    // The x is measured in the parent, because this strip moves while it is dragged; x 150 in a
    // 600-wide parent gives 0.25, and x beyond either edge is clamped.
    const auto p = juce::jlimit (0.0f, 1.0f, x / static_cast<float> (parent->getWidth()));
    position = p;

    if (cursorDelegate != nullptr)
        cursorDelegate->cursorMoved (index, p);
}

void SampleCursor::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const auto colour = dragging ? juce::Colour (0xffeee2df) : accentColour;
    // For kind 0 the solid side is x 0, its position, and the bracket opens to the right; kind 1
    // is mirrored, solid at its right edge.
    const auto left = kind == 0 ? width : 0.0f;
    const auto right = kind == 0 ? 0.0f : width;

    juce::Path outline;
    outline.startNewSubPath (left, 0.0f);
    outline.lineTo (right, 0.0f);
    outline.lineTo (right, height);
    outline.lineTo (left, height);
    g.setColour (colour);
    g.strokePath (outline, juce::PathStrokeType (getScaledLineThickness() * 2.0f, juce::PathStrokeType::mitered,
                                                 juce::PathStrokeType::butt));

    // Full colour at the position side, fading to transparent at the open side.
    g.setGradientFill (juce::ColourGradient (colour, right, 0.0f, colour.withAlpha (0.0f), left, 0.0f, false));
    g.fillRect (getLocalBounds());
}
