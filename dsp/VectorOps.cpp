#include "dsp/VectorOps.h"

#include "dsp/FastMath.h"
#include "dsp/VectorClones.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace vec
{

namespace
{
template <typename Function>
inline void forEach (const float* src, float* dst, uint64_t n, Function&& f) noexcept
{
    for (uint64_t i = 0; i < n; ++i)
        dst[i] = f (src[i]);
}

template <typename Function>
inline void forEachPair (const float* a, const float* b, float* dst, uint64_t n, Function&& f) noexcept
{
    for (uint64_t i = 0; i < n; ++i)
        dst[i] = f (a[i], b[i]);
}

/** dst[i] = f (src[i]) for a costly f: a buffer of one value (a held parameter, a steady pitch)
    takes a single evaluation, which gives the same bits as one per sample.
*/
template <typename Function>
inline void forEachCostly (const float* src, float* dst, uint64_t n, Function&& f) noexcept
{
    if (n > 1 && holdsOneValue (src, n))
        set (f (src[0]), dst, n);
    else
        forEach (src, dst, n, f);
}

/** Whether every argument is one the fast sine and cosine reduce accurately (false for NaN and
    the infinities, which the library's functions then handle).
*/
inline bool withinSinCosLimit (const float* src, uint64_t n) noexcept
{
    uint32_t outside = 0;
    for (uint64_t i = 0; i < n; ++i)
        outside |= fastmath::flagOf (! (std::fabs (src[i]) <= fastmath::sinCosLimit));
    return outside == 0;
}

/** The value a left-to-right scan keeps when it replaces its result only by a value that `beats`
    it (a strict comparison, so NaN never wins): src[0] if that is NaN, otherwise the extreme, and
    among equal extremes the first. Sixteen running results, in four vectors of four, compare
    independently; the compiler would not vectorise this reduction on its own, since that changes the
    order of comparisons. The results are the same values, so only the sign of a zero could depend on
    the order, and a zero result is therefore taken again from its first occurrence.
*/
template <typename Beats>
inline float findExtreme (const float* src, uint64_t n, Beats&& beats) noexcept
{
    if (n == 0)
        return 0.0f;

    uint64_t i = 1;
    float result = src[0];

#if defined(__GNUC__)
    using Float4 = float __attribute__ ((vector_size (16)));
    constexpr uint64_t width = 4;
    constexpr uint64_t vectors = 4;
    constexpr uint64_t stride = width * vectors;

    if (n > stride)
    {
        Float4 best[vectors];
        for (auto& b : best)
            b = Float4 {} + src[0];

        for (; i + stride <= n; i += stride)
        {
            for (uint64_t v = 0; v < vectors; ++v)
            {
                Float4 candidate;
                std::memcpy (&candidate, src + i + v * width, sizeof (candidate));
                best[v] = beats (candidate, best[v]) ? candidate : best[v];
            }
        }

        for (const auto& b : best)
            for (uint64_t k = 0; k < width; ++k)
                result = beats (b[k], result) ? b[k] : result;
    }
#endif

    for (; i < n; ++i)
        result = beats (src[i], result) ? src[i] : result;

    if (result == 0.0f)
        for (uint64_t j = 0; j < n; ++j)
            if (src[j] == 0.0f)
                return src[j];

    return result;
}
} // namespace

VANTREL_VECTOR_CLONES void set (float value, float* dst, uint64_t n) noexcept
{
    for (uint64_t i = 0; i < n; ++i)
        dst[i] = value;
}

void zero (float* dst, uint64_t n) noexcept { set (0.0f, dst, n); }

VANTREL_VECTOR_CLONES void copy (const float* src, float* dst, uint64_t n) noexcept
{
    if (src != dst)
        forEach (src, dst, n, [] (float x) { return x; });
}

VANTREL_VECTOR_CLONES void ramp (float offset, float slope, float* dst, uint64_t n) noexcept
{
    // A 32-bit index converts to float in vector registers; a 64-bit one does not.
    constexpr uint64_t indexLimit = 0x7FFFFFFF;
    const auto count = static_cast<int32_t> (n < indexLimit ? n : indexLimit);
    for (int32_t i = 0; i < count; ++i)
        dst[i] = offset + static_cast<float> (i) * slope;

    for (uint64_t i = static_cast<uint64_t> (count); i < n; ++i)
        dst[i] = offset + static_cast<float> (i) * slope;
}

VANTREL_VECTOR_CLONES void add (const float* a, const float* b, float* dst, uint64_t n) noexcept
{
    forEachPair (a, b, dst, n, [] (float x, float y) { return x + y; });
}

VANTREL_VECTOR_CLONES void subtract (const float* a, const float* b, float* dst, uint64_t n) noexcept
{
    forEachPair (a, b, dst, n, [] (float x, float y) { return x - y; });
}

VANTREL_VECTOR_CLONES void multiply (const float* a, const float* b, float* dst, uint64_t n) noexcept
{
    forEachPair (a, b, dst, n, [] (float x, float y) { return x * y; });
}

VANTREL_VECTOR_CLONES void divide (const float* a, const float* b, float* dst, uint64_t n) noexcept
{
    forEachPair (a, b, dst, n, [] (float x, float y) { return x / y; });
}

VANTREL_VECTOR_CLONES void addConstant (const float* src, float k, float* dst, uint64_t n) noexcept
{
    forEach (src, dst, n, [k] (float x) { return x + k; });
}

VANTREL_VECTOR_CLONES void subtractConstant (const float* src, float k, float* dst, uint64_t n) noexcept
{
    forEach (src, dst, n, [k] (float x) { return x - k; });
}

VANTREL_VECTOR_CLONES void subtractFromConstant (float k, const float* src, float* dst, uint64_t n) noexcept
{
    forEach (src, dst, n, [k] (float x) { return k - x; });
}

VANTREL_VECTOR_CLONES void multiplyConstant (const float* src, float k, float* dst, uint64_t n) noexcept
{
    forEach (src, dst, n, [k] (float x) { return x * k; });
}

VANTREL_VECTOR_CLONES void divideConstant (const float* src, float k, float* dst, uint64_t n) noexcept
{
    forEach (src, dst, n, [k] (float x) { return x / k; });
}

VANTREL_VECTOR_CLONES void divideConstantBy (float k, const float* src, float* dst, uint64_t n) noexcept
{
    forEach (src, dst, n, [k] (float x) { return k / x; });
}

VANTREL_VECTOR_CLONES void min (const float* a, const float* b, float* dst, uint64_t n) noexcept
{
    forEachPair (a, b, dst, n, [] (float x, float y) { return y < x ? y : x; });
}

VANTREL_VECTOR_CLONES void max (const float* a, const float* b, float* dst, uint64_t n) noexcept
{
    forEachPair (a, b, dst, n, [] (float x, float y) { return y > x ? y : x; });
}

VANTREL_VECTOR_CLONES void thresholdBelow (const float* src, float level, float* dst, uint64_t n) noexcept
{
    thresholdBelowWith (src, level, level, dst, n);
}

VANTREL_VECTOR_CLONES void thresholdBelowWith (const float* src, float level, float value, float* dst,
                                               uint64_t n) noexcept
{
    forEach (src, dst, n, [level, value] (float x) { return x < level ? value : x; });
}

VANTREL_VECTOR_CLONES void thresholdAbove (const float* src, float level, float* dst, uint64_t n) noexcept
{
    thresholdAboveWith (src, level, level, dst, n);
}

VANTREL_VECTOR_CLONES void thresholdAboveWith (const float* src, float level, float value, float* dst,
                                               uint64_t n) noexcept
{
    forEach (src, dst, n, [level, value] (float x) { return x > level ? value : x; });
}

VANTREL_VECTOR_CLONES void abs (const float* src, float* dst, uint64_t n) noexcept
{
    forEach (src, dst, n, [] (float x) { return std::fabs (x); });
}

VANTREL_VECTOR_CLONES void square (const float* src, float* dst, uint64_t n) noexcept
{
    forEach (src, dst, n, [] (float x) { return x * x; });
}

VANTREL_VECTOR_CLONES void sqrt (const float* src, float* dst, uint64_t n) noexcept
{
    forEach (src, dst, n, [] (float x) { return std::sqrt (x); });
}

VANTREL_VECTOR_CLONES void trunc (const float* src, float* dst, uint64_t n) noexcept
{
    forEach (src, dst, n, fastmath::truncate);
}

VANTREL_VECTOR_CLONES void frac (const float* src, float* dst, uint64_t n) noexcept
{
    forEach (src, dst, n, fastmath::fractionalPart);
}

VANTREL_VECTOR_CLONES void addFrac (const float* a, const float* b, float* dst, uint64_t n) noexcept
{
    forEachPair (a, b, dst, n, [] (float x, float y) { return fastmath::fractionalPart (x + y); });
}

VANTREL_VECTOR_CLONES void addConstantFrac (const float* src, float k, float* dst, uint64_t n) noexcept
{
    forEach (src, dst, n, [k] (float x) { return fastmath::fractionalPart (x + k); });
}

VANTREL_VECTOR_CLONES void exp (const float* src, float* dst, uint64_t n) noexcept
{
    forEachCostly (src, dst, n, [] (float x) { return fastmath::exp (x); });
}

void log (const float* src, float* dst, uint64_t n) noexcept
{
    forEachCostly (src, dst, n, [] (float x) { return std::log (x); });
}

void log10 (const float* src, float* dst, uint64_t n) noexcept
{
    forEachCostly (src, dst, n, [] (float x) { return std::log10 (x); });
}

void pow (const float* base, const float* exponent, float* dst, uint64_t n) noexcept
{
    forEachPair (base, exponent, dst, n, [] (float x, float y) { return std::pow (x, y); });
}

void powConstant (const float* base, float exponent, float* dst, uint64_t n) noexcept
{
    forEachCostly (base, dst, n, [exponent] (float x) { return std::pow (x, exponent); });
}

VANTREL_VECTOR_CLONES void sin (const float* src, float* dst, uint64_t n) noexcept
{
    if (withinSinCosLimit (src, n))
        forEach (src, dst, n, [] (float x) { return fastmath::sin (x); });
    else
        forEach (src, dst, n, [] (float x) { return std::sin (x); });
}

VANTREL_VECTOR_CLONES void cos (const float* src, float* dst, uint64_t n) noexcept
{
    if (withinSinCosLimit (src, n))
        forEach (src, dst, n, [] (float x) { return fastmath::cos (x); });
    else
        forEach (src, dst, n, [] (float x) { return std::cos (x); });
}

VANTREL_VECTOR_CLONES void tanh (const float* src, float* dst, uint64_t n) noexcept
{
    // A quiet buffer (every |x| within the polynomial's range) needs no exponential.
    uint32_t outside = 0;
    for (uint64_t i = 0; i < n; ++i)
        outside |= fastmath::flagOf (! (std::fabs (src[i]) < fastmath::tanhPolynomialLimit));

    if (outside == 0)
        forEach (src, dst, n, [] (float x) { return fastmath::tanhSmall (x); });
    else
        forEach (src, dst, n, [] (float x) { return fastmath::tanh (x); });
}

void atan (const float* src, float* dst, uint64_t n) noexcept
{
    forEach (src, dst, n, [] (float x) { return std::atan (x); });
}

VANTREL_VECTOR_CLONES float findMin (const float* src, uint64_t n) noexcept
{
    return findExtreme (src, n, [] (auto candidate, auto best) { return candidate < best; });
}

VANTREL_VECTOR_CLONES float findMax (const float* src, uint64_t n) noexcept
{
    return findExtreme (src, n, [] (auto candidate, auto best) { return candidate > best; });
}

VANTREL_VECTOR_CLONES bool restsAtZero (const float* samples, uint64_t n) noexcept
{
    if (samples[0] != 0.0f)
        return false;

    uint32_t nonZero = 0;
    for (uint64_t i = 0; i < n; ++i)
        nonZero |= fastmath::flagOf (samples[i] != 0.0f && samples[i] == samples[i]);
    return nonZero == 0;
}

VANTREL_VECTOR_CLONES bool holdsOneValue (const float* src, uint64_t n) noexcept
{
    if (n == 0)
        return true;

    uint32_t first = 0;
    uint32_t last = 0;
    std::memcpy (&first, src, sizeof (first));
    std::memcpy (&last, src + n - 1, sizeof (last));

    // A buffer that moves (audio, a sweep) mostly shows it at its end: no need to scan it all.
    if (last != first)
        return false;

    uint32_t differences = 0;
    uint64_t i = 0;

#if defined(__GNUC__)
    // Four independent running ORs over 32 values at a time: one chain of ORs waits on each
    // previous one, and this scan runs on many buffers in every block.
    using Bits8 = uint32_t __attribute__ ((vector_size (32)));
    constexpr uint64_t width = 8;
    constexpr uint64_t stride = width * 4;

    if (n >= stride)
    {
        Bits8 firsts {};
        for (uint64_t k = 0; k < width; ++k)
            firsts[k] = first;

        Bits8 d0 {}, d1 {}, d2 {}, d3 {};

        for (; i + stride <= n; i += stride)
        {
            Bits8 a, b, c, d;
            std::memcpy (&a, src + i, sizeof (a));
            std::memcpy (&b, src + i + width, sizeof (b));
            std::memcpy (&c, src + i + 2 * width, sizeof (c));
            std::memcpy (&d, src + i + 3 * width, sizeof (d));
            d0 |= a ^ firsts;
            d1 |= b ^ firsts;
            d2 |= c ^ firsts;
            d3 |= d ^ firsts;
        }

        const Bits8 all = (d0 | d1) | (d2 | d3);
        for (uint64_t k = 0; k < width; ++k)
            differences |= all[k];
    }
#endif

    for (; i < n; ++i)
    {
        uint32_t bits = 0;
        std::memcpy (&bits, src + i, sizeof (bits));
        differences |= bits ^ first;
    }

    return differences == 0;
}

VANTREL_VECTOR_CLONES float findMaxMagnitude (const float* src, uint64_t n) noexcept
{
    float result = 0.0f;
    uint64_t i = 0;

#if defined(__GNUC__)
    // A magnitude is never −0 and a NaN never wins, so the result does not depend on the order of
    // the comparisons: sixteen running maxima, in four vectors of four, compare independently.
    using Float4 = float __attribute__ ((vector_size (16)));
    using Bits4 = uint32_t __attribute__ ((vector_size (16)));
    constexpr uint64_t width = 4;
    constexpr uint64_t vectors = 4;
    constexpr uint64_t stride = width * vectors;

    Float4 best[vectors] = {};
    for (; i + stride <= n; i += stride)
    {
        for (uint64_t v = 0; v < vectors; ++v)
        {
            Bits4 bits;
            std::memcpy (&bits, src + i + v * width, sizeof (bits));
            const auto magnitude = reinterpret_cast<Float4> (bits & 0x7FFFFFFFu);
            best[v] = magnitude > best[v] ? magnitude : best[v];
        }
    }

    for (const auto& b : best)
        for (uint64_t k = 0; k < width; ++k)
            result = b[k] > result ? b[k] : result;
#endif

    for (; i < n; ++i)
    {
        const float magnitude = std::fabs (src[i]);
        result = magnitude > result ? magnitude : result;
    }
    return result;
}

uint64_t findMaxIndex (const float* src, uint64_t n) noexcept
{
    uint64_t index = 0;
    for (uint64_t i = 1; i < n; ++i)
        if (src[i] > src[index])
            index = i;
    return index;
}

} // namespace vec
