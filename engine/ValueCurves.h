#pragma once

#include <cstdint>

/** The value curves of the parameter model. Each maps `count` values in place, either from the
    normalised range 0..1 to user units minValue..maxValue (`...NormToValue`) or back
    (`...ValueToNorm`). Inputs are clamped to their range first. Single precision throughout; no
    allocation, so the kernel may map whole per-sample buffers on the audio thread.

    note:        linear in MIDI note number between the notes of min and max (a bound at or below
                 0 Hz counts as note −1500); note n is 8.175799 · e^(0.057762265 · n) Hz.
    cubic:       v = min + (max − min) · x³
    square:      v = min + (max − min) · x²
    square root: v = min + (max − min) · √x
*/
namespace ValueCurves
{

void noteNormToValue (float minValue, float maxValue, float* values, uint32_t count);
void noteValueToNorm (float minValue, float maxValue, float* values, uint32_t count);

void cubicNormToValue (float minValue, float maxValue, float* values, uint32_t count);
void cubicValueToNorm (float minValue, float maxValue, float* values, uint32_t count);

void squareNormToValue (float minValue, float maxValue, float* values, uint32_t count);
void squareValueToNorm (float minValue, float maxValue, float* values, uint32_t count);

void squareRootNormToValue (float minValue, float maxValue, float* values, uint32_t count);
void squareRootValueToNorm (float minValue, float maxValue, float* values, uint32_t count);

} // namespace ValueCurves
