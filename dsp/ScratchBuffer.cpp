#include "dsp/ScratchBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
/** Buffers of maxBlockSamples floats carved from large anonymous mappings. The system hands such
    memory out as zero pages that take no room until they are written, so a buffer costs only the
    pages its blocks write into (one for 256-sample host blocks) and one that is never used costs
    nothing. A freed buffer's pages go back to the system and read as zeros again when it is reused.
    Construction and destruction only, never the audio thread.
*/
class ZeroPageSlots
{
public:
    float* take()
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (! freeSlots.empty())
        {
            auto* slot = freeSlots.back();
            freeSlots.pop_back();
            return slot;
        }

        if (left == 0)
        {
            void* mapping = mmap (nullptr, slotBytes * slotsPerMapping, PROT_READ | PROT_WRITE,
                                  MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (mapping == MAP_FAILED)
                throw std::bad_alloc();

            next = static_cast<char*> (mapping);
            left = slotsPerMapping;
        }

        auto* slot = reinterpret_cast<float*> (next);
        next += slotBytes;
        --left;
        return slot;
    }

    void give (float* slot)
    {
        // Zeros again at its next use, and no memory meanwhile.
        madvise (slot, slotBytes, MADV_DONTNEED);
        const std::lock_guard<std::mutex> guard (lock);
        freeSlots.push_back (slot);
    }

private:
    static constexpr size_t slotBytes = maxBlockSamples * sizeof (float);
    static constexpr size_t slotsPerMapping = 256;

    std::mutex lock;
    std::vector<float*> freeSlots;
    char* next = nullptr;
    size_t left = 0;
};

#if defined(__SANITIZE_ADDRESS__)
#define VANTREL_SCRATCH_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTREL_SCRATCH_FROM_HEAP 1
#endif
#endif

// Under AddressSanitizer each buffer comes from the heap, where a read or write past its end is caught.
#if defined(VANTREL_SCRATCH_FROM_HEAP)
float* takeSlot() { return new float[maxBlockSamples](); }

void giveSlot (float* slot) { delete[] slot; }
#else
ZeroPageSlots& slots()
{
    // Never destroyed: buffers of static objects may be freed after it would have been.
    static auto* instance = new ZeroPageSlots();
    return *instance;
}

float* takeSlot() { return slots().take(); }

void giveSlot (float* slot) { slots().give (slot); }
#endif
/** Which owner claimed each live buffer, by the buffer's memory. Kept apart from the buffers, so
    that a buffer moved, or outliving its owner, needs no word from it. Construction, destruction
    and preparing only, never the audio thread.
*/
class Claims
{
public:
    void add (float* slot, const void* owner)
    {
        const std::lock_guard<std::mutex> guard (lock);
        owners[slot] = owner;
    }

    void remove (float* slot) noexcept
    {
        const std::lock_guard<std::mutex> guard (lock);
        owners.erase (slot);
    }

    /** Calls touch (slot) for every live buffer of owner, under the lock. */
    template <typename Touch>
    size_t forEachOf (const void* owner, Touch&& touch)
    {
        const std::lock_guard<std::mutex> guard (lock);
        size_t count = 0;
        for (const auto& [slot, claimedBy] : owners)
        {
            if (claimedBy == owner)
            {
                touch (slot);
                ++count;
            }
        }
        return count;
    }

private:
    std::mutex lock;
    std::unordered_map<float*, const void*> owners;
};

Claims& claims()
{
    // Never destroyed, as the slots are not.
    static auto* instance = new Claims();
    return *instance;
}

/** The owner that buffers created on this thread now belong to; null for none. */
thread_local const void* claimingOwner = nullptr;

/** Makes `bytes` bytes from `start` resident as a write would, without changing them: each page
    read and written back, since the first write is what gives a zero page its room. (Asking the
    system to fill the page tables instead, MADV_POPULATE_WRITE, left the first write of each page
    still costing 8 us on a virtual machine, against 0.02 us after this.)
*/
void makeBytesResident (float* start, size_t bytes) noexcept
{
    static const auto pageBytes = static_cast<size_t> (std::max (sysconf (_SC_PAGESIZE), 1L));
    auto* memory = reinterpret_cast<volatile unsigned char*> (start);
    for (size_t offset = 0; offset < bytes; offset += pageBytes)
        memory[offset] = memory[offset];
    memory[bytes - 1] = memory[bytes - 1];
}
} // namespace

ScratchBuffer::ScratchBuffer()
    : data (takeSlot())
{
    if (claimingOwner == nullptr)
        return;

    try
    {
        claims().add (data, claimingOwner);
    }
    catch (...)
    {
        giveSlot (std::exchange (data, nullptr));
        throw;
    }
}

ScratchBuffer::~ScratchBuffer() { give(); }

void ScratchBuffer::give() noexcept
{
    if (data == nullptr)
        return;

    claims().remove (data);
    giveSlot (data);
    data = nullptr;
}

ScratchBuffer::ScratchBuffer (ScratchBuffer&& other) noexcept
    : data (std::exchange (other.data, nullptr))
    , capacity (std::exchange (other.capacity, 0))
{
}

ScratchBuffer& ScratchBuffer::operator= (ScratchBuffer&& other) noexcept
{
    if (this != &other)
    {
        give();
        data = std::exchange (other.data, nullptr);
        capacity = std::exchange (other.capacity, 0);
    }
    return *this;
}

ScratchBuffer::Claim::Claim (const void* owner) noexcept
    : previous (std::exchange (claimingOwner, owner))
{
}

void ScratchBuffer::Claim::end() noexcept
{
    if (std::exchange (open, false))
        claimingOwner = previous;
}

size_t ScratchBuffer::makeResident (const void* owner, uint64_t samples)
{
    const auto bytes = static_cast<size_t> (std::min<uint64_t> (samples, maxBlockSamples)) * sizeof (float);
    return claims().forEachOf (owner,
                               [bytes] (float* slot)
                               {
                                   if (bytes > 0)
                                       makeBytesResident (slot, bytes);
                               });
}
