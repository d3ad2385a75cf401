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

    if (! (std::abs (span) > 0.0f))
        return 0.0f;

    return (frequencyToNote (hz) - low) / span;
}

float DoubleSliderView::frequencyAtPosition (float position, const XYAxisInfo& axis)
{
    const auto low = frequencyToNote (axis.minValue);
    return noteToFrequency (low + (frequencyToNote (axis.maxValue) - low) * position);
}

DoubleSliderView::DragMode DoubleSliderView::chooseDragMode (float x, float low, float high)
{
    const auto toLow = std::abs (x - low);
    const auto toHigh = std::abs (x - high);

    if (low < x && x < high && toLow > 0.05f && toHigh > 0.05f)
        return dragBand;

    return toLow < toHigh ? dragLow : dragHigh;
}

juce::String DoubleSliderView::frequencyText (float hz)
{
    if (! std::isfinite (hz))
        return " Hz";

    return juce::String (static_cast<juce::int64> (std::llround (static_cast<double> (hz)))) + " Hz";
}

void DoubleSliderView::updateLabels()
{
    if (lowParameter != nullptr)
        lowLabel->setText (frequencyText (lowParameter->convertFrom0to1 (lowParameter->getValue())),
                           juce::dontSendNotification);

    if (highParameter != nullptr)
        highLabel->setText (frequencyText (highParameter->convertFrom0to1 (highParameter->getValue())),
                            juce::dontSendNotification);
}

void DoubleSliderView::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() || getWidth() <= 0)
        return;

    const auto x = static_cast<float> (e.x) / static_cast<float> (getWidth());
    lowGesture.reset();
    highGesture.reset();
    dragTransaction = {};
    dragStartX = x;
    dragMode = chooseDragMode (x, lowPosition.load(), highPosition.load());

    if (dragMode == dragBand)
    {
        dragStartLow = lowPosition.load();
        dragStartHigh = highPosition.load();
    }

    dragStep (x);
}

void DoubleSliderView::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() || getWidth() <= 0)
        return;

    dragStep (static_cast<float> (e.x) / static_cast<float> (getWidth()));
}

void DoubleSliderView::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown() && getWidth() > 0)
        dragStep (static_cast<float> (e.x) / static_cast<float> (getWidth()));

    dragMode = dragNone;
    lowGesture.reset();
    highGesture.reset();
}

void DoubleSliderView::dragStep (float x)
{
    switch (dragMode)
    {
        case dragLow:
            lowPosition = x;
            write (lowGesture, lowParameter, lowBounds.get(), x);
            break;

        case dragHigh:
            highPosition = x;
            write (highGesture, highParameter, highBounds.get(), x);
            break;

        case dragBand:
        {
            const auto moved = dragStartX - x;
            lowPosition = juce::jlimit (0.0f, 1.0f, dragStartLow - moved);
            highPosition = juce::jlimit (0.0f, 1.0f, dragStartHigh - moved);
            write (lowGesture, lowParameter, lowBounds.get(), lowPosition.load());
            write (highGesture, highParameter, highBounds.get(), highPosition.load());
            break;
        }

        default:
            break;
    }
}

void DoubleSliderView::write (std::unique_ptr<HostParameterGesture>& gesture, juce::RangedAudioParameter* target,
                              const XYAxisInfo* axis, float position)
{
    if (target == nullptr || axis == nullptr || state == nullptr)
        return;

    if (gesture == nullptr)
        gesture = std::make_unique<HostParameterGesture> (*state, *target, &dragTransaction);

    gesture->set (frequencyAtPosition (position, *axis));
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
    zone (1, dimmedZones[1] || inactive);
    g.fillRect (xl, 0.0f, std::max (xh - xl, 0.0f), height);
    zone (2, dimmedZones[2]);
    g.fillRect (xh, 0.0f, width - xh, height);

    g.setColour (juce::Colour (0xffffffff));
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

        if (label->getFont() != font)
            label->setFont (font);
    }
}
