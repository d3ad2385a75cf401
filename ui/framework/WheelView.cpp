/*
 * Wraps a vertical 0..1 slider as a pitch or modulation wheel. User moves are forwarded to the
 * delegate. Host values arrive through a pending slot that any thread may fill, and they are
 * applied on the message thread without notification. The pitch wheel snaps back to its rest value
 * when a drag ends.
 */
#include "ui/framework/WheelView.h"

#include <cmath>

WheelView::WheelView (int index, WheelViewDelegate* wheelDelegate)
    : delegate (wheelDelegate)
    , wheelIndex (index)
{
    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setRange (0.0, 1.0, 0.0);
    slider.setLookAndFeel (&lookAndFeel);
    // Set without notification, so the delegate hears nothing at construction.
    slider.setValue (getRestValue(), juce::dontSendNotification);
    slider.addListener (this);
    addAndMakeVisible (slider);
}

WheelView::~WheelView()
{
    slider.removeListener (this);
    slider.setLookAndFeel (nullptr);
}

double WheelView::getRestValue() const noexcept { return wheelIndex == 0 ? 0.5 : 0.0; }

void WheelView::setPendingValue (float value) noexcept
{
    // NaN or infinite values are dropped, and any value already pending stays.
    if (! std::isfinite (value))
        return;

    pendingValue.store (value);
}

bool WheelView::takePendingValue()
{
    const auto value = pendingValue.take();
    if (! value.has_value())
        return false;

    // Without notification, sliderValueChanged does not run, so the host's value is not sent back
    // to the delegate.
    slider.setValue (*value, juce::dontSendNotification);
    return true;
}

void WheelView::resized() { slider.setBounds (getLocalBounds()); }

void WheelView::sliderValueChanged (juce::Slider* changed)
{
    // With no delegate, moves only change the slider.
    if (delegate != nullptr)
        delegate->wheelMoved (wheelIndex, static_cast<float> (changed->getValue()));
}

void WheelView::sliderDragEnded (juce::Slider* changed)
{
    // Synchronously, so the engine hears the wheel return before anything else happens.
    if (wheelIndex == 0)
        changed->setValue (getRestValue(), juce::sendNotificationSync);
}
