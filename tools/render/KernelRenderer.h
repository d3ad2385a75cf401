#pragma once

#include "tools/render/KernelHost.h"
#include "tools/render/Renderer.h"

#include <memory>

namespace vantrel::render
{

/** Renders through the instrument's DSP kernel alone, driven as the processor drives it. */
class KernelRenderer : public Renderer
{
public:
    explicit KernelRenderer (std::unique_ptr<DSPKernel> kernelToRender);

    bool setParameter (const std::string& parameterId, float value) override;
    void prepare (double sampleRate, int32_t numChannels, uint64_t maxBlockSize, double bpm, bool playing) override;
    void processBlock (float* const* channels, uint64_t numSamples,
                       const std::vector<TimedMidiMessage>& messages) override;

private:
    std::unique_ptr<DSPKernel> kernel;
    KernelHost host;
};

} // namespace vantrel::render
