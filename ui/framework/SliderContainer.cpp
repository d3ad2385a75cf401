#include "ui/framework/SliderContainer.h"

#include "dsp/NoteFrequency.h"
#include "engine/Parameter.h"
#include "ui/framework/EngineDisplayValues.h"

#include <cmath>

SliderContainer::SliderContainer (Parameter* shownParameter, std::string titleText, std::vector<std::string> options)
    : UIContainer (shownParameter, std::move (titleText))
{
    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 78, 30);

    sliderLookAndFeel.accentColour = accentColour;
    slider.setLookAndFeel (&sliderLookAndFeel);
    addAndMakeVisible (slider);

    sliderLookAndFeel.valueLabels = std::move (options);
    sliderLookAndFeel.parameter = shownParameter;
}

SliderContainer::~SliderContainer() { slider.setLookAndFeel (nullptr); }

void SliderContainer::setParameter (ParameterBase* newParameter)
{
    UIContainer::setParameter (newParameter);
    sliderLookAndFeel.parameter = dynamic_cast<Parameter*> (newParameter);
}

void SliderContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    if (parameter == nullptr)
        return;

    binding.bind (state, parameter);
    processor = &state.processor;
    const auto display = EditorHelpers::findDisplayValues (state.processor, parameter);
    displayValuePtr = display.values;
    liveFlagPtr = display.liveFlag;

    // Host values reach the slider only through the refresh, with or without a display value.
    needsPolling = true;
}

void SliderContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    sliderLookAndFeel.accentColour = colour;
    repaint();
}

void SliderContainer::setInactive (bool shouldBeInactive)
{
    UIContainer::setInactive (shouldBeInactive);
    sliderLookAndFeel.inactive = shouldBeInactive;
    // The modulation path is built only while active.
    sliderLookAndFeel.clearPaths();
    repaint();
}

void SliderContainer::refreshFromParameter()
{
    if (processor == nullptr)
        return;

    binding.refresh();

    if (! feedbackEnabled || parameter == nullptr)
        return;

    const auto display = EditorHelpers::findDisplayValues (*processor, parameter);
    displayValuePtr = display.values;
    liveFlagPtr = display.liveFlag;

    if (displayValuePtr == nullptr || liveFlagPtr == nullptr)
        return;

    // A value the engine could not compute is not drawn (and would otherwise repaint every tick).
    const auto value = displayValuePtr->load (std::memory_order_relaxed);
    if (! std::isfinite (value) || value == lastDisplayValue)
        return;

    lastDisplayValue = value;
    sliderLookAndFeel.modulationActive = liveFlagPtr->load (std::memory_order_relaxed) != 0;
    sliderLookAndFeel.modulationValue = toSliderProportion (value);
    sliderLookAndFeel.clearPaths();
    repaint();
}

float SliderContainer::toSliderProportion (float displayValue) const
{
    // Most parameters publish their modulated value normalised, as the slider's proportion; those
    // that publish plain values are mapped through the host parameter's range like the slider. A
    // frequency the engine keeps in the note domain publishes a note number.
    const auto* shown = dynamic_cast<const Parameter*> (parameter);
    const auto& host = binding.parameterValue();
    if (shown == nullptr || ! shown->hasFlag (ParameterFlags::feedbackPlain) || ! host.isBound())
        return displayValue;

    const auto plain =
        ! shown->isImmediate() && shown->isNoteDomainFrequency() ? noteToFrequency (displayValue) : displayValue;
    return host.toNormalised (plain);
}

void SliderContainer::resized()
{
    UIContainer::resized();

    const auto knob = slider.getSliderStyle() == juce::Slider::RotaryHorizontalVerticalDrag;
    const auto left = knob ? 0.0f : getLeftMargin();
    const auto right = knob ? 0.0f : getRightMargin();
    const auto top = knob ? 0.0f : getTopMargin();
    const auto bottom = knob ? 0.0f : getBottomMargin();
    const auto t = showTitle ? titleHeight : 0.0f;

    const auto w = static_cast<int> (static_cast<float> (getWidth()) - (left + right));
    const auto h = static_cast<int> (
        static_cast<float> (static_cast<int> (static_cast<float> (getHeight()) - (top + bottom))) - t);
    const auto y = static_cast<int> (t + top);
    const auto x = (getWidth() - w) / 2;
    slider.setBounds (x, y, w, h);
}
