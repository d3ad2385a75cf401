#pragma once

#include <cstdint>

/** Whole-buffer operations on 32-bit floats, written as plain loops that the compiler vectorises.

    Argument order: inputs, then `dst`, then the sample count `n`. `dst` may be the same buffer as
    any input (in place); inputs and output must otherwise not overlap. A count of 0 does nothing
    (the searches then return 0). exp, sin, cos and tanh are the polynomial approximations of
    FastMath.h (largest errors stated there, 2e-7 relative at most); the other transcendental
    functions are the C library's single-precision ones. Either way results match a reference only
    within a relative tolerance (about 1e-6).
*/
namespace vec
{

// Filling and copying
void set (float value, float* dst, uint64_t n) noexcept;
void zero (float* dst, uint64_t n) noexcept;
void copy (const float* src, float* dst, uint64_t n) noexcept;

/** dst[i] = offset + i × slope, in single precision. */
void ramp (float offset, float slope, float* dst, uint64_t n) noexcept;

// Arithmetic, element-wise
void add (const float* a, const float* b, float* dst, uint64_t n) noexcept;
void subtract (const float* a, const float* b, float* dst, uint64_t n) noexcept; // a − b
void multiply (const float* a, const float* b, float* dst, uint64_t n) noexcept;
void divide (const float* a, const float* b, float* dst, uint64_t n) noexcept; // a / b

// Arithmetic with a constant
void addConstant (const float* src, float k, float* dst, uint64_t n) noexcept;          // src + k
void subtractConstant (const float* src, float k, float* dst, uint64_t n) noexcept;     // src − k
void subtractFromConstant (float k, const float* src, float* dst, uint64_t n) noexcept; // k − src
void multiplyConstant (const float* src, float k, float* dst, uint64_t n) noexcept;     // src × k
void divideConstant (const float* src, float k, float* dst, uint64_t n) noexcept;       // src / k
void divideConstantBy (float k, const float* src, float* dst, uint64_t n) noexcept;     // k / src

// Minimum and maximum, element-wise
void min (const float* a, const float* b, float* dst, uint64_t n) noexcept;
void max (const float* a, const float* b, float* dst, uint64_t n) noexcept;

/** Thresholds. "Below": values less than level are replaced, by the level itself or by `value`.
    "Above": values greater than level are replaced. Values equal to the level stay.
*/
void thresholdBelow (const float* src, float level, float* dst, uint64_t n) noexcept;
void thresholdBelowWith (const float* src, float level, float value, float* dst, uint64_t n) noexcept;
void thresholdAbove (const float* src, float level, float* dst, uint64_t n) noexcept;
void thresholdAboveWith (const float* src, float level, float value, float* dst, uint64_t n) noexcept;

// Element-wise functions
void abs (const float* src, float* dst, uint64_t n) noexcept;
void square (const float* src, float* dst, uint64_t n) noexcept;
void sqrt (const float* src, float* dst, uint64_t n) noexcept;

/** Truncation toward zero. */
void trunc (const float* src, float* dst, uint64_t n) noexcept;

/** Fractional part x − trunc(x): keeps the sign of x, so frac(−0.25) = −0.25 and frac(1.25) = 0.25. */
void frac (const float* src, float* dst, uint64_t n) noexcept;

/** frac (a[i] + b[i]) and frac (src[i] + k) in one pass each: the same bits as the sum, then frac. */
void addFrac (const float* a, const float* b, float* dst, uint64_t n) noexcept;
void addConstantFrac (const float* src, float k, float* dst, uint64_t n) noexcept;

void exp (const float* src, float* dst, uint64_t n) noexcept;
void log (const float* src, float* dst, uint64_t n) noexcept; // natural logarithm
void log10 (const float* src, float* dst, uint64_t n) noexcept;
void pow (const float* base, const float* exponent, float* dst, uint64_t n) noexcept;
void powConstant (const float* base, float exponent, float* dst, uint64_t n) noexcept;

/** Sine and cosine of arguments in radians; any range, no reduction needed by the caller. */
void sin (const float* src, float* dst, uint64_t n) noexcept;
void cos (const float* src, float* dst, uint64_t n) noexcept;
void tanh (const float* src, float* dst, uint64_t n) noexcept;
void atan (const float* src, float* dst, uint64_t n) noexcept;

// Searches over a whole buffer (n > 0; an empty buffer gives 0)
float findMin (const float* src, uint64_t n) noexcept;
float findMax (const float* src, uint64_t n) noexcept;

/** Whether every value has exactly the bits of the first (so −0 differs from +0, and a NaN matches
    only the same NaN); true for an empty buffer.
*/
bool holdsOneValue (const float* src, uint64_t n) noexcept;

/** Whether a block is constantly 0: a first sample of ±0 and no other value after it but ±0 (a NaN
    does not count against it). n is at least 1.
*/
bool restsAtZero (const float* samples, uint64_t n) noexcept;

/** The largest magnitude, max |src[i]|. */
float findMaxMagnitude (const float* src, uint64_t n) noexcept;

/** The first index of the maximum (0 for an empty buffer). */
uint64_t findMaxIndex (const float* src, uint64_t n) noexcept;

} // namespace vec
