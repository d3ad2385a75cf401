#include "dsp/ScratchBuffer.h"

#include <utility>

ScratchBuffer::ScratchBuffer()
    : data (new float[maxBlockSamples]())
{
}

ScratchBuffer::~ScratchBuffer() { delete[] data; }

ScratchBuffer::ScratchBuffer (ScratchBuffer&& other) noexcept
    : data (std::exchange (other.data, nullptr))
    , capacity (std::exchange (other.capacity, 0))
{
}

ScratchBuffer& ScratchBuffer::operator= (ScratchBuffer&& other) noexcept
{
    if (this != &other)
    {
        delete[] data;
        data = std::exchange (other.data, nullptr);
        capacity = std::exchange (other.capacity, 0);
    }
    return *this;
}
