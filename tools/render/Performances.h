#pragma once

#include "tools/render/KernelHost.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::render
{

/** A MIDI message at an absolute sample position of a render. */
struct PerformanceEvent
{
    uint64_t position = 0;
    std::array<uint8_t, 3> bytes {};
    uint8_t numBytes = 0;
};

/** Fixed, deterministic performances for the real-playing benchmarks and the render check, each a
    pure function of the sample rate and length:
    - "arp": 16th notes at 120 BPM up and down a Cmaj7 chord over two octaves, each sounding for 75 %
      of its step, accented on the beat (the shared host tool's arp pattern);
    - "legato": a mono line whose notes overlap by 60 ms, under a pitch-bend sine (half the range,
      4 s period) and a mod-wheel triangle (8 s period), both moving every 5 ms;
    - "held": one C4 at velocity 100 for the whole render;
    - "dense": the same C4 under a pitch bend (a quarter of the range, 2 s period) and channel
      pressure (a 2 s triangle) that each move every millisecond.
    Events are sorted by position. Unknown names give no events.
*/
std::vector<PerformanceEvent> makePerformance (const std::string& name, double sampleRate, uint64_t totalSamples);

/** Hands out a sorted performance block by block, with positions inside each block. */
class PerformanceCursor
{
public:
    explicit PerformanceCursor (const std::vector<PerformanceEvent>& performance);

    /** The events of [start, start + numSamples), positioned from the block's start. */
    const std::vector<TimedMidiMessage>& eventsFor (uint64_t start, uint64_t numSamples);

    /** Back to the performance's first event. */
    void rewind() noexcept { next = 0; }

private:
    const std::vector<PerformanceEvent>& events;
    std::size_t next = 0;
    std::vector<TimedMidiMessage> block;
};

} // namespace vantrel::render
