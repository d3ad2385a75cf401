/*
 * Wraps a freshly made OrlanDSPKernel in the render tool's KernelHost so tests can feed it timed
 * MIDI and parameter changes and keep every sample it renders. The kernel is declared before host,
 * so it is built first and host can hold it from construction. Each render call appends one host
 * block to left and right, so the vectors grow with every call.
 */
#pragma once

#include "engine/OrlanDSPKernel.h"
#include "engine/OrlanParameterList.h"
#include "support/ParameterLookup.h"
#include "tools/render/KernelHost.h"

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantrel::test
{

/** An instrument kernel driven as the processor drives it, keeping everything it rendered:

        KernelTestHost host (48000.0);
        host.render (512, { KernelTestHost::noteOn (60, 100, 0) });
        EXPECT_EQ (host.left, host.right);
*/
class KernelTestHost
{
public:
    using Message = render::TimedMidiMessage;

    // Prepares the host right away, so tests can render and set parameters without any further
    // setup call.
    explicit KernelTestHost (double sampleRate = 48000.0, int32_t numChannels = 2)
        : kernel (std::make_unique<OrlanDSPKernel>())
        , host (*kernel)
    {
        host.prepare (sampleRate, numChannels);
    }

    static Message message (uint8_t status, uint8_t data1, uint8_t data2, uint64_t position)
    {
        Message m;
        m.bytes = { status, data1, data2 };
        // Channel pressure (0xD0 to 0xDF) carries one data byte, so its length is 2. Every other
        // status is counted as 3 bytes: 0x93 gives 3, 0xD3 gives 2.
        m.numBytes = (status & 0xF0) == 0xD0 ? 2 : 3;
        m.position = position;
        return m;
    }

    static Message noteOn (uint8_t note, uint8_t velocity, uint64_t position)
    {
        return message (0x90, note, velocity, position);
    }

    static Message noteOff (uint8_t note, uint64_t position) { return message (0x80, note, 0, position); }

    /** One host block of numSamples, appended to `left` and `right`. */
    void render (uint64_t numSamples, const std::vector<Message>& messages = {})
    {
        // Output is appended after what earlier calls rendered. The pointers are taken only after
        // both resizes, because a resize can move the buffers.
        const auto start = left.size();
        left.resize (start + numSamples);
        right.resize (start + numSamples);
        std::array<float*, 2> channels { left.data() + start, right.data() + start };
        // An empty message list passes a count of zero along with whatever data() returns for an
        // empty vector.
        host.processBlock (channels.data(), numSamples, messages.data(), messages.size());
    }

    /** Renders numSamples in host blocks of blockSize without MIDI. */
    void renderBlocks (uint64_t numSamples, uint64_t blockSize)
    {
        // The last block is shortened to what remains: 1000 samples in blocks of 256 give 256,
        // 256, 256 and 232.
        for (uint64_t done = 0; done < numSamples; done += blockSize)
            render (std::min (blockSize, numSamples - done));
    }

    void set (const std::string& parameterId, float value)
    {
        // Throws when the host reports no such parameter, so a misspelt id fails the test instead
        // of being silently ignored.
        if (! host.setParameter (parameterId, value))
            throw std::invalid_argument ("no host parameter " + parameterId);
    }

    // Looks the string id up in the kernel's parameter list and returns its numeric id, which
    // feedback() accepts.
    int idOf (const std::string& parameterId) const { return parameterNamed (*kernel->parameterList, parameterId).id; }

    // Reads the first element of that parameter's feedback slot. at() throws std::out_of_range for
    // an id with no slot.
    float feedback (int id) const { return kernel->feedbackValues.at (static_cast<size_t> (id))[0].load(); }

    std::unique_ptr<OrlanDSPKernel> kernel;
    render::KernelHost host;
    std::vector<float> left, right;
};

} // namespace vantrel::test
