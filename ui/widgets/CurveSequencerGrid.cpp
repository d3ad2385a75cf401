/*
 * Draws the value lines, column separators and footer line of a curve sequencer over its steps,
 * and turns left-button presses into step level and shape changes. A press decides once, from its
 * height, whether it edits levels or shapes; drags then go through handleDrag, and the release may
 * cycle the pressed step's shape. Every write goes through write, which opens a gesture on a
 * binding the first time the press touches it, all sharing one transaction, and endGestures closes
 * them on release or on the next press. lineY, driven by anchor and zoom, places lines for
 * drawing, labels and snapping alike.
 */
#include "ui/widgets/CurveSequencerGrid.h"

#include "ui/framework/UIMetrics.h"
#include "ui/widgets/GlimraViewContainer.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Seven lines from 1 down to 0; labels stay hidden until resized places them, and ignore the mouse
// so presses reach the grid.
CurveSequencerGrid::CurveSequencerGrid()
    : lines { { 1.0f, "1", false, 0.4f },   { 0.75f, "3/4", false, 0.4f },       { 0.6666667f, "2/3", false, 0.4f },
              { 0.5f, "1/2", false, 0.4f }, { 0.33333334f, "1/3", false, 0.4f }, { 0.25f, "1/4", false, 0.4f },
              { 0.0f, "0", false, 0.4f } }
    , font (getLabelTypeface())
{
    for (const auto& line : lines)
    {
        auto label = std::make_unique<juce::Label> (juce::String(), line.label);
        label->setJustificationType (juce::Justification::right);
        label->setInterceptsMouseClicks (false, false);
        label->setColour (juce::Label::textColourId, juce::Colours::white.withAlpha (0.6f));
        label->setFont (font);
        label->setVisible (false);
        addChildComponent (*label);
        labels.push_back (std::move (label));
    }
}

CurveSequencerGrid::~CurveSequencerGrid() = default;

int CurveSequencerGrid::stepAt (float x) const
{
    if (getWidth() <= 0 || stepCount <= 0)
        return 0;

    // Example: width 320, 16 steps and x = 45 give floor(2.25) = 2; an x left of the grid gives a
    // negative value, clamped to 0.
    const auto position = std::floor (x / static_cast<float> (getWidth()) * static_cast<float> (stepCount));

    // A non-finite x maps to step 0.
    if (! std::isfinite (position))
        return 0;

    return static_cast<int> (juce::jlimit (0.0f, static_cast<float> (stepCount - 1), position));
}

float CurveSequencerGrid::lineY (float value, float curveHeight) const
{
    // With anchor 1 and zoom 1 this is (1 − value) × curveHeight, so 0.25 in a 100-high area sits
    // at 75. A zoom below 1 spreads the lines away from the anchor and pushes low ones below the
    // curve area (0.25 at zoom 0.5 lands at 150); the 0.01 floor keeps a zoom of 0 from dividing
    // by zero.
    return (anchor - value) * curveHeight / std::max (zoom, 0.01f) + (1.0f - anchor) * curveHeight;
}

float CurveSequencerGrid::levelAt (float y) const
{
    const auto h = static_cast<float> (getHeight()) * heightScale;

    // The negated test also catches a NaN height.
    if (! (h > 0.0f))
        return 0.0f;

    // Height measured up from the bottom of the curve area: y = 30 with h = 100 gives 0.7; presses
    // in the footer give less than 0 and clamp to 0.
    const auto v = juce::jlimit (0.0f, 1.0f, (h - y) / h);

    if (! snapToLines || lines.empty())
        return v;

    auto nearest = v;
    auto distance = std::numeric_limits<float>::max();

    for (const auto& line : lines)
    {
        // Uses each line's drawn position, so snapping follows anchor and zoom; the strict
        // comparison keeps the first line on ties.
        const auto lineLevel = 1.0f - lineY (line.value, h) / h;

        if (std::abs (lineLevel - v) < distance)
        {
            distance = std::abs (lineLevel - v);
            nearest = lineLevel;
        }
    }

    // Example: v = 0.7 snaps to 2/3 (0.033 away) rather than 3/4 (0.05 away). The clamp matters
    // because zoomed lines can map outside 0 ... 1.
    return juce::jlimit (0.0f, 1.0f, nearest);
}

void CurveSequencerGrid::resized()
{
    const auto h = static_cast<float> (getHeight()) * heightScale;
    // Label font height is 6 % of the whole grid height, footer included.
    font = getLabelTypeface().withHeight (0.06f * static_cast<float> (getHeight()));
    const auto f = font.getHeight();

    for (size_t i = 0; i < lines.size(); ++i)
    {
        auto& label = *labels[i];

        // Set only on change, since resized runs on every layout.
        if (label.getFont() != font)
        {
            label.setFont (font);
            label.repaint();
        }

        const auto y = lineY (lines[i].value, h);

        // Lines below the curve area get no label.
        if (y <= h)
        {
            // By default a label ends half a font height below its line, sitting above it;
            // labelBelow puts the label's top on the line.
            const auto top = lines[i].labelBelow ? y : y - 1.5f * f;
            label.setBounds (0, static_cast<int> (top), getWidth(), static_cast<int> (2.0f * f));
            label.setVisible (true);
        }
        else
        {
            label.setVisible (false);
        }
    }
}

void CurveSequencerGrid::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const auto h = height * heightScale;
    const auto lineThickness = getScaledLineThickness();
    juce::Path joined;

    for (const auto& line : lines)
    {
        const auto y = lineY (line.value, h);

        if (y > h)
            continue;

        // Joined lines are stroked as one path in the first line's alpha instead of each in its
        // own.
        if (joinLines)
        {
            joined.startNewSubPath (0.0f, y);
            joined.lineTo (width, y);
            continue;
        }

        // Inactive lines use a fixed alpha of 26/255 in place of 0.8 × the line's alpha.
        g.setColour (inactive ? juce::Colours::white.withAlpha (static_cast<juce::uint8> (26))
                              : juce::Colours::white.withAlpha (line.alpha * 0.8f));
        g.drawLine (0.0f, y, width, y, 0.5f);
    }

    if (joinLines && ! lines.empty())
    {
        g.setColour (inactive ? juce::Colours::white.withAlpha (static_cast<juce::uint8> (26))
                              : juce::Colours::white.withAlpha (lines.front().alpha * 0.8f));
        g.strokePath (joined, juce::PathStrokeType (0.5f));
    }

    g.setColour (inactive ? juce::Colour (0x66ffffff) : juce::Colours::white);
    juce::Path separators;

    // Separators start at each column's left edge and run down through the footers; the right edge
    // comes from the outline.
    for (int k = 0; k < stepCount; ++k)
    {
        const auto x = static_cast<float> (k) * width / static_cast<float> (stepCount);
        separators.startNewSubPath (x, 0.0f);
        separators.lineTo (x, height);
    }

    // The line between the curve area and the footers.
    separators.startNewSubPath (0.0f, h);
    separators.lineTo (width, h);
    const juce::PathStrokeType halfLine (lineThickness / 2.0f);
    g.strokePath (separators, halfLine);
    g.drawRect (getLocalBounds().toFloat(), lineThickness / 2.0f);
}

void CurveSequencerGrid::write (ParameterValueBinding& target, float plainValue)
{
    // Only a binding's first write in a press opens its gesture, and all of them share this
    // press's transaction, so one press is one undo step.
    if (! target.isInGesture())
    {
        target.beginGesture (&transaction);
        inGesture.push_back (&target);
    }

    target.set (plainValue);
}

void CurveSequencerGrid::endGestures()
{
    for (auto* target : inGesture)
        target->endGesture();

    inGesture.clear();
}

void CurveSequencerGrid::setStepShape (CurveSequencerStep& step, int shape)
{
    // Steps without a shape parameter keep their shape.
    if (! step.shapeBinding.isBound())
        return;

    step.setShape (shape);
    // Marks the step so the next refresh updates its footer and the previous step's end level.
    step.needsRepaint = true;
    write (step.shapeBinding, static_cast<float> (shape));
}

void CurveSequencerGrid::ownMouseDown (const juce::MouseEvent& e)
{
    // Closes gestures left open by a press that never got its release, then starts a new
    // transaction.
    endGestures();
    transaction = {};
    pressed = true;
    pressX = e.x;
    pressY = e.y;
    // The press's height alone decides, for the whole press, whether it edits shapes (on a footer)
    // or levels.
    shapeDrag = e.position.y > static_cast<float> (getHeight()) * heightScale;
    pressedStep = stepAt (e.position.x);
    // Applies at once, so a click without movement sets a level too.
    handleDrag (e.position);
}

void CurveSequencerGrid::ownMouseDrag (const juce::MouseEvent& e)
{
    if (pressed)
        handleDrag (e.position);
}

void CurveSequencerGrid::handleDrag (juce::Point<float> position)
{
    const auto s = stepAt (position.x);

    if (s < 0 || static_cast<size_t> (s) >= steps.size() || steps[static_cast<size_t> (s)] == nullptr)
        return;

    auto& step = *steps[static_cast<size_t> (s)];

    if (shapeDrag)
    {
        // A shape drag copies the pressed step's shape only onto other steps; the pressed step
        // itself is left for the release to cycle.
        if (s != pressedStep && pressedStep >= 0 && static_cast<size_t> (pressedStep) < steps.size())
            setStepShape (step, steps[static_cast<size_t> (pressedStep)]->getShape());

        return;
    }

    if (! step.levelBinding.isBound())
        return;

    const auto v = levelAt (position.y);
    step.setLevel (v);
    step.needsRepaint = true;
    // The step shows the new level at once; the parameter gets it mapped back to its plain range.
    write (step.levelBinding, step.plainValueOf (v));
}

void CurveSequencerGrid::ownMouseUp (const juce::MouseEvent& e)
{
    if (! pressed)
        return;

    // A release over the pressed step cycles its shape, even after a drag that went elsewhere and
    // came back.
    if (shapeDrag && stepAt (e.position.x) == pressedStep && pressedStep >= 0 &&
        static_cast<size_t> (pressedStep) < steps.size())
    {
        auto& step = *steps[static_cast<size_t> (pressedStep)];
        const auto shape = step.getShape();
        // 0 → 1 → 2 → 3 → 4 → 0; shapes outside that range restart at 0.
        setStepShape (step, shape >= 4 || shape < 0 ? 0 : shape + 1);
    }

    shapeDrag = false;
    pressed = false;
    endGestures();
}
