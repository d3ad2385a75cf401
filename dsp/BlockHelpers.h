#pragma once

#include "dsp/NoteFrequency.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace QuorinDSP
{

/** Scalar and buffer functions shared by several blocks and the editor's displays.

    All work on floats; `n` counts samples. For the five buffer functions `dst` may be the same
    buffer as any input, with the same result.
*/

/** dst[i] = a[i] × b[i] + c[i]. */
void multiplyAdd (const float* a, const float* b, const float* c, float* dst, uint64_t n) noexcept;

/** dst[i] = src[i] × k + addend[i]. */
void multiplyAddScalar (const float* src, float k, const float* addend, float* dst, uint64_t n) noexcept;

/** Adds `count` lanes of n samples each, stored one after the other from `lanes`, to mix in the
    order of the lanes: mix[i] = lane[i] × level + mix[i] for each, or with `scaled`
    mix[i] = (lane[i] × factors[i]) × level + mix[i] (factors null: the one factor `factor`), with
    the first lane added onto +0 instead of mix when `ontoZero`. The same bits as a pass per lane
    (multiplyAddScalar, Gain::addTo), in one call.
*/
void addLanes (const float* lanes, uint64_t count, uint64_t n, bool scaled, const float* factors, float factor,
               float level, bool ontoZero, float* mix) noexcept;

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

/** dst[i] = table[index[i]] and table[index[i] + 1] interpolated linearly by fraction[i] (the read of
    interpolatedLookup once the indices are found). Both entries of every index must lie in the table.
*/
void interpolateAtIndices (const int32_t* index, const float* fraction, const float* table, float* dst,
                           uint64_t n) noexcept;

/** The parts of interpolateAtIndices, for a reader whose loops are inlined into its own: the entries
    at index[i] and index[i] + 1 side by side in pairs (one 8-byte read fetches both) ...
*/
inline void gatherPairs (const int32_t* index, const float* table, float* pairs, uint64_t count) noexcept
{
    for (uint64_t i = 0; i < count; ++i)
        std::memcpy (pairs + 2 * i, table + index[i], 2 * sizeof (float));
}

/** ... and a pair interpolated by f: the first product and the sum in double, the second product in
    single precision.
*/
inline float interpolatePair (const float* pair, float f) noexcept
{
    return static_cast<float> (pair[0] * (1.0 - f) + f * pair[1]);
}

/** A two-level signal: values below threshold become −amplitude, then values above threshold (plus
    the smallest normal float) become +amplitude. A value equal to the threshold keeps its value.
*/
void squareFromThreshold (const float* src, float threshold, float amplitude, float* dst, uint64_t n) noexcept;

/** Adds step to value one float addition at a time, at most count times, and stops after the
    first addition that leaves value at or above limit (never, for a NaN limit); returns the
    additions made. The same bits as that loop, with runs of additions that stay within one binade
    taken at once, so a long count costs a few steps (a timer counting towards its limit).
*/
uint64_t addRepeatedly (float& value, float step, float limit, uint64_t count) noexcept;

} // namespace QuorinDSP
