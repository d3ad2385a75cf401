#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

/** Single-precision exp, sin, cos and tanh as polynomials after a range reduction, written without
    branches or library calls so that a loop over a buffer compiles to vector instructions. The
    vector module's exp, sin, cos and tanh use them.

    Polynomials and reductions follow Cephes (S. L. Moshier, "Methods and Programs for Mathematical
    Functions", expf, sinf, cosf, tanhf). Largest errors against double-precision references, measured
    over a dense sweep of each domain and checked in VectorOpsTest:
    - exp: 1e-7 relative for results in the normal range (inputs −87.3 … 88.7); below it the result
      fades to 0 through the subnormals as the library's does, +inf above; NaN stays NaN.
    - sin, cos: 1e-7 absolute, and 1.5e-7 relative where |result| > 0.001, for |x| ≤ `sinCosLimit`.
      Beyond it the reduction loses precision: callers use the library there.
    - tanh: 2e-7 relative everywhere (exactly ±1 from |x| ≈ 9 on, as the library gives); NaN stays NaN.
    Signed zeros come out as from the library (sin(−0) = −0, tanh(−0) = −0).
*/
namespace fastmath
{

/** sin and cos keep their stated accuracy up to this magnitude of x. */
inline constexpr float sinCosLimit = 8192.0f;

namespace detail
{
inline float fromBits (uint32_t bits) noexcept
{
    float f = 0.0f;
    std::memcpy (&f, &bits, sizeof (f));
    return f;
}

inline uint32_t toBits (float f) noexcept
{
    uint32_t bits = 0;
    std::memcpy (&bits, &f, sizeof (bits));
    return bits;
}

constexpr uint32_t signBit = 0x80000000u;

/** condition ? a : b through a bit mask: GCC 12 keeps a plain select of two computed values as a
    branch in its AVX2 loops, which then do not vectorise; the mask always does.
*/
inline float select (bool condition, float a, float b) noexcept
{
    const uint32_t mask = condition ? 0xFFFFFFFFu : 0u;
    return fromBits ((toBits (a) & mask) | (toBits (b) & ~mask));
}

/** 2^k for whole k from −126 to 127, written straight into the exponent field. */
inline float powerOfTwo (int32_t k) noexcept { return fromBits (static_cast<uint32_t> (k + 127) << 23); }

/** sin (cosine false) or cos of x, for |x| ≤ sinCosLimit. */
template <bool cosine>
inline float sinOrCos (float x) noexcept
{
    constexpr float fourOverPi = 1.27323954473516f;
    // π/4 in three parts; j × the first two is exact for every j the limit allows.
    constexpr float quarterPi1 = 0.78515625f;
    constexpr float quarterPi2 = 2.4187564849853515625e-4f;
    constexpr float quarterPi3 = 3.77489497744594108e-8f;

    // j: the nearest even multiple of π/4 below or above |x|, so the rest r lies in −π/4 … π/4.
    const float a = std::fabs (x);
    const int32_t j = (static_cast<int32_t> (a * fourOverPi) + 1) & ~int32_t { 1 };
    const auto jf = static_cast<float> (j);
    const float r = ((a - jf * quarterPi1) - jf * quarterPi2) - jf * quarterPi3;
    const float z = r * r;

    const float sinR = ((-1.9515295891e-4f * z + 8.3321608736e-3f) * z - 1.6666654611e-1f) * z * r + r;
    const float cosR =
        ((2.443315711809948e-5f * z - 1.388731625493765e-3f) * z + 4.166664568298827e-2f) * z * z - 0.5f * z + 1.0f;

    // Quadrant q of |x|: sin is sinR, cosR, −sinR, −cosR and cos is cosR, −sinR, −cosR, sinR.
    const int32_t q = (j >> 1) & 3;
    const bool odd = (q & 1) != 0;
    const float v = odd != cosine ? cosR : sinR;
    const bool negative = cosine ? (q == 1 || q == 2) : q >= 2;

    // sin is odd in x: the sign bit of x (of −0 too) flips the result's.
    const uint32_t sign = (negative ? signBit : 0u) ^ (cosine ? 0u : (toBits (x) & signBit));
    return fromBits (toBits (v) ^ sign);
}
} // namespace detail

/** The bit pattern of x: for exact comparisons that tell −0 from +0 and match a NaN to itself. */
inline uint32_t bitsOf (float x) noexcept { return detail::toBits (x); }

/** 1 where the condition holds, else 0, for a loop that finds whether it held anywhere by OR-ing
    these into an integer: GCC leaves a loop that ORs bools scalar, and vectorises one that ORs integers.
*/
inline uint32_t flagOf (bool condition) noexcept { return condition ? 1u : 0u; }

namespace detail
{
/** e^r for r = x − k × ln 2, where k is the whole number nearest to x / ln 2. */
inline float expOfReduced (float x, int32_t k) noexcept
{
    constexpr float ln2High = 0.693359375f; // 9 bits, so k × ln2High is exact
    constexpr float ln2Low = -2.12194440e-4f;

    const auto kf = static_cast<float> (k);
    const float r = (x - kf * ln2High) - kf * ln2Low;

    float p = 1.9875691500e-4f;
    p = p * r + 1.3981999507e-3f;
    p = p * r + 8.3334519073e-3f;
    p = p * r + 4.1665795894e-2f;
    p = p * r + 1.6666665459e-1f;
    p = p * r + 5.0000001201e-1f;
    return p * (r * r) + r + 1.0f;
}

/** e^x = 2^k × e^r with k the nearest whole number to x / ln 2 (scaled is x × log2e) and
    |r| ≤ ln 2 / 2: sets k and returns e^r.
*/
inline float expOfRemainder (float x, float scaled, int32_t& k) noexcept
{
    k = static_cast<int32_t> (scaled + (scaled < 0.0f ? -0.5f : 0.5f));
    return expOfReduced (x, k);
}

inline constexpr float log2e = 1.44269504088896341f;
} // namespace detail

inline float exp (float x) noexcept
{
    constexpr float highest = 89.0f;  // e^89 overflows to +inf
    constexpr float lowest = -104.0f; // e^−104 underflows to 0

    // NaN passes both limits and stays NaN through the polynomial; it never reaches the conversion.
    float clamped = x > highest ? highest : x;
    clamped = clamped < lowest ? lowest : clamped;
    const float scaled = clamped == clamped ? clamped * detail::log2e : 0.0f;

    int32_t k = 0;
    const float expR = detail::expOfRemainder (clamped, scaled, k);

    // 2^k in two factors keeps every k from −150 to 129 inside the exponent field; the second
    // product rounds once into the subnormals or overflows to +inf.
    const int32_t half = k / 2;
    return expR * detail::powerOfTwo (half) * detail::powerOfTwo (k - half);
}

/** The range of x in which `expNear` may stand in for `exp`. */
inline constexpr float expNearLimit = 80.0f;

/** exp for a finite x within ±expNearLimit, with the same bits as `exp` there but fewer steps: 2^k
    fits the exponent field in one factor, and each way rounds the same exact product once.
*/
inline float expNear (float x) noexcept
{
    int32_t k = 0;
    const float expR = detail::expOfRemainder (x, x * detail::log2e, k);
    return expR * detail::powerOfTwo (k);
}

inline float sin (float x) noexcept { return detail::sinOrCos<false> (x); }

inline float cos (float x) noexcept { return detail::sinOrCos<true> (x); }

/** Below this magnitude tanh is its odd polynomial alone. */
inline constexpr float tanhPolynomialLimit = 0.625f;

namespace detail
{
/** tanh of a = |x| for a < tanhPolynomialLimit. */
inline float tanhPolynomial (float a) noexcept
{
    const float z = a * a;
    return ((((-5.70498872745e-3f * z + 2.06390887954e-2f) * z - 5.37397155531e-2f) * z + 1.33314422036e-1f) * z -
            3.33332819422e-1f) *
               z * a +
           a;
}

/** The magnitude with the sign of x put back. */
inline float withSignOf (float magnitude, float x) noexcept
{
    return fromBits (toBits (magnitude) | (toBits (x) & signBit));
}
} // namespace detail

inline float tanh (float x) noexcept
{
    // Small |x|: an odd polynomial; otherwise 1 − 2 / (e^(2|x|) + 1). The sign of x is put back last.
    constexpr float saturated = 20.0f; // tanh is 1 in single precision long before this

    const float a = std::fabs (x);
    const float small = detail::tanhPolynomial (a);
    // e^u for 0 ≤ u ≤ 2 × saturated with the bits of fastmath::exp, in fewer steps: u needs no
    // limits, k rounds up from a half, and 2^k fits the exponent field in one factor. NaN passes
    // through the polynomial and never reaches the conversion.
    const float u = 2.0f * (a > saturated ? saturated : a);
    const float scaled = u == u ? u * detail::log2e : 0.0f;
    const auto k = static_cast<int32_t> (scaled + 0.5f);
    const float e = detail::expOfReduced (u, k) * detail::powerOfTwo (k);
    const float large = 1.0f - 2.0f / (e + 1.0f);
    return detail::withSignOf (detail::select (a < tanhPolynomialLimit, small, large), x);
}

/** tanh for |x| < tanhPolynomialLimit, with the same bits as `tanh` there. */
inline float tanhSmall (float x) noexcept { return detail::withSignOf (detail::tanhPolynomial (std::fabs (x)), x); }

/** Toward zero through an integer conversion, which vectorises. From 2^23 on every float is whole
    already, and NaN and the infinities pass through unchanged; those never reach the conversion.
*/
inline float truncate (float x) noexcept
{
    constexpr float allWhole = 8388608.0f;
    const bool small = std::fabs (x) < allWhole;
    const float convertible = small ? x : 0.0f;
    const float whole = static_cast<float> (static_cast<int32_t> (convertible));
    return detail::select (small, whole, x);
}

/** x − truncate (x): keeps the sign of x. Loops that wrap a phase in one pass with other work use
    this, so that they give the bits of vec::frac.
*/
inline float fractionalPart (float x) noexcept { return x - truncate (x); }

} // namespace fastmath
