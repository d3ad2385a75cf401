#pragma once

#include <cstddef>
#include <cstdint>

/** Where in a host block a MIDI event takes effect, for whoever splits host blocks for the kernel
    (the plug-in processor, the offline renderer's kernel host). The kernel takes each span's
    events before it renders the span, so a block is split where its events take effect:

    - a note-on or note-off at its own sample;
    - every other event (pitch bend, controllers and the sustain pedal, pressure, the MPE
      channels' controls, anything else) on the last line of a grid of `controlGridSamples` at or
      before it, counted in samples played since preparing: at most that many samples early,
      however the host cuts its blocks, and however dense the stream, never more than one span per
      grid step. A pedal or a bend then meets the same notes whatever the block size, and renders
      of one phrase agree at every block size the grid divides;
    - never before the span under way, so that events keep their order.
*/
namespace MidiEventTiming
{
inline constexpr uint64_t controlGridSamples = 32;

/** Whether the message (status byte first) is a note-on or a note-off, velocity 0 included. */
inline bool isNoteEvent (const uint8_t* bytes, std::size_t numBytes) noexcept
{
    if (bytes == nullptr || numBytes == 0)
        return false;

    const auto kind = bytes[0] & 0xF0;
    return kind == 0x80 || kind == 0x90;
}

/** The sample of the block at which an event at `position` (already inside the block) takes effect;
    `spanStart` is where the span under way starts, `blockStart` the samples played before the block.
*/
inline uint64_t takesEffectAt (const uint8_t* bytes, std::size_t numBytes, uint64_t position, uint64_t spanStart,
                               uint64_t blockStart) noexcept
{
    auto at = position;
    if (! isNoteEvent (bytes, numBytes))
    {
        const auto played = blockStart + position;
        const auto line = played - played % controlGridSamples;
        at = line > blockStart ? line - blockStart : 0;
    }

    return at > spanStart ? at : spanStart;
}
} // namespace MidiEventTiming
