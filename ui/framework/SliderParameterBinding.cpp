/*
 * Connects a CustomSlider to a value-tree parameter through a ParameterValueBinding. bind gives
 * the slider the parameter's text conversion, default value and range, shows the current value,
 * then starts listening. The user's edits flow from sliderValueChanged into value.set, inside the
 * gestures opened and closed by the drag callbacks. Host changes are stored by the binding and
 * applied by refresh from the editor's timer, with ignoreSliderChanges keeping that programmatic
 * update from being written back.
 */
#include "ui/framework/SliderParameterBinding.h"

#include "engine/ParameterBase.h"

SliderParameterBinding::SliderParameterBinding (CustomSlider& boundSlider)
    : slider (boundSlider)
{
}

SliderParameterBinding::~SliderParameterBinding()
{
    // Listening stops before the gesture ends, so no slider callback can write during teardown.
    slider.removeListener (this);

    // A slider destroyed in the middle of a drag ends the host's gesture here.
    value.endGesture();
}

bool SliderParameterBinding::bind (juce::AudioProcessorValueTreeState& state, const ParameterBase* parameter)
{
    // A null parameter passes an empty ID.
    return bind (state, parameter != nullptr ? juce::String (parameter->name) : juce::String());
}

bool SliderParameterBinding::bind (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID)
{
    // Removing the listener first means a rebind never registers twice, and a failed bind leaves
    // the slider unlistened.
    slider.removeListener (this);

    if (! value.bind (state, parameterID))
        return false;

    auto* p = state.getParameter (parameterID);
    // Text is converted through the parameter's normalised 0..1 form, so typed and shown values
    // follow its own mapping.
    slider.valueFromTextFunction = [p] (const juce::String& text)
    { return static_cast<double> (p->convertFrom0to1 (p->getValueForText (text))); };
    slider.textFromValueFunction = [p] (double plain)
    { return p->getText (p->convertTo0to1 (static_cast<float> (plain)), 0); };
    slider.setDoubleClickReturnValue (true, value.defaultPlainValue());

    // The slider's range works in doubles over the parameter's own float range, so that its
    // positions, skew and snapping are exactly the host's.
    auto range = value.range();
    // Each lambda copies the parameter range and overwrites its start and end with the ones passed
    // in, so the parameter's skew and interval still apply when the slider calls with other
    // limits.
    juce::NormalisableRange<double> sliderRange {
        static_cast<double> (range.start), static_cast<double> (range.end),
        [range] (double start, double end, double proportion) mutable
        {
            range.start = static_cast<float> (start);
            range.end = static_cast<float> (end);
            return static_cast<double> (range.convertFrom0to1 (static_cast<float> (proportion)));
        },
        [range] (double start, double end, double plain) mutable
        {
            range.start = static_cast<float> (start);
            range.end = static_cast<float> (end);
            return static_cast<double> (range.convertTo0to1 (static_cast<float> (plain)));
        },
        [range] (double start, double end, double plain) mutable
        {
            range.start = static_cast<float> (start);
            range.end = static_cast<float> (end);
            return static_cast<double> (range.snapToLegalValue (static_cast<float> (plain)));
        }
    };
    sliderRange.interval = range.interval;
    sliderRange.skew = range.skew;
    sliderRange.symmetricSkew = range.symmetricSkew;
    slider.setNormalisableRange (sliderRange);

    // The slider shows the current value now; only later changes wait for the refresh.
    value.takeChange();
    {
        // setValue notifies synchronously; the flag stops that notification from writing the value
        // back to the parameter.
        const juce::ScopedValueSetter<bool> ignore (ignoreSliderChanges, true);
        slider.setValue (value.plainValue(), juce::sendNotificationSync);
    }

    slider.addListener (this);
    return true;
}

bool SliderParameterBinding::refresh()
{
    // During a gesture the received value stays pending and is taken on the first refresh after
    // the drag ends.
    if (! value.isBound() || value.isInGesture())
        return false;

    const auto received = value.takeChange();
    if (! received.has_value())
        return false;

    const auto before = slider.getValue();
    {
        const juce::ScopedValueSetter<bool> ignore (ignoreSliderChanges, true);
        slider.setValue (static_cast<double> (*received), juce::sendNotificationSync);
    }
    // A received value equal to what the slider already shows returns false.
    return slider.getValue() != before;
}

void SliderParameterBinding::sliderValueChanged (juce::Slider*)
{
    // The flag is set only while bind or refresh moves the slider.
    if (! ignoreSliderChanges)
        value.set (static_cast<float> (slider.getValue()));
}

void SliderParameterBinding::sliderDragStarted (juce::Slider*)
{
    // A fresh press starts a new transaction; a press that continues an earlier click reuses it,
    // so both land in one undo step.
    if (! slider.continuesEarlierClick())
        clickTransaction = {};

    value.beginGesture (&clickTransaction);
}

void SliderParameterBinding::sliderDragEnded (juce::Slider*) { value.endGesture(); }
