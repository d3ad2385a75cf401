/*
 * Moves an upper and a lower threshold binding together over a dB axis. `begin` records each
 * grabbed threshold's starting height and opens gestures on both. `dragTo` adds the height
 * travelled to each start and converts the result back to decibels. `end` closes the gestures, so
 * calls run `begin`, any number of `dragTo`, then `end`.
 */
#include "ui/widgets/ThresholdDrag.h"

ThresholdDrag::ThresholdDrag() = default;

ThresholdDrag::~ThresholdDrag() = default;

float ThresholdDrag::position (float decibels, float rangeDb)
{
    // With rangeDb 60: −60 dB gives 0, −15 dB gives 0.75 and 0 dB gives 1.
    return juce::jlimit (0.0f, 1.0f, (rangeDb + decibels) / rangeDb);
}

float ThresholdDrag::plainValue (const ParameterValueBinding& parameter) { return parameter.plainValue(); }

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
    // Both gestures open even when only one threshold is grabbed, because a correction may write
    // the other.
    upper->beginGesture (&transaction);
    lower->beginGesture (&transaction);
}

void ThresholdDrag::dragTo (float height)
{
    if (grabbed.empty() || ! canDrag() || ! upper->isInGesture() || ! lower->isInGesture())
        return;

    for (const auto& record : grabbed)
    {
        // With rangeDb 60, a start of 0.75 (−15 dB) moved up by 0.1 gives 0.85 × 60 − 60 = −9 dB.
        const auto value = juce::jlimit (-rangeDb, 0.0f, (height - dragStartY + record.start) * rangeDb - rangeDb);
        record.parameter->set (value);

        const auto upperValue = plainValue (*upper);
        const auto lowerValue = plainValue (*lower);

        // Checked after each write, so with both grabbed the second write can correct the first.
        if (lowerValue > upperValue)
        {
            if (record.parameter == upper)
                lower->set (upperValue);
            else
                upper->set (lowerValue);
        }
    }
}

void ThresholdDrag::end()
{
    grabbed.clear();

    for (auto* threshold : { upper, lower })
        if (threshold != nullptr)
            threshold->endGesture();
}
