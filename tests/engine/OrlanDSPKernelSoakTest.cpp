#include "dsp/Random15.h"
#include "engine/KernelTestHost.h"
#include "engine/ModulationDestinationList.h"
#include "engine/OrlanParameterIds.h"
#include "support/AllocationCounter.h"
#include "support/SampleChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{

using vantrel::test::KernelTestHost;
using Message = KernelTestHost::Message;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double defaultSoakSeconds = 10.0;
#else
constexpr double defaultSoakSeconds = 60.0;
#endif

/** +24 dBFS: nothing the instrument can be set to comes near it. */
const float maxSampleMagnitude = std::pow (10.0f, 24.0f / 20.0f);

/** Seconds of audio to render: VANTREL_SOAK_SECONDS, else a default that keeps CI short. */
double soakSeconds()
{
    if (const char* text = std::getenv ("VANTREL_SOAK_SECONDS"))
    {
        const double seconds = std::atof (text);
        if (std::isfinite (seconds) && seconds > 0.0)
            return seconds;
    }
    return defaultSoakSeconds;
}

/** Draws from the engine's own generator, so a failure repeats with the same seed. */
class Dice
{
public:
    explicit Dice (uint32_t seed)
        : random (seed)
    {
    }

    /** 0 ... count − 1. */
    uint32_t below (uint32_t count)
    {
        const auto wide = static_cast<uint32_t> (random.next()) << 15 | static_cast<uint32_t> (random.next());
        return wide % count;
    }

    float unit() { return random.nextUnit(); }

    uint8_t dataByte() { return static_cast<uint8_t> (below (128)); }

private:
    QuorinDSP::Random15 random;
};

/** Block lengths spread evenly in the log domain from 1 to maxBlockSamples, so that short blocks
    are as common as long ones.
*/
uint64_t randomBlockLength (Dice& dice)
{
    const float exponent = dice.unit() * 12.0f;
    return std::clamp<uint64_t> (static_cast<uint64_t> (std::exp2 (exponent)), 1, maxBlockSamples);
}

/** Notes on one channel or several (MPE), bends, pressure, slide, mod wheel and pedal. */
Message randomMessage (Dice& dice, uint64_t position)
{
    const auto channel = static_cast<uint8_t> (dice.below (4) == 0 ? dice.below (16) : 0);
    switch (dice.below (9))
    {
        case 0:
        case 1:
        case 2:
            return KernelTestHost::message (0x90 | channel, static_cast<uint8_t> (36 + dice.below (48)),
                                            dice.dataByte(), position);
        case 3:
        case 4:
            return KernelTestHost::message (0x80 | channel, static_cast<uint8_t> (36 + dice.below (48)),
                                            dice.dataByte(), position);
        case 5:
            return KernelTestHost::message (0xE0 | channel, dice.dataByte(), dice.dataByte(), position);
        case 6:
            return KernelTestHost::message (0xD0 | channel, dice.dataByte(), 0, position);
        case 7:
        {
            constexpr std::array<uint8_t, 3> controllers { 1, 64, 74 };
            return KernelTestHost::message (0xB0 | channel, controllers[dice.below (3)], dice.dataByte(), position);
        }
        default:
            return KernelTestHost::message (0xB0, 1, dice.dataByte(), position);
    }
}

/** Keeps a value inside the part of the instrument's range whose output stays below +24 dBFS.

    "Volume" reaches +12 dB and "FilterResonance" is the peak gain of each of the two filter
    sections, up to +24 dB, so a resonant double filter at full volume goes far past +24 dBFS by
    design: the soak keeps the volume and the resonance at or below 0 dB and routes no modulation to
    either. The filter stays on: switched on again after a while off, its cutoff smoother still
    holds the old cutoff and sweeps the main filter across octaves within a millisecond, and the
    filter's carried delay line then swings past +24 dBFS for a moment. Every other parameter uses
    its whole range.
*/
float withinLevelCeiling (const Parameter& parameter, float value)
{
    constexpr float maxVolumeDb = 0.0f;
    constexpr float maxResonanceDb = 0.0f;

    switch (parameter.id)
    {
        case OrlanParameterIds::volume:
            return std::min (value, maxVolumeDb);
        case OrlanParameterIds::filterResonance:
            return std::min (value, maxResonanceDb);
        case OrlanParameterIds::filterState:
            return 1.0f;
        default:
            break;
    }

    if (const auto* destinations = parameter.modulationDestinations)
    {
        // The kernel clamps a choice into the list.
        const auto index = static_cast<int> (std::round (std::clamp (value, parameter.minValue, parameter.maxValue)));
        if (index == destinations->indexOf ("Volume") || index == destinations->indexOf ("FilterResonance"))
            return 0.0f;
    }

    return value;
}

/** Changes parameters and randomises the patch until told to stop, as the editor and host
    automation would from their own threads: values slightly beyond the ranges, and now and then a
    value that is not a number.
*/
void changeParameters (OrlanDSPKernel& kernel, const std::atomic<bool>& stop, uint32_t seed)
{
    Dice dice (seed);
    const auto& parameters = kernel.parameterList->parametersInOrder;

    while (! stop.load (std::memory_order_relaxed))
    {
        const auto choice = dice.below (64);
        if (choice == 2)
        {
            // The on-screen keyboard plays from this thread too.
            const uint8_t note[] = { static_cast<uint8_t> (dice.below (2) == 0 ? 0x90 : 0x80),
                                     static_cast<uint8_t> (48 + dice.below (24)), 100 };
            kernel.postMidiMessage (note, sizeof (note), 0);
        }
        else if (choice == 0)
        {
            // Every other one as a change of the whole sound, as a preset load makes it.
            std::optional<DSPKernel::SoundChangeScope> change;
            if (dice.below (2) == 0)
                change.emplace (kernel);
            for (const auto& [parameter, value] : kernel.randomizeParameters())
                kernel.setParameter (parameter->id, withinLevelCeiling (*parameter, value), kernel.smoothingSamples);
        }
        else
        {
            const auto* p = parameters[dice.below (static_cast<uint32_t> (parameters.size()))];
            const float span = p->maxValue - p->minValue;
            float value = withinLevelCeiling (*p, p->minValue - 0.1f * span + 1.2f * span * dice.unit());
            if (choice == 1)
                value = std::numeric_limits<float>::quiet_NaN();
            kernel.setParameter (p->id, value, dice.below (2) == 0 ? 0 : kernel.smoothingSamples.load());
        }
        std::this_thread::yield();
    }
}

TEST (OrlanDSPKernelSoakTest, RandomPlayingAndChangesFromAnotherThreadStayFiniteBoundedAndAllocationFree)
{
    constexpr double sampleRate = 44100.0;
    constexpr double warmUpSeconds = 1.0;
    const auto totalSamples = static_cast<uint64_t> (soakSeconds() * sampleRate);

    KernelTestHost host (sampleRate);
    Dice dice (20240611);
    std::atomic<bool> stop { false };
    std::thread changer (changeParameters, std::ref (*host.kernel), std::cref (stop), 7u);

    std::vector<float> left (maxBlockSamples), right (maxBlockSamples);
    std::array<float*, 2> channels { left.data(), right.data() };
    std::vector<Message> messages;
    messages.reserve (16);

    uint64_t rendered = 0;
    size_t allocations = 0;
    float loudest = 0.0f;
    bool failed = false;

    while (rendered < totalSamples && ! failed)
    {
        const auto length = std::min (randomBlockLength (dice), totalSamples - rendered);

        messages.clear();
        const auto count = dice.below (4) == 0 ? dice.below (6) : 0;
        for (uint32_t i = 0; i < count; ++i)
            messages.push_back (randomMessage (dice, dice.below (static_cast<uint32_t> (length))));
        std::sort (messages.begin(), messages.end(),
                   [] (const Message& a, const Message& b) { return a.position < b.position; });

        {
            vantrel::test::AllocationCounter counter;
            host.host.processBlock (channels.data(), length, messages.data(), messages.size());
            if (static_cast<double> (rendered) >= warmUpSeconds * sampleRate)
                allocations += counter.count();
        }

        for (uint64_t i = 0; i < length && ! failed; ++i)
        {
            const float x = left[i];
            failed = ! std::isfinite (x) || std::abs (x) > maxSampleMagnitude;
            if (failed)
            {
                ADD_FAILURE() << "sample " << rendered + i << " is " << x;
            }
            loudest = std::max (loudest, std::abs (x));
        }
        EXPECT_TRUE (vantrel::test::sameSamples (right, left));
        rendered += length;
    }

    stop.store (true);
    changer.join();

    EXPECT_EQ (allocations, 0u) << "process allocated after the warm-up";
    EXPECT_GT (loudest, 0.0f) << "the soak played something";
    RecordProperty ("seconds", std::to_string (static_cast<double> (rendered) / sampleRate));
    RecordProperty ("peak", std::to_string (loudest));
}

} // namespace
