/*
 * Keeps three SampleCursor strips laid out at their 0 … 1 positions and draws the loop region and
 * zoom anchor beneath them. A cursor drag arrives through cursorMoved, is passed to the control
 * delegate by index, and re-runs the layout so the strip follows. Owners set anchor, showAnchor,
 * showRegion and regionSlope directly and then repaint.
 */
#include "ui/widgets/SampleControlView.h"

#include "ui/framework/UIMetrics.h"
#include "ui/widgets/SampleControlViewDelegate.h"

namespace
{
struct CursorStyle
{
    juce::uint32 colour;
    int kind;
};

// Indexed by cursor number: its colour and kind, where kind 0 starts at its position and kind 1
// ends there.
constexpr CursorStyle cursorStyles[] = { { 0xffff6759, 0 }, { 0xffffcc00, 1 }, { 0xffffa600, 0 } };
} // namespace

SampleControlView::SampleControlView (SampleControlViewDelegate* delegate)
    : controlDelegate (delegate)
{
    for (int i = 0; i < cursorCount; ++i)
    {
        const auto& style = cursorStyles[i];
        cursors.push_back (std::make_unique<SampleCursor> (style.kind, i, juce::Colour (style.colour), this));
    }

    // Cursor 0 on top.
    for (auto it = cursors.rbegin(); it != cursors.rend(); ++it)
        addAndMakeVisible (**it);

    setInterceptsMouseClicks (false, true);
}

SampleControlView::~SampleControlView() = default;

void SampleControlView::resized()
{
    const auto width = static_cast<float> (getWidth());
    const auto cursorWidth = getScaledLineThickness() * cursorWidthFactor;

    for (auto& c : cursors)
    {
        if (c->kind != 0 && c->kind != 1)
            continue;

        // A kind 1 strip is shifted left by its own width so that its right edge sits on the
        // position: width 400, position 0.5 and strip width 7 give x 193.
        const auto x = width * c->position - (c->kind == 1 ? cursorWidth : 0.0f);
        c->setBounds (static_cast<int> (x), 0, static_cast<int> (cursorWidth), getHeight());
    }
}

void SampleControlView::cursorMoved (int index, float position)
{
    if (controlDelegate != nullptr)
    {
        if (index == 0)
            controlDelegate->firstCursorMoved (position);
        else if (index == 1)
            controlDelegate->secondCursorMoved (position);
        else if (index == 2)
            controlDelegate->thirdCursorMoved (position);
    }

    // The cursor sets only its own position, so its strip is moved here.
    resized();
    repaint();
}

void SampleControlView::cursorDragStarted (int index)
{
    if (controlDelegate != nullptr)
        controlDelegate->cursorDragStarted (index);
}

void SampleControlView::cursorDragEnded (int index)
{
    if (controlDelegate != nullptr)
        controlDelegate->cursorDragEnded (index);
}

void SampleControlView::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());

    if (showRegion && cursors.size() >= 3)
    {
        const auto a = cursors[2]->position;
        const auto b = cursors[1]->position;
        // The top edge is inset by s on each side: a 0.2, b 0.6, width 500 and slope 0.5 give s
        // 50, a bottom from 100 to 300 and a top from 150 to 250.
        const auto s = (b - a) * width * 0.5f * regionSlope;
        juce::Path region;
        region.startNewSubPath (width * a, height);
        region.lineTo (width * b, height);
        region.lineTo (width * b - s, 0.0f);
        region.lineTo (width * a + s, 0.0f);
        region.closeSubPath();
        g.setColour (juce::Colour (0x3300b8f8));
        g.fillPath (region);
    }

    if (showAnchor)
    {
        g.setColour (juce::Colour (0xffffa600));
        g.drawLine (width * anchor, 0.0f, width * anchor, height, getScaledLineThickness());
    }
}
