#pragma once

#include <cstdint>

/** The largest number of samples any block accepts in one call; every scratch buffer holds this many. */
inline constexpr uint64_t maxBlockSamples = 4096;

/** The common frame of every DSP block.

    A block is constructed once (allocating all its scratch memory), prepared with the host's
    sample rate and the number of state lanes its owner needs, and then asked on the audio thread
    to fill or transform at most maxBlockSamples samples at a time. `prepare` may run again at any
    time outside `process`; `reset` clears signal state but keeps settings. A block that owns other
    blocks forwards both calls to them.
*/
class ProcessBlock
{
public:
    ProcessBlock() = default;
    virtual ~ProcessBlock();

    ProcessBlock (const ProcessBlock&) = delete;
    ProcessBlock& operator= (const ProcessBlock&) = delete;

    virtual void prepare (int32_t newNumChannels, double newSampleRate)
    {
        numChannels = newNumChannels;
        sampleRate = newSampleRate;
    }

    virtual void reset() {}

    double sampleRate = 44100.0;
    int32_t numChannels = 2;

    /** The sub-block length at which a block may re-read its controls; `prepare` leaves it alone. */
    uint64_t blockSize = 64;
};

/** A block with per-lane running state (phase, filter delay lines, meter window).

    `process` works in place on numSamples (1 ... maxBlockSamples) samples: a generator overwrites
    them, a processor transforms them. `channel` selects the state lane; the caller keeps it below
    the lane count it prepared. A lane is not necessarily an audio channel (a voice gives each
    unison copy of an oscillator its own lane).
*/
template <typename Params>
class MultiChannelProcessBlock : public ProcessBlock
{
public:
    virtual void process (float* samples, uint64_t numSamples, uint64_t channel, const Params& params) noexcept = 0;
};

/** A block without per-lane state; `process` works in place on numSamples samples. */
template <typename Params>
class MonoProcessBlock : public ProcessBlock
{
public:
    virtual void process (float* samples, uint64_t numSamples, const Params& params) noexcept = 0;
};
