#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace testsupport
{
/** A host's audio thread: calls `playBlock` with the block's number (0, 1, 2 ...), block after
    block, from construction until destruction. `playBlock` renders one block and paces itself.
    An owner whose `playBlock` uses its other members declares the thread after them, so that it
    starts once they exist and stops before they go.
*/
class BlockThread
{
public:
    explicit BlockThread (std::function<void (int block)> playBlock)
        : play (std::move (playBlock))
        , thread ([this] { run(); })
    {
    }

    ~BlockThread()
    {
        stop = true;
        thread.join();
    }

    BlockThread (const BlockThread&) = delete;
    BlockThread& operator= (const BlockThread&) = delete;

    /** The blocks played so far. */
    int blocks() const { return blockCount.load(); }

private:
    void run()
    {
        for (int block = 0; ! stop; ++block)
        {
            play (block);
            ++blockCount;
        }
    }

    const std::function<void (int)> play;
    std::atomic<bool> stop { false };
    std::atomic<int> blockCount { 0 };
    std::thread thread;
};
} // namespace testsupport
