/*
 * Maps buffers in place between normalised 0..1 and user units with vector operations. Each
 * NormToValue clamps to 0..1, shapes the value, then scales it onto min..max. Each ValueToNorm
 * clamps to min..max, scales back to 0..1, then applies the inverse shape. The note curve instead
 * scales between the bounds' note numbers and converts notes to or from hertz.
 */
#include "engine/ValueCurves.h"

#include "dsp/BlockHelpers.h"
#include "dsp/VectorOps.h"

namespace ValueCurves
{
namespace
{

// Low is applied first and high last, so high wins if the bounds cross.
void clamp (float* values, uint32_t count, float low, float high)
{
    vec::thresholdBelow (values, low, values, count);
    vec::thresholdAbove (values, high, values, count);
}

/** x in 0..1 → min + (max − min) · x. */
void scaleFromNorm (float minValue, float maxValue, float* values, uint32_t count)
{
    vec::multiplyConstant (values, maxValue - minValue, values, count);
    vec::addConstant (values, minValue, values, count);
}

/** v in min..max → (v − min) / (max − min). */
void scaleToNorm (float minValue, float maxValue, float* values, uint32_t count)
{
    // The clamp keeps the scaled result within 0..1 before the inverse shape is applied.
    clamp (values, count, minValue, maxValue);
    vec::subtractConstant (values, minValue, values, count);
    vec::divideConstant (values, maxValue - minValue, values, count);
}

} // namespace

void noteNormToValue (float minValue, float maxValue, float* values, uint32_t count)
{
    // frequencyToNote gives −1500 for a bound at or below 0 Hz.
    const float minNote = frequencyToNote (minValue);
    const float maxNote = frequencyToNote (maxValue);

    clamp (values, count, 0.0f, 1.0f);
    scaleFromNorm (minNote, maxNote, values, count);
    ::notesToHz (values, values, count);
}

void noteValueToNorm (float minValue, float maxValue, float* values, uint32_t count)
{
    const float minNote = frequencyToNote (minValue);
    const float maxNote = frequencyToNote (maxValue);

    clamp (values, count, minValue, maxValue);
    ::hzToNotes (values, values, count);
    // Floored at −1500, the note given to a bound at or below 0 Hz, so no value ends below such a
    // minimum bound's note.
    vec::thresholdBelow (values, -1500.0f, values, count); // 0 Hz, as for the bounds
    vec::subtractConstant (values, minNote, values, count);
    vec::divideConstant (values, maxNote - minNote, values, count);
}

void cubicNormToValue (float minValue, float maxValue, float* values, uint32_t count)
{
    clamp (values, count, 0.0f, 1.0f);
    // With min 0 and max 8, x = 0.5 cubes to 0.125 and scales to 1.
    vec::powConstant (values, 3.0f, values, count);
    scaleFromNorm (minValue, maxValue, values, count);
}

void cubicValueToNorm (float minValue, float maxValue, float* values, uint32_t count)
{
    scaleToNorm (minValue, maxValue, values, count);
    // The inverse of the cubic: 1 in 0..8 scales to 0.125, and its cube root gives back 0.5.
    vec::powConstant (values, 1.0f / 3.0f, values, count);
}

void squareNormToValue (float minValue, float maxValue, float* values, uint32_t count)
{
    clamp (values, count, 0.0f, 1.0f);
    vec::square (values, values, count);
    scaleFromNorm (minValue, maxValue, values, count);
}

void squareValueToNorm (float minValue, float maxValue, float* values, uint32_t count)
{
    scaleToNorm (minValue, maxValue, values, count);
    vec::sqrt (values, values, count);
}

void squareRootNormToValue (float minValue, float maxValue, float* values, uint32_t count)
{
    clamp (values, count, 0.0f, 1.0f);
    // With min 0 and max 10, x = 0.25 roots to 0.5 and scales to 5; squareRootValueToNorm squares
    // 0.5 back to 0.25.
    vec::sqrt (values, values, count);
    scaleFromNorm (minValue, maxValue, values, count);
}

void squareRootValueToNorm (float minValue, float maxValue, float* values, uint32_t count)
{
    scaleToNorm (minValue, maxValue, values, count);
    vec::square (values, values, count);
}

} // namespace ValueCurves
