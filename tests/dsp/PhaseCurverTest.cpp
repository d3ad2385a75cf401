#include "dsp/PhaseCurver.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
// Single precision; the upper piece subtracts terms as large as its slope (99 at a breakpoint of 0.99).
constexpr float phaseTolerance = 1.0e-5f;

struct Point
{
    float breakpoint;
    float phase;
    float expected;
};

// The phase 0 … c maps onto 0 … 1 − c, c … 1 onto 1 − c … 1; c is limited to 0.01 … 0.99.
constexpr std::array points {
    Point { 0.5f, 0.3f, 0.3f },        Point { 0.5f, 0.9f, 0.9f },     Point { 0.25f, 0.25f, 0.75f },
    Point { 0.25f, 0.5f, 0.8333333f }, Point { 0.25f, 1.0f, 1.0f },    Point { 0.25f, 0.0f, 0.0f },
    Point { 0.75f, 0.75f, 0.25f },     Point { 0.0f, 0.01f, 0.99f },   Point { -3.0f, 0.005f, 0.495f },
    Point { 1.0f, 0.99f, 0.01f },      Point { 1.0f, 0.995f, 0.505f },
};

float warpOne (float breakpoint, float phase, bool modulated)
{
    PhaseCurver curver;
    const std::array<float, 3> breakpoints { breakpoint, breakpoint, breakpoint };
    std::array<float, 3> samples { phase, phase, phase };

    PhaseCurverParameters params;
    params.breakpoint = modulated ? ControlValue { 0.0f, breakpoints.data(), true } : ControlValue { breakpoint };
    curver.process (samples.data(), samples.size(), params);
    return samples[0];
}
} // namespace

TEST (PhaseCurverTest, ConstantBreakpointMapsPoints)
{
    for (const auto& p : points)
    {
        SCOPED_TRACE (testing::Message() << "breakpoint " << p.breakpoint << ", phase " << p.phase);
        EXPECT_NEAR (warpOne (p.breakpoint, p.phase, false), p.expected, phaseTolerance);

        // A modulated breakpoint that holds still takes the same path.
        EXPECT_NEAR (warpOne (p.breakpoint, p.phase, true), p.expected, phaseTolerance);
    }
}

TEST (PhaseCurverTest, VaryingBreakpointFollowsEachSampleAndLeavesTheCallersBuffer)
{
    std::vector<float> breakpoints;
    std::vector<float> samples;

    for (const auto& p : points)
    {
        breakpoints.push_back (p.breakpoint);
        samples.push_back (p.phase);
    }

    const auto callersBreakpoints = breakpoints;
    PhaseCurver curver;
    PhaseCurverParameters params;
    params.breakpoint = { 0.0f, breakpoints.data(), true };
    curver.process (samples.data(), samples.size(), params);

    for (size_t i = 0; i < points.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_NEAR (samples[i], points[i].expected, phaseTolerance);
    }

    // Out-of-range breakpoints are limited in the curver's own memory, never in the caller's buffer.
    EXPECT_EQ (breakpoints, callersBreakpoints);
}

TEST (PhaseCurverTest, HalfBreakpointGivesThePhaseOfTheWarpFormula)
{
    // At a breakpoint of one half the curver leaves the phase alone; it must be what the warp's
    // pieces give, bit for bit, whether the breakpoint is a constant, a buffer that holds it, or a
    // varying buffer that passes through it.
    constexpr size_t n = 67;
    std::vector<float> phases (n);
    for (size_t i = 0; i < n; ++i)
        phases[i] = static_cast<float> (i) / static_cast<float> (n - 1) * 0.999f;
    phases[1] = 0.5f;
    phases[2] = 0.50000006f;

    const std::vector<float> held (n, 0.5f);
    std::vector<float> varying (n, 0.5f);
    varying[n - 1] = 0.3f;

    const auto warped = [] (float x, float c)
    {
        const float lower = x * ((1.0f - c) / c);
        const float upperSlope = c / (1.0f - c);
        return x <= c ? lower : x * upperSlope + (1.0f - upperSlope);
    };

    struct Case
    {
        const char* name;
        ControlValue breakpoint;
    };
    const std::array cases { Case { "constant", ControlValue { 0.5f } },
                             Case { "held buffer", ControlValue { 0.0f, held.data(), true } },
                             Case { "varying buffer", ControlValue { 0.0f, varying.data(), true } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto samples = phases;
        PhaseCurver curver;
        curver.process (samples.data(), n, PhaseCurverParameters { c.breakpoint });

        for (size_t i = 0; i < n; ++i)
            EXPECT_EQ (samples[i], warped (phases[i], c.breakpoint.at (i))) << "sample " << i;
    }
}
