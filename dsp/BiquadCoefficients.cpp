#include "dsp/BiquadCoefficients.h"

#include <array>
#include <cmath>
#include <cstring>

namespace
{
using Polynomial = std::array<float, 3>; // the coefficients of 1, z⁻¹ and z⁻² before normalising
} // namespace

void BiquadCoefficients::calculate (float cutoffHz, float resonanceDb, float gainDb, int32_t type) noexcept
{
    constexpr double pi = 3.141592653589793;
    constexpr double sqrt2 = 1.4142135623730951;

    if (type < lowPass || type > allPass)
        return;

    // The quotient in double, the tangent in single precision.
    const auto k =
        std::tan (static_cast<float> (pi * static_cast<double> (cutoffHz) / static_cast<double> (sampleRate)));
    // A swept cutoff redesigns often at one resonance: its Q is kept from the last design.
    uint32_t resonanceBits = 0;
    std::memcpy (&resonanceBits, &resonanceDb, sizeof (resonanceBits));
    if (! hasQ || resonanceBits != qResonanceBits)
    {
        lastQ = std::pow (10.0f, resonanceDb / 20.0f);
        qResonanceBits = resonanceBits;
        hasQ = true;
    }
    const float q = lastQ;
    // Only the peak and the shelves have a boost or cut.
    const auto boost = [type, gainDb, resonanceDb]
    { return std::pow (10.0f, std::fabs (type == peak ? gainDb : resonanceDb) / 20.0f); };

    prewarpedCutoff = k;
    damping = 1.0f / q;

    const float kk = k * k;
    const float kOverQ = k / q;
    const float cosineTerm = 2.0f * (kk - 1.0f);
    const Polynomial resonant { 1.0f + kOverQ + kk, cosineTerm, 1.0f - kOverQ + kk };

    // A cut is the boost with numerator and denominator exchanged.
    const auto setNormalised = [this] (const Polynomial& numerator, const Polynomial& denominator)
    {
        const float n = 1.0f / denominator[0];
        b0 = numerator[0] * n;
        b1 = numerator[1] * n;
        b2 = numerator[2] * n;
        a1 = denominator[1] * n;
        a2 = denominator[2] * n;
    };

    switch (type)
    {
        case lowPass:
        {
            setNormalised ({ kk, 2.0f * kk, kk }, resonant);
            // The numerator again from the rounded denominator, whose sum 1 + a1 + a2 it equals four
            // times: far below the rate that sum is a small difference of numbers near 1 and 2, and
            // the numerator on its own put the gain at DC a few percent off at the high rates (the
            // voice's cutoff, smoothed in notes by a 100 Hz low-pass, came out 0.8 semitone sharp at
            // 192 kHz). So the gain at DC is one at every rate.
            const auto quarterSum =
                static_cast<float> ((1.0 + static_cast<double> (a1) + static_cast<double> (a2)) * 0.25);
            b0 = quarterSum;
            b1 = 2.0f * quarterSum;
            b2 = quarterSum;
            break;
        }

        case highPass:
            setNormalised ({ 1.0f, -2.0f, 1.0f }, resonant);
            break;

        case bandPass:
            setNormalised ({ kOverQ, 0.0f, -kOverQ }, resonant);
            break;

        case notch:
            setNormalised ({ 1.0f + kk, cosineTerm, 1.0f + kk }, resonant);
            break;

        case peak:
        {
            const float vkOverQ = boost() * k / q;
            const Polynomial boosted { 1.0f + vkOverQ + kk, cosineTerm, 1.0f - vkOverQ + kk };

            if (gainDb >= 0.0f)
                setNormalised (boosted, resonant);
            else
                setNormalised (resonant, boosted);
            break;
        }

        case lowShelf:
        case highShelf:
        {
            const float v = boost();
            // √2·K and √(2V)·K in double.
            const auto flatK = static_cast<float> (sqrt2 * static_cast<double> (k));
            const auto shelfK =
                static_cast<float> (std::sqrt (2.0 * static_cast<double> (v)) * static_cast<double> (k));
            const Polynomial flat { 1.0f + flatK + kk, cosineTerm, 1.0f - flatK + kk };
            Polynomial shelf;

            if (type == lowShelf)
            {
                const float vkk = v * kk;
                shelf = { 1.0f + shelfK + vkk, 2.0f * (vkk - 1.0f), 1.0f - shelfK + vkk };
            }
            else
            {
                shelf = { v + shelfK + kk, 2.0f * (kk - v), v - shelfK + kk };
            }

            if (resonanceDb >= 0.0f)
                setNormalised (shelf, flat);
            else
                setNormalised (flat, shelf);
            break;
        }

        case allPass:
            setNormalised ({ resonant[2], resonant[1], resonant[0] }, resonant);
            break;

        default:
            break;
    }
}
