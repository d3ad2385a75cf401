#pragma once

#include "dsp/BiquadCoefficients.h"

#include <cmath>
#include <cstdint>

/** The running state of one second-order section of a BiquadFilter. */
class BiquadState
{
public:
    BiquadState() = default;
    virtual ~BiquadState() = default;

    BiquadState (const BiquadState&) = delete;
    BiquadState& operator= (const BiquadState&) = delete;

    /** Clears the delay line. */
    virtual void reset() noexcept = 0;

    /** Called after the section has filtered a sub-block. */
    virtual void endBlock() noexcept = 0;
};

/** A transposed direct form II section whose two-value delay line carries over from sub-block to
    sub-block, from call to call and across coefficient changes, so that a swept cutoff does not
    click. The arithmetic and the delay line are in double precision: at low cutoffs (the 20 Hz and
    100 Hz filters) the poles sit close to z = 1, where single-precision rounding in the recursion
    would be amplified by thousands.
*/
class BiquadSection final : public BiquadState
{
public:
    void reset() noexcept override
    {
        z1 = 0.0;
        z2 = 0.0;
    }

    /** Snaps a delay line that has decayed far below audibility to zero, so that silence ends in
        exact zeros instead of a long tail of denormal numbers. A delay line that a non-finite input
        has poisoned starts again from zero instead of putting out NaN for ever.
    */
    void endBlock() noexcept override
    {
        z1 = sanitised (z1);
        z2 = sanitised (z2);
    }

    /** Filters n samples in place with the given coefficients (a0 = 1). */
    void process (float* samples, uint64_t n, const BiquadCoefficients& c) noexcept
    {
        const double b0 = c.b0;
        const double b1 = c.b1;
        const double b2 = c.b2;
        const double a1 = c.a1;
        const double a2 = c.a2;
        double s1 = z1;
        double s2 = z2;

        for (uint64_t i = 0; i < n; ++i)
        {
            const double x = samples[i];
            const double y = b0 * x + s1;
            s1 = b1 * x - a1 * y + s2;
            s2 = b2 * x - a2 * y;
            samples[i] = static_cast<float> (y);
        }

        z1 = s1;
        z2 = s2;
    }

    /** Sets the delay line to where a constant input x leaves it with these coefficients, so the
        section continues as if it had long been fed x. Returns the steady output (x times the
        response at 0 Hz); a section whose response at 0 Hz is unbounded starts from zero instead.
    */
    double settle (double x, const BiquadCoefficients& c) noexcept
    {
        const double poles = 1.0 + static_cast<double> (c.a1) + static_cast<double> (c.a2);
        const double zeros = static_cast<double> (c.b0) + static_cast<double> (c.b1) + static_cast<double> (c.b2);
        const double y = x * zeros / poles;
        if (! std::isfinite (y))
        {
            reset();
            return 0.0;
        }

        z2 = c.b2 * x - c.a2 * y;
        z1 = c.b1 * x - c.a1 * y + z2;
        return y;
    }

    double z1 = 0.0;
    double z2 = 0.0;

private:
    static double sanitised (double z) noexcept
    {
        constexpr double negligible = 1.0e-20;
        constexpr double huge = 1.0e30;
        const double magnitude = std::fabs (z);
        return magnitude >= negligible && magnitude <= huge ? z : 0.0; // false for NaN too
    }
};
