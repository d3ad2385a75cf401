#pragma once

#include "tools/render/KernelHost.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::render
{

/** One way of rendering the instrument offline: the engine alone (`KernelRenderer`) or the whole
    plug-in processor. The renderer is given its host parameters, then prepared, then asked for
    successive host blocks with the MIDI that falls into each.
*/
class Renderer
{
public:
    virtual ~Renderer() = default;

    /** Sets a host parameter by its ID before preparation; false when no parameter has the ID. */
    virtual bool setParameter (const std::string& parameterId, float value) = 0;

    virtual void prepare (double sampleRate, int32_t numChannels, uint64_t maxBlockSize, double bpm, bool playing) = 0;

    /** Renders numSamples into channels[0 ... numChannels − 1] with the block's messages in
        position order.
    */
    virtual void processBlock (float* const* channels, uint64_t numSamples,
                               const std::vector<TimedMidiMessage>& messages) = 0;
};

} // namespace vantrel::render
