#pragma once

#include "engine/ValueRamp.h"

#include <atomic>
#include <memory>

/** How one parameter's value reaches the engine: through a per-sample `ValueRamp` for continuous
    parameters, or as a plain `value` for immediate ones. A discrete smoother rounds its targets to
    whole numbers. Both are written only through the kernel (see `DSPKernel`).
*/
class ParameterSmoother
{
public:
    ParameterSmoother (bool ramped, bool isDiscrete)
        : ramp (ramped ? std::make_unique<ValueRamp> (0.0f) : nullptr)
        , discrete (isDiscrete)
    {
    }

    ParameterSmoother (const ParameterSmoother&) = delete;
    ParameterSmoother& operator= (const ParameterSmoother&) = delete;

    /** Null for an immediate parameter. */
    std::unique_ptr<ValueRamp> ramp;

    /** The setting of a parameter without a ramp, in engine units (user units × dspScale). Written by
        the audio thread (see `DSPKernel`); atomic so that other threads may read it back.
    */
    std::atomic<float> value { 0.0f };

    bool discrete;
};
