#pragma once

#include <cmath>
#include <cstdint>

/** Scalar and buffer functions shared by several blocks and the editor's displays.

    All work on floats; `n` counts samples. For the five buffer functions `dst` may be the same
    buffer as any input, with the same result.
*/

/** dst[i] = a[i] × b[i] + c[i]. */
void multiplyAdd (const float* a, const float* b, const float* c, float* dst, uint64_t n) noexcept;

/** dst[i] = src[i] × k + addend[i]. */
void multiplyAddScalar (const float* src, float k, const float* addend, float* dst, uint64_t n) noexcept;

/** dst[i] = factor × e^(scale × src[i]): the same bits as vec::multiplyConstant, vec::exp and
    vec::multiplyConstant in turn, in two passes when every scale × src[i] lies within
    ±fastmath::expNearLimit (as note numbers to Hz do).
*/
void scaledExp (const float* src, float scale, float factor, float* dst, uint64_t n) noexcept;

/** dst[i] = table read at the fractional index positions[i], linearly interpolated.

    Positions below 0 give table[0]; positions at or beyond the last index, and NaN, give the last
    entry. No index outside the table is read. tableSize must be at least 1.
*/
void interpolatedLookup (const float* positions, const float* table, uint64_t tableSize, float* dst,
                         uint64_t n) noexcept;

/** A two-level signal: values below threshold become −amplitude, then values above threshold (plus
    the smallest normal float) become +amplitude. A value equal to the threshold keeps its value.
*/
void squareFromThreshold (const float* src, float threshold, float amplitude, float* dst, uint64_t n) noexcept;

/** Note number to Hz: 8.175799 Hz at note 0, 12 notes per octave (note 69 is 440 Hz).
    Notes at or below −1500 give 0; notes above 1499 give the value of 1499, which stays finite.
*/
inline float noteToFrequency (float note) noexcept
{
    constexpr float lowestNote = -1500.0f;
    constexpr float highestNote = 1499.0f;

    if (note <= lowestNote)
        return 0.0f;

    if (note > highestNote)
        note = highestNote;

    // 0.057762265 = ln 2 / 12; evaluated in single precision
    return 8.175799f * std::exp (0.057762265f * note);
}

/** Hz to note number, the inverse of noteToFrequency; anything not above 0 Hz gives −1500. */
inline float frequencyToNote (float hz) noexcept
{
    if (hz > 0.0f)
        return 17.31234f * std::log (0.1223122f * hz); // 12 / ln 2 and 1 / 8.175799

    return -1500.0f;
}

/** Adds step to value one float addition at a time, at most count times, and stops after the
    first addition that leaves value at or above limit (never, for a NaN limit); returns the
    additions made. The same bits as that loop, with runs of additions that stay within one binade
    taken at once, so a long count costs a few steps (a timer counting towards its limit).
*/
uint64_t addRepeatedly (float& value, float step, float limit, uint64_t count) noexcept;
