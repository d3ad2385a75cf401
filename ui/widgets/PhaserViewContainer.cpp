/*
 * Draws a phaser response inside a bowed outline. Frequency grid lines sit on a note axis from
 * `lowestNote` to `highestNote`, with a centre line, gradient-filled notch bars in two rows and
 * the outline stroke on top. A horizontal drag moves the bound frequency parameter in note steps,
 * measured from its value at the press. The outline path is cached and dropped on every resize.
 */
#include "ui/widgets/PhaserViewContainer.h"

#include "dsp/BlockHelpers.h"
#include "engine/Parameter.h"
#include "ui/framework/ParameterListening.h"
#include "ui/framework/UIMetrics.h"

#include <cmath>

PhaserViewContainer::PhaserViewContainer (Parameter* mainParameter, Parameter* frequency, std::string titleText)
    : IgnoresRightButton<UIContainer> (mainParameter, std::move (titleText))
    , frequencySource (frequency)
{
}

PhaserViewContainer::~PhaserViewContainer() = default;

void PhaserViewContainer::attach (juce::AudioProcessorValueTreeState& newState)
{
    frequencyValue.bind (newState, frequencySource);
}

void PhaserViewContainer::resized()
{
    UIContainer::resized();
    // An empty path makes the next `paint` rebuild the outline at the new size.
    outlinePath.clear();
}

float PhaserViewContainer::frequencyToX (float hz, float width) const
{
    // Hz to note number: 440 Hz gives 69 and 880 Hz gives 81. The note is then placed between
    // `lowestNote` and `highestNote` and clamped to the edges.
    const auto note = 12.0f * std::log2 (hz / 440.0f) + 69.0f;
    const auto position = (note - static_cast<float> (lowestNote)) / static_cast<float> (highestNote - lowestNote);
    return width * juce::jlimit (0.0f, 1.0f, position);
}

float PhaserViewContainer::dragFrequency (float startNote, float deltaX, float width)
{
    // The full width spans 127 notes whatever the displayed note range; dragging half the width
    // raises the start note by 63.5.
    return noteToFrequency (startNote + deltaX / width * 127.0f);
}

// Straight side edges, with top and bottom edges bowing inwards. For 100 × 90, the bottom curve's
// control point is (50, 60) and the top's is (50, 30). The 1-pixel inset keeps the corners inside
// the component.
juce::Path PhaserViewContainer::buildOutline (int width, int height)
{
    const auto w = static_cast<float> (width);
    const auto h = static_cast<float> (height);
    const auto middle = static_cast<float> (width / 2);
    juce::Path outline;
    outline.startNewSubPath (1.0f, 1.0f);
    outline.lineTo (1.0f, h - 1.0f);
    outline.quadraticTo (middle, static_cast<float> (2 * height / 3), w - 1.0f, h - 1.0f);
    outline.lineTo (w - 1.0f, 1.0f);
    outline.quadraticTo (middle, static_cast<float> (height / 3), 1.0f, 1.0f);
    return outline;
}

juce::Path PhaserViewContainer::buildNotchBars (float width, float height) const
{
    juce::Path bars;

    // `notchNotes` and `notchLevels` are read at indices 0 and 1, one per row.
    if (notchNotes == nullptr || notchLevels == nullptr || stageCount <= 0)
        return bars;

    // Halved in whole pixels, matching the integer centre line in `paint`.
    const auto halfHeight = static_cast<float> (static_cast<int> (height) / 2);
    const auto halfWidth = notchWidth * 0.5f * width * 0.0022f;
    const auto stages = static_cast<float> (stageCount);

    for (int row = 0; row < 2; ++row)
    {
        // Level 24 gives depth 1, and level 49 gives 10, drawing that row's bars ten times closer
        // together.
        const auto depth = std::pow (10.0f, (notchLevels[row] - 24.0f) * 0.05f * 0.8f);

        for (int stage = 0; stage < stageCount; ++stage)
        {
            // The atanh argument stays inside (−1, 1). Example: 4 stages give −0.75, −0.25, 0.25,
            // 0.75, spreading the bars symmetrically about the row's note, more widely towards the
            // ends.
            const auto spread = std::atanh ((static_cast<float> (stage) - (stages - 1.0f) / 2.0f) * 2.0f / stages);
            const auto note = notchNotes[row] - 1.3f * spread / depth;
            const auto position =
                (note - static_cast<float> (lowestNote)) / static_cast<float> (highestNote - lowestNote);

            // The negated test also drops a NaN position.
            if (! (position >= 0.0f && position <= 1.0f))
                continue;

            const auto y = static_cast<float> (row) * halfHeight;
            bars.addRectangle (position * width - halfWidth, y, 2.0f * halfWidth, halfHeight);
        }
    }

    return bars;
}

void PhaserViewContainer::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const auto thickness = getScaledLineThickness();
    const juce::PathStrokeType gridStroke (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    if (outlinePath.isEmpty())
        outlinePath = buildOutline (getWidth(), getHeight());

    juce::Graphics::ScopedSaveState clip (g);
    // Everything below, the outline stroke included, is clipped to the outline, so only the inner
    // half of that stroke shows; the saved state restores the clip when `paint` returns.
    g.reduceClipRegion (outlinePath);

    auto strokeLines = [&] (const std::vector<int>& lines, juce::uint8 alpha)
    {
        juce::Path path;

        for (auto hz : lines)
        {
            const auto x = frequencyToX (static_cast<float> (hz), width);
            path.startNewSubPath (x, 0.0f);
            path.lineTo (x, height);
        }

        g.setColour (juce::Colour (0xffffffff).withAlpha (alpha));
        g.strokePath (path, gridStroke);
    };

    // Minor lines go first, so major lines draw over them.
    strokeLines (minorLines, 0x1a);
    strokeLines (majorLines, 0x66);

    const auto middle = static_cast<float> (getHeight() / 2);
    juce::Path centreLine;
    centreLine.startNewSubPath (0.0f, middle);
    centreLine.lineTo (width, middle);
    g.setColour (juce::Colour (0x1affffff));
    g.strokePath (centreLine,
                  juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const auto bars = buildNotchBars (width, height);

    if (! bars.isEmpty())
    {
        // The gradient runs left to right across the full width, with every stop at
        // `notchOpacity`.
        juce::ColourGradient gradient (juce::Colour (0xff977be4).withAlpha (notchOpacity), 0.0f, 0.0f,
                                       juce::Colour (0xffff6759).withAlpha (notchOpacity), width, 0.0f, false);
        gradient.addColour (0.2, juce::Colour (0xff00b8f8).withAlpha (notchOpacity));
        gradient.addColour (0.4, juce::Colour (0xff54bd61).withAlpha (notchOpacity));
        gradient.addColour (0.6, juce::Colour (0xffffcc00).withAlpha (notchOpacity));
        gradient.addColour (0.8, juce::Colour (0xffffa600).withAlpha (notchOpacity));
        g.setGradientFill (gradient);
        g.fillPath (bars);
    }

    g.setColour (juce::Colour (0xffffffff));
    g.strokePath (outlinePath,
                  juce::PathStrokeType (3.0f * thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void PhaserViewContainer::ownMouseDown (const juce::MouseEvent& e)
{
    // Without a bound frequency, a press starts nothing, and the later drag checks see no gesture.
    if (! frequencyValue.isBound())
        return;

    frequencyValue.beginGesture();
    dragStart = e.getPosition();
    // The drag works from the note at the press, so the movement is relative to the value and not
    // to the press position.
    dragStartNote = frequencyToNote (frequencyValue.plainValue());
}

void PhaserViewContainer::ownMouseDrag (const juce::MouseEvent& e)
{
    // A zero width would divide by zero in `dragFrequency`.
    if (! frequencyValue.isInGesture() || getWidth() <= 0)
        return;

    frequencyValue.set (
        dragFrequency (dragStartNote, static_cast<float> (e.x - dragStart.x), static_cast<float> (getWidth())));
}

// Each release ends the binding's gesture.
void PhaserViewContainer::ownMouseUp (const juce::MouseEvent&) { frequencyValue.endGesture(); }
