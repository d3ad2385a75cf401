#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

/** A bounded, lock-free queue of short MIDI messages from one producer thread to one consumer.

    The on-screen keyboard and wheels (message thread) push; the kernel pops at the start of its
    next block on the audio thread, so every change of held notes and controllers happens on the
    audio thread. Exactly one thread may push and one other thread may pop. Neither side blocks
    or allocates; when the queue is full, `push` refuses the message.
*/
class MidiMessageFifo
{
public:
    /** Slots in the ring; a power of two. */
    static constexpr std::size_t capacity = 1024;
    static constexpr std::size_t maxMessageBytes = 3;

    struct Message
    {
        std::array<uint8_t, maxMessageBytes> bytes {};
        std::size_t numBytes = 0;
        int64_t timestamp = 0;
    };

    /** Producer side. Refuses empty messages, messages longer than maxMessageBytes and pushes
        into a full queue; returns whether the message was queued.
    */
    bool push (const uint8_t* bytes, std::size_t numBytes, int64_t timestamp) noexcept
    {
        if (bytes == nullptr || numBytes == 0 || numBytes > maxMessageBytes)
            return false;

        const auto write = writeIndex.load (std::memory_order_relaxed);

        if (write - readIndex.load (std::memory_order_acquire) == capacity)
            return false;

        auto& slot = slots[write & (capacity - 1)];
        slot.bytes = {};

        for (std::size_t i = 0; i < numBytes; ++i)
            slot.bytes[i] = bytes[i];

        slot.numBytes = numBytes;
        slot.timestamp = timestamp;
        writeIndex.store (write + 1, std::memory_order_release);
        return true;
    }

    /** Consumer side: takes the oldest message, or returns false when the queue is empty. */
    bool pop (Message& message) noexcept
    {
        const auto read = readIndex.load (std::memory_order_relaxed);

        if (read == writeIndex.load (std::memory_order_acquire))
            return false;

        message = slots[read & (capacity - 1)];
        readIndex.store (read + 1, std::memory_order_release);
        return true;
    }

private:
    static_assert ((capacity & (capacity - 1)) == 0, "the ring index wraps by masking");

    std::array<Message, capacity> slots {};
    std::atomic<std::size_t> writeIndex { 0 };
    std::atomic<std::size_t> readIndex { 0 };
};
