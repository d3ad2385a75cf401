#include "dsp/ScratchBuffer.h"

#include <sys/mman.h>

#include <mutex>
#include <new>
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
} // namespace

ScratchBuffer::ScratchBuffer()
    : data (takeSlot())
{
}

ScratchBuffer::~ScratchBuffer()
{
    if (data != nullptr)
        giveSlot (data);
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
        if (data != nullptr)
            giveSlot (data);

        data = std::exchange (other.data, nullptr);
        capacity = std::exchange (other.capacity, 0);
    }
    return *this;
}
