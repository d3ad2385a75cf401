#include "dsp/BlockHelpers.h"

#include "dsp/FastMath.h"
#include "dsp/VectorClones.h"
#include "dsp/VectorOps.h"

#include <cmath>
#include <cstring>

namespace QuorinDSP
{

namespace
{
/** dst = scale × src, and whether every product lies where fastmath::expNear gives exp's bits. */
VANTREL_VECTOR_CLONES bool scaleWithinExpNear (const float* src, float scale, float* dst, uint64_t n) noexcept
{
    uint32_t outside = 0;
    for (uint64_t i = 0; i < n; ++i)
    {
        const float scaled = src[i] * scale;
        outside |= fastmath::flagOf (! (std::fabs (scaled) <= fastmath::expNearLimit));
        dst[i] = scaled;
    }
    return outside == 0;
}

VANTREL_VECTOR_CLONES void expNearTimes (float factor, float* dst, uint64_t n) noexcept
{
    for (uint64_t i = 0; i < n; ++i)
        dst[i] = fastmath::expNear (dst[i]) * factor;
}
} // namespace

void scaledExp (const float* src, float scale, float factor, float* dst, uint64_t n) noexcept
{
    if (scaleWithinExpNear (src, scale, dst, n))
    {
        expNearTimes (factor, dst, n);
        return;
    }

    vec::exp (dst, dst, n);
    vec::multiplyConstant (dst, factor, dst, n);
}

VANTREL_VECTOR_CLONES void multiplyAdd (const float* a, const float* b, const float* c, float* dst, uint64_t n) noexcept
{
    for (uint64_t i = 0; i < n; ++i)
        dst[i] = a[i] * b[i] + c[i];
}

VANTREL_VECTOR_CLONES void multiplyAddScalar (const float* src, float k, const float* addend, float* dst,
                                              uint64_t n) noexcept
{
    for (uint64_t i = 0; i < n; ++i)
        dst[i] = src[i] * k + addend[i];
}

namespace
{
/** One lane's share of a sample in `addLanes`. */
template <bool scaled, bool each>
VANTREL_INLINE_IN_CLONES float laneTerm (const float* lane, const float* factors, float factor, float level,
                                         uint64_t i) noexcept
{
    return scaled ? (lane[i] * (each ? factors[i] : factor)) * level : lane[i] * level;
}

template <bool scaled, bool each>
VANTREL_INLINE_IN_CLONES void addLanesAs (const float* lanes, uint64_t count, uint64_t n, const float* factors,
                                          float factor, float level, bool ontoZero, float* mix) noexcept
{
    // The lanes never overlap the mix, which the loops tell the compiler instead of having it test.
    uint64_t k = 0;
    if (ontoZero && count > 0)
    {
#pragma GCC ivdep
        for (uint64_t i = 0; i < n; ++i)
            mix[i] = laneTerm<scaled, each> (lanes, factors, factor, level, i) + 0.0f;
        k = 1;
    }

    for (; k < count; ++k)
    {
        const float* const lane = lanes + k * n;
#pragma GCC ivdep
        for (uint64_t i = 0; i < n; ++i)
            mix[i] = laneTerm<scaled, each> (lane, factors, factor, level, i) + mix[i];
    }
}
} // namespace

VANTREL_VECTOR_CLONES void addLanes (const float* lanes, uint64_t count, uint64_t n, bool scaled, const float* factors,
                                     float factor, float level, bool ontoZero, float* mix) noexcept
{
    if (! scaled)
        addLanesAs<false, false> (lanes, count, n, nullptr, 0.0f, level, ontoZero, mix);
    else if (factors == nullptr)
        addLanesAs<true, false> (lanes, count, n, nullptr, factor, level, ontoZero, mix);
    else
        addLanesAs<true, true> (lanes, count, n, factors, factor, level, ontoZero, mix);
}

VANTREL_VECTOR_CLONES void interpolateAtIndices (const int32_t* index, const float* fraction, const float* table,
                                                 float* dst, uint64_t n) noexcept
{
    // In chunks, so that everything but the two table reads runs in vector loops.
    constexpr uint64_t chunk = 64;
    float pairs[2 * chunk]; // the entries below and above each position, side by side

    for (uint64_t start = 0; start < n; start += chunk)
    {
        const uint64_t count = n - start < chunk ? n - start : chunk;
        gatherPairs (index + start, table, pairs, count);

        for (uint64_t i = 0; i < count; ++i)
            dst[start + i] = interpolatePair (pairs + 2 * i, fraction[start + i]);
    }
}

VANTREL_VECTOR_CLONES void interpolatedLookup (const float* positions, const float* table, uint64_t tableSize,
                                               float* dst, uint64_t n) noexcept
{
    const auto lastIndex = tableSize - 1;
    const auto last = static_cast<float> (lastIndex);

    // Every index of a table of up to 2^24 entries is exact as a float, so a position inside the
    // table truncates to an index below the last, and the loops need no branches.
    constexpr uint64_t exactIndices = uint64_t { 1 } << 24;
    if (tableSize >= 2 && tableSize <= exactIndices)
    {
        const float first = table[0];
        const float final = table[lastIndex];

        // In chunks, so that everything but the two table reads runs in vector loops: indices and
        // fractions, then the reads and the interpolation.
        constexpr uint64_t chunk = 64;
        int32_t index[chunk];
        float fraction[chunk];
        float interpolated[chunk];

        for (uint64_t start = 0; start < n; start += chunk)
        {
            const uint64_t count = n - start < chunk ? n - start : chunk;
            const float* p = positions + start;

            uint32_t outside = 0;
            for (uint64_t i = 0; i < count; ++i)
            {
                const bool inside = p[i] >= 0.0f && p[i] < last; // NaN is outside
                outside |= fastmath::flagOf (! inside);
                const float q = inside ? p[i] : 0.0f;
                index[i] = static_cast<int32_t> (q);
                fraction[i] = q - static_cast<float> (index[i]);
            }

            // A chunk wholly inside the table (as an oscillator's always is) needs no selection.
            if (outside == 0)
            {
                interpolateAtIndices (index, fraction, table, dst + start, count);
                continue;
            }

            interpolateAtIndices (index, fraction, table, interpolated, count);

            for (uint64_t i = 0; i < count; ++i)
            {
                const bool inside = p[i] >= 0.0f && p[i] < last;
                dst[start + i] = inside ? interpolated[i] : (p[i] < 0.0f ? first : final);
            }
        }
        return;
    }

    for (uint64_t i = 0; i < n; ++i)
    {
        const float p = positions[i];

        if (p < 0.0f)
        {
            dst[i] = table[0];
        }
        else if (p < last)
        {
            const float whole = std::floor (p);
            const auto k = static_cast<uint64_t> (whole);

            // A float of a huge table's last index may round up; never read past the end.
            if (k >= lastIndex)
            {
                dst[i] = table[lastIndex];
                continue;
            }

            const float f = p - whole;
            dst[i] = static_cast<float> (table[k] * (1.0 - f) + f * table[k + 1]);
        }
        else
        {
            dst[i] = table[lastIndex];
        }
    }
}

void squareFromThreshold (const float* src, float threshold, float amplitude, float* dst, uint64_t n) noexcept
{
    constexpr float smallestNormal = 1.1754944e-38f;

    vec::thresholdBelowWith (src, threshold, -amplitude, dst, n);
    vec::thresholdAboveWith (dst, threshold + smallestNormal, amplitude, dst, n);
}

namespace
{
/** addRepeatedly for a count too short for runs: a tight loop of the additions alone. */
uint64_t addOneByOne (float& value, float step, float limit, uint64_t count) noexcept
{
    float t = value;
    uint64_t done = 0;
    while (done < count)
    {
        t += step;
        ++done;
        if (t >= limit)
            break;
    }

    value = t;
    return done;
}
} // namespace

uint64_t addRepeatedly (float& value, float step, float limit, uint64_t count) noexcept
{
    // In the binade [2^(e−1), 2^e) the floats are the multiples of u = 2^(e−24), so adding a
    // positive step to one of them gives it plus the step rounded to a multiple of u, the same
    // amount d for every value there, as long as the exact sum stays below 2^e and the step is not
    // exactly halfway between two multiples (that tie goes to the even one, which depends on the
    // value). Such runs are counted in double, where every value reached is exact.
    // A few additions (a short host block) cost less one at a time than setting up a run.
    constexpr uint64_t fewAdditions = 32;

    if (count <= fewAdditions)
        return addOneByOne (value, step, limit, count);

    float t = value;
    uint64_t done = 0;

    while (done < count)
    {
        int e = 0;
        const bool regular =
            count - done > fewAdditions && std::isnormal (t) && t > 0.0f && std::isnormal (step) && step > 0.0f;
        if (regular)
        {
            std::frexp (t, &e);
            const double u = std::ldexp (1.0, e - 24);
            const double units = static_cast<double> (t) / u; // an integer below 2^24
            const double q = static_cast<double> (step) / u;  // exact: a power of two apart
            const double whole = std::floor (q);
            const double d = q - whole > 0.5 ? whole + 1.0 : whole; // in units of u

            // Additions j = 0, 1, ... start at units + j d and are regular while units + j d + q < 2^24.
            const double room = 16777216.0 - units - q;
            if (q - whole != 0.5 && d >= 1.0 && room > 0.0)
            {
                const double left = static_cast<double> (count - done);
                double safe = std::min (std::ceil (room / d), left);
                while (safe > 0.0 && (safe - 1.0) * d >= room)
                    safe -= 1.0;

                if (safe >= 1.0)
                {
                    // The first of these additions to reach the limit, if one does.
                    const double target = static_cast<double> (limit) / u;
                    double taken = safe;
                    if (units + safe * d >= target)
                    {
                        taken = std::max (1.0, std::ceil ((target - units) / d));
                        while (taken > 1.0 && units + (taken - 1.0) * d >= target)
                            taken -= 1.0;
                        while (units + taken * d < target)
                            taken += 1.0;
                    }

                    t = static_cast<float> ((units + taken * d) * u);
                    done += static_cast<uint64_t> (taken);
                    if (t >= limit)
                        break;
                    continue;
                }
            }
        }

        // One addition where no run applies, and the last few all one at a time.
        done += addOneByOne (t, step, limit, count - done <= fewAdditions ? count - done : 1);
        if (t >= limit)
            break;
    }

    value = t;
    return done;
}

} // namespace QuorinDSP
