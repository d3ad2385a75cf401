#pragma once

#include "dsp/BiquadCoefficients.h"
#include "dsp/BiquadFourSampleRecursion.h"
#include "dsp/VectorOps.h"

#include <cmath>
#include <cstdint>
#include <cstring>

/** The running state of one second-order section (of a BiquadFilter, or a ControlLowPass lane). */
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
    void process (float* samples, uint64_t n, const BiquadCoefficients& c) noexcept { runPlain (samples, 0, n, c); }

    /** Filters n samples in place as `process` does, but four samples at a time (fourSamples,
        calculated from c) after the steps `runHeldInputStart` takes. It rounds differently from
        `process`, by a few units in the last place of double precision.
    */
    void processLookAhead (float* samples, uint64_t n, const BiquadCoefficients& c,
                           const QuorinDSP::BiquadFourSampleRecursion& fourSamples) noexcept
    {
        const uint64_t i = fourSamples.run (samples, runHeldInputStart (samples, n, c), n, z1, z2);
        if (i < n)
            runPlain (samples, i, n, c);
    }

    /** Filters n samples in place as `process` does, but with the recursion regrouped so that two
        outputs at a time wait on only one multiply and one add: from the third sample on, each
        pair comes from the two outputs before it and the inputs (the direct form), and the delay
        line is rebuilt from the last two at the end. It rounds differently from `process`, by a
        few units in the last place of double precision, which the float output mostly hides: for
        audio the filter puts out, never for a control whose errors add up.
    */
    void processShortChain (float* samples, uint64_t n, const BiquadCoefficients& c) noexcept
    {
        uint64_t i = runHeldInputStart (samples, n, c);
        if (n - i < 4)
        {
            runPlain (samples, i, n, c);
            return;
        }

        const double b0 = c.b0;
        const double b1 = c.b1;
        const double b2 = c.b2;
        const double a1 = c.a1;
        const double a2 = c.a2;

        // Two plain steps give the history of inputs (x) and outputs (y) that the direct form needs.
        double x2 = samples[i];
        double y2 = b0 * x2 + z1;
        const double s1 = b1 * x2 - a1 * y2 + z2;
        samples[i] = static_cast<float> (y2);

        double x1 = samples[i + 1];
        double y1 = b0 * x1 + s1;
        samples[i + 1] = static_cast<float> (y1);

        // y[k] = f[k] − a1 y[k−1] − a2 y[k−2] with f[k] = b0 x[k] + b1 x[k−1] + b2 x[k−2]; the
        // second of a pair, with y[k] put in, needs only y[k−1] and y[k−2] as well.
        const double a1a1a2 = a1 * a1 - a2;
        const double a1a2 = a1 * a2;
        for (i += 2; i + 1 < n; i += 2)
        {
            const double xa = samples[i];
            const double xb = samples[i + 1];
            const double fa = b0 * xa + b1 * x1 + b2 * x2;
            const double fb = b0 * xb + b1 * xa + b2 * x1;
            const double ya = (fa - a2 * y2) - a1 * y1;
            const double yb = ((fb - a1 * fa) + a1a2 * y2) + a1a1a2 * y1;
            samples[i] = static_cast<float> (ya);
            samples[i + 1] = static_cast<float> (yb);
            x2 = xa;
            x1 = xb;
            y2 = ya;
            y1 = yb;
        }

        if (i < n)
        {
            const double x = samples[i];
            const double y = ((b0 * x + b1 * x1 + b2 * x2) - a2 * y2) - a1 * y1;
            samples[i] = static_cast<float> (y);
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
        }

        // Back to the delay line: what the last two samples leave in it.
        z2 = b2 * x1 - a2 * y1;
        z1 = b1 * x1 - a1 * y1 + (b2 * x2 - a2 * y2);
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

    /** Filters n samples through `first` and then `second`, with each section's arithmetic exactly
        as in `process`; the two recursions run side by side, so that neither waits on its own
        previous sample alone.
    */
    static void processCascade (BiquadSection& first, BiquadSection& second, float* samples, uint64_t n,
                                const BiquadCoefficients& c) noexcept
    {
        const double b0 = c.b0;
        const double b1 = c.b1;
        const double b2 = c.b2;
        const double a1 = c.a1;
        const double a2 = c.a2;
        double s1 = first.z1;
        double s2 = first.z2;
        double t1 = second.z1;
        double t2 = second.z2;

        for (uint64_t i = 0; i < n; ++i)
        {
            const double x = samples[i];
            const double y = b0 * x + s1;
            s1 = b1 * x - a1 * y + s2;
            s2 = b2 * x - a2 * y;

            const double u = static_cast<float> (y);
            const double v = b0 * u + t1;
            t1 = b1 * u - a1 * v + t2;
            t2 = b2 * u - a2 * v;
            samples[i] = static_cast<float> (v);
        }

        first.z1 = s1;
        first.z2 = s2;
        second.z1 = t1;
        second.z2 = t2;
    }

    double z1 = 0.0;
    double z2 = 0.0;

private:
    static constexpr uint64_t longestCycle = 64;

    /** The plain recursion over samples from … to, with the delay line in registers. */
    void runPlain (float* samples, uint64_t from, uint64_t to, const BiquadCoefficients& c) noexcept
    {
        const double b0 = c.b0;
        const double b1 = c.b1;
        const double b2 = c.b2;
        const double a1 = c.a1;
        const double a2 = c.a2;
        double s1 = z1;
        double s2 = z2;

        for (uint64_t i = from; i < to; ++i)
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

    /** With a constant input (a held control, or silence) the delay line of a settled section
        comes back to the same bits after a few samples: at once, or after a short cycle in its
        last bits, and from there on the plain recursion repeats itself. For a held input (at
        least two samples) this takes the plain recursion's steps, at most `longestCycle` of them,
        until the delay line is back where it started, and then the plain recursion for the whole
        block; a faster grouping takes over only from where no cycle was found. Returns how many
        samples are done.
    */
    uint64_t runHeldInputStart (float* samples, uint64_t n, const BiquadCoefficients& c) noexcept
    {
        // A moving input mostly shows it at its ends, which are compared here before the scan is
        // called (for audio, nearly every block).
        if (n < 2 || std::memcmp (samples, samples + n - 1, sizeof (float)) != 0 || ! vec::holdsOneValue (samples, n))
            return 0;

        const double x = samples[0];
        const double start1 = z1;
        const double start2 = z2;
        double s1 = z1;
        double s2 = z2;
        const uint64_t steps = n < longestCycle ? n : longestCycle;

        for (uint64_t i = 0; i < steps; ++i)
        {
            const double y = c.b0 * x + s1;
            const double next1 = c.b1 * x - c.a1 * y + s2;
            s2 = c.b2 * x - c.a2 * y;
            s1 = next1;
            samples[i] = static_cast<float> (y);

            if (sameBits (s1, start1) && sameBits (s2, start2))
            {
                z1 = s1;
                z2 = s2;
                runPlain (samples, i + 1, n, c);
                return n;
            }
        }

        z1 = s1;
        z2 = s2;
        return steps;
    }

    static bool sameBits (double a, double b) noexcept { return std::memcmp (&a, &b, sizeof (a)) == 0; }

    static double sanitised (double z) noexcept
    {
        constexpr double negligible = 1.0e-20;
        constexpr double huge = 1.0e30;
        const double magnitude = std::fabs (z);
        return magnitude >= negligible && magnitude <= huge ? z : 0.0; // false for NaN too
    }
};
