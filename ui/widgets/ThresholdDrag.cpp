#include "ui/widgets/ThresholdDrag.h"

ThresholdDrag::ThresholdDrag() = default;

ThresholdDrag::~ThresholdDrag() = default;

float ThresholdDrag::position (float decibels, float rangeDb)
{
    return juce::jlimit (0.0f, 1.0f, (rangeDb + decibels) / rangeDb);
}

float ThresholdDrag::plainValue (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getValue());
}

void ThresholdDrag::begin (bool grabUpper, bool grabLower, float startHeight)
{
    end();

    if (! canDrag())
        return;

    dragStartY = startHeight;

    if (grabUpper)
        grabbed.push_back ({ upper, position (plainValue (*upper), rangeDb) });

    if (grabLower)
        grabbed.push_back ({ lower, position (plainValue (*lower), rangeDb) });

    // A correction writes the threshold that was not grabbed, inside the same undo step.
    transaction = {};
    upperGesture.emplace (*state, *upper, &transaction);
    lowerGesture.emplace (*state, *lower, &transaction);
}

HostParameterGesture& ThresholdDrag::gestureFor (juce::RangedAudioParameter* parameter)
{
    return parameter == upper ? *upperGesture : *lowerGesture;
}

void ThresholdDrag::dragTo (float height)
{
    if (grabbed.empty() || ! canDrag() || ! upperGesture.has_value() || ! lowerGesture.has_value())
        return;

    for (const auto& record : grabbed)
    {
        const auto value = juce::jlimit (-rangeDb, 0.0f, (height - dragStartY + record.start) * rangeDb - rangeDb);
        gestureFor (record.parameter).set (value);

        const auto upperValue = plainValue (*upper);
        const auto lowerValue = plainValue (*lower);

        if (lowerValue > upperValue)
        {
            if (record.parameter == upper)
                lowerGesture->set (upperValue);
            else
                upperGesture->set (lowerValue);
        }
    }
}

void ThresholdDrag::end()
{
    grabbed.clear();
    upperGesture.reset();
    lowerGesture.reset();
}
