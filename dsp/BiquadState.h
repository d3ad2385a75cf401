#pragma once

#include "dsp/BiquadCoefficients.h"
#include "dsp/VectorOps.h"

#include <cmath>
#include <cstdint>
#include <cstring>

/** The recursion of one section over four samples, written out for a run of samples that share a
    set of coefficients: each of the four outputs, and the delay line after them, as a weighted sum
    of the delay line before them and the four inputs. Only the delay line carries from one group
    of four to the next, so each group waits on one multiply and two adds instead of on four
    samples' steps; the outputs are computed side by side. The weights are in double, from the
    single-precision coefficients.
*/
struct BiquadLookAhead
{
    static constexpr uint64_t span = 4;
    static constexpr int sources = 2 + static_cast<int> (span); // z1, z2, then the inputs

    /** output[source][j]: weight of the source in output j. */
    double output[sources][span] = {};

    /** delayLine[source][k]: weight of the source in z1 (k = 0) and z2 (k = 1) after the group. */
    double delayLine[sources][2] = {};

    void calculate (const BiquadCoefficients& c) noexcept;

    /** Filters the whole groups of four in samples from … to, moving z1 and z2 on; returns where
        the groups end (the rest is fewer than four samples).
    */
    uint64_t run (float* samples, uint64_t from, uint64_t to, double& z1, double& z2) const noexcept;
};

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
        runPlain (samples, processSteadyInput (samples, n, c), n, c);
    }

    /** Filters n samples in place as `process` does, with the runs of samples that are not held
        still taken four at a time (BiquadLookAhead, calculated from c). It rounds differently
        from `process`, by a few units in the last place of double precision. A block of a held
        input that starts where a kept one started is played from memory (HeldBlocks).
    */
    void processLookAhead (float* samples, uint64_t n, const BiquadCoefficients& c,
                           const BiquadLookAhead& lookAhead) noexcept
    {
        if (! holdsSteadyInput (samples, n))
        {
            runPlain (samples, lookAhead.run (samples, 0, n, z1, z2), n, c);
            return;
        }

        if (replayHeldBlock (samples, n, c))
            return;

        const float input = samples[0];
        const double z1Before = z1;
        const double z2Before = z2;
        const uint64_t i = processHeldInput (samples, n, c);
        if (i == n)
            return;

        runPlain (samples, lookAhead.run (samples, i, n, z1, z2), n, c);
        rememberHeldBlock (input, z1Before, z2Before, samples, n, c);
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
        uint64_t i = processSteadyInput (samples, n, c);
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
        if (vec::holdsOneValue (samples, n))
        {
            first.process (samples, n, c);
            second.process (samples, n, c);
            return;
        }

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

    /** The held input and the coefficients that a kept run of the recursion is for. */
    struct HeldInputKey
    {
        float x = 0.0f;
        float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;

        bool matches (float input, const BiquadCoefficients& c) const noexcept
        {
            return sameBits (input, x) && sameBits (c.b0, b0) && sameBits (c.b1, b1) && sameBits (c.b2, b2) &&
                   sameBits (c.a1, a1) && sameBits (c.a2, a2);
        }

        void set (float input, const BiquadCoefficients& c) noexcept
        {
            x = input;
            b0 = c.b0;
            b1 = c.b1;
            b2 = c.b2;
            a1 = c.a1;
            a2 = c.a2;
        }
    };

    /** The cycle a constant input last settled into: the delay line before each of its steps (one
        more, which equals the first), the outputs, and the input and coefficients it is for.
        period 0: none.
    */
    struct Cycle
    {
        double s1[longestCycle + 1] = {};
        double s2[longestCycle + 1] = {};
        float y[longestCycle] = {};
        uint64_t period = 0;
        HeldInputKey key;
    };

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
        last bits. Steps the section exactly as `process` does, for at most `longestCycle` samples,
        until the delay line returns to where it started; from there on the outputs repeat with
        that period, and the rest of the block is copied from them. The cycle is kept, so that a
        later call with the same input and coefficients that finds the delay line on it plays it
        on without stepping: the recursion would give the same bits again. Returns how many
        samples are done, with the delay line where it is after them (all n when a cycle was
        found).
    */
    uint64_t processSteadyInput (float* samples, uint64_t n, const BiquadCoefficients& c) noexcept
    {
        return holdsSteadyInput (samples, n) ? processHeldInput (samples, n, c) : 0;
    }

    static bool holdsSteadyInput (const float* samples, uint64_t n) noexcept
    {
        return n >= 2 && vec::holdsOneValue (samples, n);
    }

    /** processSteadyInput for samples that hold one value (at least two of them). */
    uint64_t processHeldInput (float* samples, uint64_t n, const BiquadCoefficients& c) noexcept
    {
        const float input = samples[0];
        uint64_t phase = 0;
        if (! findOnCycle (input, c, phase))
        {
            cycle.period = 0;
            cycle.s1[0] = z1;
            cycle.s2[0] = z2;
            const double x = input;
            const uint64_t steps = n < longestCycle ? n : longestCycle;

            for (uint64_t i = 0; i < steps && cycle.period == 0; ++i)
            {
                const double y = c.b0 * x + cycle.s1[i];
                cycle.s1[i + 1] = c.b1 * x - c.a1 * y + cycle.s2[i];
                cycle.s2[i + 1] = c.b2 * x - c.a2 * y;
                cycle.y[i] = static_cast<float> (y);

                if (sameBits (cycle.s1[i + 1], cycle.s1[0]) && sameBits (cycle.s2[i + 1], cycle.s2[0]))
                    cycle.period = i + 1;
            }

            if (cycle.period == 0)
            {
                std::memcpy (samples, cycle.y, sizeof (float) * steps);
                z1 = cycle.s1[steps];
                z2 = cycle.s2[steps];
                return steps;
            }

            cycle.key.set (input, c);
        }

        // One period from the phase on, then doubling copies of whole periods.
        const uint64_t period = cycle.period;
        const uint64_t first = n < period ? n : period;
        const uint64_t toEnd = first < period - phase ? first : period - phase;
        std::memcpy (samples, cycle.y + phase, sizeof (float) * toEnd);
        std::memcpy (samples + toEnd, cycle.y, sizeof (float) * (first - toEnd));

        for (uint64_t done = period; done < n; done *= 2)
            std::memcpy (samples + done, samples, sizeof (float) * (done < n - done ? done : n - done));

        z1 = cycle.s1[(phase + n) % period];
        z2 = cycle.s2[(phase + n) % period];
        return n;
    }

    /** Whether the kept cycle is for this input and these coefficients and the delay line is on it;
        sets phase to the step it is at.
    */
    bool findOnCycle (float input, const BiquadCoefficients& c, uint64_t& phase) const noexcept
    {
        if (cycle.period == 0 || ! cycle.key.matches (input, c))
            return false;

        for (uint64_t j = 0; j < cycle.period; ++j)
        {
            if (sameBits (z1, cycle.s1[j]) && sameBits (z2, cycle.s2[j]))
            {
                phase = j;
                return true;
            }
        }
        return false;
    }

    static bool sameBits (float a, float b) noexcept { return std::memcmp (&a, &b, sizeof (a)) == 0; }

    static bool sameBits (double a, double b) noexcept { return std::memcmp (&a, &b, sizeof (a)) == 0; }

    static double sanitised (double z) noexcept
    {
        constexpr double negligible = 1.0e-20;
        constexpr double huge = 1.0e30;
        const double magnitude = std::fabs (z);
        return magnitude >= negligible && magnitude <= huge ? z : 0.0; // false for NaN too
    }

    /** Blocks of a held input that the look-ahead path filtered without finding a cycle, each
        put out one value throughout: the delay line before and after the block, and that value.
        A held input keeps the delay line of a slow section (the 100 Hz smoothers) wandering in its
        last bits from block to block, but along a short cycle of blocks; once each block of it is
        kept, a block that starts from a kept delay line with the same input, coefficients and
        length is played from memory, as the recursion would give the same bits again.
    */
    struct HeldBlock
    {
        double z1Before = 0.0, z2Before = 0.0, z1After = 0.0, z2After = 0.0;
        float output = 0.0f;
    };

    static constexpr size_t heldBlockCount = 32;

    struct HeldBlocks
    {
        HeldBlock blocks[heldBlockCount] = {};
        size_t count = 0;
        size_t next = 0;
        uint64_t n = 0;
        HeldInputKey key;
    };

    bool heldBlocksAreFor (float input, uint64_t n, const BiquadCoefficients& c) const noexcept
    {
        return heldBlocks.count > 0 && n == heldBlocks.n && heldBlocks.key.matches (input, c);
    }

    bool replayHeldBlock (float* samples, uint64_t n, const BiquadCoefficients& c) noexcept
    {
        if (! heldBlocksAreFor (samples[0], n, c))
            return false;

        for (size_t k = 0; k < heldBlocks.count; ++k)
        {
            const auto& block = heldBlocks.blocks[k];
            if (sameBits (z1, block.z1Before) && sameBits (z2, block.z2Before))
            {
                vec::set (block.output, samples, n);
                z1 = block.z1After;
                z2 = block.z2After;
                return true;
            }
        }
        return false;
    }

    void rememberHeldBlock (float input, double z1Before, double z2Before, const float* samples, uint64_t n,
                            const BiquadCoefficients& c) noexcept
    {
        if (! vec::holdsOneValue (samples, n))
            return;

        if (! heldBlocksAreFor (input, n, c))
        {
            heldBlocks.count = 0;
            heldBlocks.next = 0;
            heldBlocks.n = n;
            heldBlocks.key.set (input, c);
        }

        auto& block = heldBlocks.blocks[heldBlocks.next];
        block = { z1Before, z2Before, z1, z2, samples[0] };
        heldBlocks.next = (heldBlocks.next + 1) % heldBlockCount;
        heldBlocks.count = heldBlocks.count < heldBlockCount ? heldBlocks.count + 1 : heldBlockCount;
    }

    Cycle cycle;
    HeldBlocks heldBlocks;
};
