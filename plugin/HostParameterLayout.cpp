#include "plugin/HostParameterLayout.h"

#include "engine/ParameterList.h"

#include <cmath>
#include <type_traits>
#include <utility>

namespace
{
constexpr float normalisedStep = 0.001f;

/** Curved parameters move in 1001 normalised positions: halves round away from zero. */
float quantiseNormalised (float x) { return std::round (x / normalisedStep) * normalisedStep; }

juce::NormalisableRange<float> makeRange (const Parameter& parameter)
{
    using Range = juce::NormalisableRange<float>;
    Range::ValueRemapFunction snap;

    if (auto snapFunction = parameter.snapFunction)
        snap = [snapFunction] (float, float, float value) { return snapFunction (value); };

    const auto* p = &parameter;

    if (parameter.normToValue != nullptr && parameter.valueToNorm != nullptr)
    {
        return Range (
            parameter.minValue, parameter.maxValue,
            [p] (float, float, float normalised)
            {
                auto value = quantiseNormalised (normalised);
                p->normToValue (p->minValue, p->maxValue, &value, 1);
                return value;
            },
            [p] (float, float, float value)
            {
                p->valueToNorm (p->minValue, p->maxValue, &value, 1);
                return quantiseNormalised (value);
            },
            std::move (snap));
    }

    if (snap == nullptr)
        return Range (parameter.minValue, parameter.maxValue, 0.0f, 1.0f, false);

    // The same linear mapping, spelled out because only this form takes a snap function.
    return Range (
        parameter.minValue, parameter.maxValue,
        [] (float start, float end, float normalised)
        { return start + (end - start) * juce::jlimit (0.0f, 1.0f, normalised); },
        [] (float start, float end, float value) { return juce::jlimit (0.0f, 1.0f, (value - start) / (end - start)); },
        std::move (snap));
}

/** A host parameter that reads text as the control editor does, through its parameter's own
    reading: every text it shows reads back as a value that shows it. Text that names no value
    gives the value the parameter holds, so that a host's text field left with it changes nothing
    (JUCE's own reading would take it as 0). Integers (counts, choices, sync rates) are discrete,
    so that hosts step through them rather than drawing ramps across them.
*/
template <typename HostParameter>
class ParameterReadingText final : public HostParameter
{
public:
    template <typename... Arguments>
    explicit ParameterReadingText (const Parameter& readBy, Arguments&&... arguments)
        : HostParameter (std::forward<Arguments> (arguments)...)
        , parameter (readBy)
    {
    }

    float getValueForText (const juce::String& text) const override
    {
        if (const auto named = parameter.getValueForText (text.toStdString()))
            return this->convertTo0to1 (*named);

        // JUCE's parameter classes keep getValue private; the base class declares it public.
        return static_cast<const juce::AudioProcessorParameter&> (*this).getValue();
    }

    bool isDiscrete() const override { return ! std::is_same_v<HostParameter, juce::AudioParameterFloat>; }

private:
    const Parameter& parameter;
};

std::unique_ptr<juce::RangedAudioParameter> makeHostParameter (const Parameter& parameter)
{
    const juce::ParameterID parameterId { juce::String (parameter.name), 1 };
    const juce::String displayName (parameter.name);
    const auto* p = &parameter;

    switch (parameter.displayKind)
    {
        case DisplayKind::integer:
        {
            auto text = [p] (int value, int)
            {
                if (p->textFromIndex != nullptr)
                    return juce::String (p->textFromIndex (value));

                return juce::String (p->getText (static_cast<float> (value)));
            };

            return std::make_unique<ParameterReadingText<juce::AudioParameterInt>> (
                parameter, parameterId, displayName, static_cast<int> (parameter.minValue),
                static_cast<int> (parameter.maxValue), static_cast<int> (parameter.defaultValue),
                juce::AudioParameterIntAttributes().withStringFromValueFunction (std::move (text)));
        }
        case DisplayKind::onOff:
            // A NaN default counts as on, as any value other than 0 does.
            return std::make_unique<ParameterReadingText<juce::AudioParameterBool>> (
                parameter, parameterId, displayName, parameter.defaultValue != 0.0f);
        case DisplayKind::plain:
        case DisplayKind::percent:
        case DisplayKind::seconds:
        case DisplayKind::milliseconds:
        case DisplayKind::degrees:
        case DisplayKind::rate:
        case DisplayKind::frequency:
        case DisplayKind::semitones:
        case DisplayKind::decibels:
        case DisplayKind::angle:
            break;
    }

    return std::make_unique<ParameterReadingText<juce::AudioParameterFloat>> (
        parameter, parameterId, displayName, makeRange (parameter), parameter.defaultValue,
        juce::AudioParameterFloatAttributes().withStringFromValueFunction (
            [p] (float value, int) { return juce::String (p->getText (value)); }));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createHostParameterLayout (ParameterList& parameters)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto* parameter : parameters.parametersInOrder)
        layout.add (makeHostParameter (*parameter));

    return layout;
}
