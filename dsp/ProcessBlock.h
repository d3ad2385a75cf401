#pragma once

#include <cstdint>

/** The common frame of every DSP block.

    A block is constructed once (allocating all its scratch memory), prepared with the host's
    sample rate and the number of state lanes its owner needs, and then asked on the audio thread
    to fill or transform at most maxBlockSamples samples at a time. `prepare` may run again at any
    time outside `process`; `reset` clears signal state but keeps settings.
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

/** The largest number of samples any block accepts in one call; every scratch buffer holds this many. */
inline constexpr uint64_t maxBlockSamples = 4096;
