/*
 * Adapts KernelHost to the Renderer interface and owns the kernel the host drives, so one object
 * can be passed wherever a renderer is expected.
 */
#include "tools/render/KernelRenderer.h"

#include <utility>

namespace vantrel::render
{

// `kernel` is declared before `host`, so the pointer already holds the moved-in kernel when the
// host binds its reference to it. Swapping the two members would dereference an empty pointer.
KernelRenderer::KernelRenderer (std::unique_ptr<DSPKernel> kernelToRender)
    : kernel (std::move (kernelToRender))
    , host (*kernel)
{
}

bool KernelRenderer::setParameter (const std::string& parameterId, float value)
{
    return host.setParameter (parameterId, value);
}

void KernelRenderer::prepare (double sampleRate, int32_t numChannels, uint64_t maxBlockSize, double bpm, bool playing)
{
    // The tempo is stored first because the host's `prepare` pushes the stored transport into the
    // kernel.
    host.setTransport (bpm, playing);
    host.prepare (sampleRate, numChannels, maxBlockSize);
}

void KernelRenderer::processBlock (float* const* channels, uint64_t numSamples,
                                   const std::vector<TimedMidiMessage>& messages)
{
    host.processBlock (channels, numSamples, messages.data(), messages.size());
}

} // namespace vantrel::render
