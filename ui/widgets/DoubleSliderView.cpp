/*
 * Draws and edits a frequency band as fractions of the view's width. positionOfFrequency and
 * frequencyAtPosition convert between a frequency and a position on the note scale. A press picks
 * a drag mode from the handle positions. Each drag step stores new positions and writes the
 * matching frequencies through the owner's bindings, and release ends the gestures. Positions are
 * atomics because the bindings set them from other threads; paint reads them to place the three
 * zones and both handles.
 */
#include "ui/widgets/DoubleSliderView.h"

#include "dsp/BlockHelpers.h"
#include "ui/framework/UIMetrics.h"

#include <cmath>

DoubleSliderView::DoubleSliderView()
    : lowLabel (std::make_unique<juce::Label>())
    , highLabel (std::make_unique<juce::Label>())
{
    for (auto* label : { lowLabel.get(), highLabel.get() })
    {
        // The labels ignore the mouse, so a press anywhere reaches the view's drag handling.
        label->setInterceptsMouseClicks (false, false);
        label->setFont (getScaledFont());
        addAndMakeVisible (*label);
    }

    lowLabel->setJustificationType (juce::Justification::centredLeft);
    highLabel->setJustificationType (juce::Justification::centredRight);
}

DoubleSliderView::~DoubleSliderView() = default;

float DoubleSliderView::positionOfFrequency (float hz, const XYAxisInfo& axis)
{
    const auto low = frequencyToNote (axis.minValue);
    const auto span = frequencyToNote (axis.maxValue) - low;

    // The negated test also catches a NaN span, so an axis whose ends share one note yields 0
    // rather than a division by zero. With end notes 40 and 100, a frequency at note 70 lies at
    // (70 − 40) / 60 = 0.5.
    if (! (std::abs (span) > 0.0f))
        return 0.0f;

    return (frequencyToNote (hz) - low) / span;
}

float DoubleSliderView::frequencyAtPosition (float position, const XYAxisInfo& axis)
{
    const auto low = frequencyToNote (axis.minValue);
    // The inverse of positionOfFrequency: it interpolates on the note scale and converts back, so
    // position 0 gives the minimum's frequency and 1 the maximum's.
    return noteToFrequency (low + (frequencyToNote (axis.maxValue) - low) * position);
}

DoubleSliderView::DragMode DoubleSliderView::chooseDragMode (float x, float low, float high)
{
    const auto toLow = std::abs (x - low);
    const auto toHigh = std::abs (x - high);

    // Example: with edges at 0.2 and 0.6, a press at 0.4 is 0.2 from both, so the band moves. A
    // press at 0.62 lies outside the band, 0.02 from the high edge, so that edge moves. Equal
    // distances pick the high edge.
    if (low < x && x < high && toLow > 0.05f && toHigh > 0.05f)
        return dragBand;

    return toLow < toHigh ? dragLow : dragHigh;
}

juce::String DoubleSliderView::frequencyText (float hz)
{
    if (! std::isfinite (hz))
        return " Hz";

    // std::llround rounds half away from zero, so 440.5 gives 441 and −0.5 gives −1; non-finite
    // values are handled above because llround has no defined result for them.
    return juce::String (static_cast<juce::int64> (std::llround (static_cast<double> (hz)))) + " Hz";
}

void DoubleSliderView::updateLabels()
{
    // An unbound edge keeps its label's previous text.
    if (lowValue != nullptr && lowValue->isBound())
        lowLabel->setText (frequencyText (lowValue->plainValue()), juce::dontSendNotification);

    if (highValue != nullptr && highValue->isBound())
        highLabel->setText (frequencyText (highValue->plainValue()), juce::dontSendNotification);
}

void DoubleSliderView::ownMouseDown (const juce::MouseEvent& e)
{
    if (getWidth() <= 0)
        return;

    const auto x = static_cast<float> (e.x) / static_cast<float> (getWidth());
    // Closes any gestures still open and starts a fresh transaction, so each press is its own undo
    // step.
    endGestures();
    dragTransaction = {};
    dragStartX = x;
    dragMode = chooseDragMode (x, lowPosition.load(), highPosition.load());

    if (dragMode == dragBand)
    {
        dragStartLow = lowPosition.load();
        dragStartHigh = highPosition.load();
    }

    // The press itself counts as the first step: a chosen edge jumps to the pointer, and for the
    // band the zero offset rewrites both current frequencies and opens both gestures.
    dragStep (x);
}

void DoubleSliderView::ownMouseDrag (const juce::MouseEvent& e)
{
    if (getWidth() <= 0)
        return;

    dragStep (static_cast<float> (e.x) / static_cast<float> (getWidth()));
}

void DoubleSliderView::ownMouseUp (const juce::MouseEvent& e)
{
    // The release applies one last step only when the event's modifiers report the left button and
    // the view has a width.
    if (e.mods.isLeftButtonDown() && getWidth() > 0)
        dragStep (static_cast<float> (e.x) / static_cast<float> (getWidth()));

    dragMode = dragNone;
    endGestures();
}

void DoubleSliderView::dragStep (float x)
{
    switch (dragMode)
    {
        case dragLow:
            lowPosition = x;
            write (lowValue, lowBounds.get(), x);
            break;

        case dragHigh:
            highPosition = x;
            write (highValue, highBounds.get(), x);
            break;

        case dragBand:
        {
            // Both edges shift by the pointer's travel since the press and are clamped one at a
            // time, so the band narrows at an end. Example: a band of 0.2 … 0.6, a press at 0.4
            // and the pointer at 0.1 give low = max(−0.1, 0) = 0 and high = 0.3.
            const auto moved = dragStartX - x;
            lowPosition = juce::jlimit (0.0f, 1.0f, dragStartLow - moved);
            highPosition = juce::jlimit (0.0f, 1.0f, dragStartHigh - moved);
            write (lowValue, lowBounds.get(), lowPosition.load());
            write (highValue, highBounds.get(), highPosition.load());
            break;
        }

        default:
            break;
    }
}

void DoubleSliderView::write (ParameterValueBinding* target, const XYAxisInfo* axis, float position)
{
    if (target == nullptr || axis == nullptr)
        return;

    // Each binding opens its gesture once per drag and joins the shared transaction, so both edges
    // of a band drag undo together.
    if (! target->isInGesture())
        target->beginGesture (&dragTransaction);

    target->set (frequencyAtPosition (position, *axis));
}

void DoubleSliderView::endGestures()
{
    for (auto* target : { lowValue, highValue })
        if (target != nullptr)
            target->endGesture();
}

void DoubleSliderView::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const auto xl = width * lowPosition.load();
    const auto xh = width * highPosition.load();
    const auto dimmed = static_cast<juce::uint8> (0x4c);

    auto zone = [&] (size_t index, bool dim)
    {
        const juce::Colour colour (zoneColours[index]);
        g.setColour (dim ? colour.withAlpha (dimmed) : colour);
    };

    zone (0, dimmedZones[0]);
    g.fillRect (0.0f, 0.0f, xl, height);
    // The band zone also dims while the view is inactive; the outer zones follow only their own
    // flags.
    zone (1, dimmedZones[1] || inactive);
    // When the high edge lies left of the low one, the band zone gets zero width instead of a
    // negative one.
    g.fillRect (xl, 0.0f, std::max (xh - xl, 0.0f), height);
    zone (2, dimmedZones[2]);
    g.fillRect (xh, 0.0f, width - xh, height);

    g.setColour (juce::Colour (0xffffffff));
    // The handles are 4 px wide, centred on each edge, and cover the middle 70% of the height.
    g.fillRoundedRectangle (xl - 2.0f, 0.15f * height, 4.0f, 0.7f * height, 1.6f);
    g.fillRoundedRectangle (xh - 2.0f, 0.15f * height, 4.0f, 0.7f * height, 1.6f);
    g.drawRect (getLocalBounds().toFloat(), 0.5f * getScaledLineThickness());
}

void DoubleSliderView::resized()
{
    const auto font = getScaledFont();

    for (auto* label : { lowLabel.get(), highLabel.get() })
    {
        label->setBounds (getLocalBounds());

        // The font is set again only when the scaled font has changed.
        if (label->getFont() != font)
            label->setFont (font);
    }
}
