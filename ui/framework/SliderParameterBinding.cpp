#include "ui/framework/SliderParameterBinding.h"

SliderParameterBinding::SliderParameterBinding (juce::AudioProcessorValueTreeState& newState, const juce::String& id,
                                                juce::Slider& boundSlider)
    : state (newState)
    , parameterID (id)
    , slider (boundSlider)
    , parameter (newState.getParameter (id))
{
    if (parameter == nullptr)
        return;

    auto* p = parameter;
    slider.valueFromTextFunction = [p] (const juce::String& text)
    { return static_cast<double> (p->convertFrom0to1 (p->getValueForText (text))); };
    slider.textFromValueFunction = [p] (double value)
    { return p->getText (p->convertTo0to1 (static_cast<float> (value)), 0); };
    slider.setDoubleClickReturnValue (true, p->convertFrom0to1 (p->getDefaultValue()));

    // The slider's range works in doubles over the parameter's own float range, so that its
    // positions, skew and snapping are exactly the host's.
    auto range = parameter->getNormalisableRange();
    juce::NormalisableRange<double> sliderRange {
        static_cast<double> (range.start), static_cast<double> (range.end),
        [range] (double start, double end, double proportion) mutable
        {
            range.start = static_cast<float> (start);
            range.end = static_cast<float> (end);
            return static_cast<double> (range.convertFrom0to1 (static_cast<float> (proportion)));
        },
        [range] (double start, double end, double value) mutable
        {
            range.start = static_cast<float> (start);
            range.end = static_cast<float> (end);
            return static_cast<double> (range.convertTo0to1 (static_cast<float> (value)));
        },
        [range] (double start, double end, double value) mutable
        {
            range.start = static_cast<float> (start);
            range.end = static_cast<float> (end);
            return static_cast<double> (range.snapToLegalValue (static_cast<float> (value)));
        }
    };
    sliderRange.interval = range.interval;
    sliderRange.skew = range.skew;
    sliderRange.symmetricSkew = range.symmetricSkew;
    slider.setNormalisableRange (sliderRange);

    {
        const juce::ScopedValueSetter<bool> ignore (ignoreSliderChanges, true);
        slider.setValue (parameter->convertFrom0to1 (parameter->getValue()), juce::sendNotificationSync);
    }

    registration = ParameterListenerHandle (state, parameterID, *this);
    slider.addListener (this);
}

SliderParameterBinding::~SliderParameterBinding()
{
    if (parameter == nullptr)
        return;

    slider.removeListener (this);
    registration.reset();

    // A slider destroyed in the middle of a drag ends the host's gesture here.
    gesture.reset();
}

bool SliderParameterBinding::refresh()
{
    if (parameter == nullptr || gesture != nullptr || ! pendingChange.load (std::memory_order_acquire))
        return false;

    pendingChange.store (false, std::memory_order_relaxed);
    const auto value = static_cast<double> (pendingValue.load (std::memory_order_acquire));

    const auto before = slider.getValue();
    {
        const juce::ScopedValueSetter<bool> ignore (ignoreSliderChanges, true);
        slider.setValue (value, juce::sendNotificationSync);
    }
    return slider.getValue() != before;
}

void SliderParameterBinding::parameterChanged (const juce::String&, float newValue)
{
    pendingValue.store (newValue, std::memory_order_release);
    pendingChange.store (true, std::memory_order_release);
}

void SliderParameterBinding::sliderValueChanged (juce::Slider*)
{
    if (ignoreSliderChanges)
        return;

    const auto value = static_cast<float> (slider.getValue());

    // A change outside a drag notification (a value typed or set by code) is a gesture of its own.
    if (gesture != nullptr)
        gesture->set (value);
    else
        EditorHelpers::writeHostParameter (state, *parameter, value);
}

void SliderParameterBinding::sliderDragStarted (juce::Slider*)
{
    gesture = std::make_unique<HostParameterGesture> (state, *parameter);
}

void SliderParameterBinding::sliderDragEnded (juce::Slider*) { gesture.reset(); }
