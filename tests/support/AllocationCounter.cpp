/*
 * Replaces the global operator new and delete so that every allocation goes through malloc and
 * free, and counts allocations on the current thread while at least one AllocationCounter lives on
 * it. Each counter records the thread's running count when made and reports the growth since, so
 * nested counters each see their own span.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local std::size_t allocationsOnThisThread = 0;
thread_local int activeCounters = 0;

void* allocate (std::size_t size)
{
    // Allocations are tallied only while a counter is active on this thread, so the tally stays
    // still between tests.
    if (activeCounters > 0)
        ++allocationsOnThisThread;

    // A zero-byte request still takes one byte, since operator new must return a distinct non-null
    // pointer.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

namespace vantrel::test
{

AllocationCounter::AllocationCounter()
    : startCount (allocationsOnThisThread)
{
    ++activeCounters;
}

AllocationCounter::~AllocationCounter() { --activeCounters; }

std::size_t AllocationCounter::count() const { return allocationsOnThisThread - startCount; }

} // namespace vantrel::test
