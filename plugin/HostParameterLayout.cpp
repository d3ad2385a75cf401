#include "plugin/HostParameterLayout.h"

#include "engine/ParameterList.h"

#include <cmath>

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

            return std::make_unique<juce::AudioParameterInt> (
                parameterId, displayName, static_cast<int> (parameter.minValue), static_cast<int> (parameter.maxValue),
                static_cast<int> (parameter.defaultValue),
                juce::AudioParameterIntAttributes().withStringFromValueFunction (std::move (text)));
        }
        case DisplayKind::onOff:
            // A NaN default counts as on, as any value other than 0 does.
            return std::make_unique<juce::AudioParameterBool> (parameterId, displayName,
                                                               parameter.defaultValue != 0.0f);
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

    return std::make_unique<juce::AudioParameterFloat> (
        parameterId, displayName, makeRange (parameter), parameter.defaultValue,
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
