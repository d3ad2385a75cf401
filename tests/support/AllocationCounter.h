#pragma once

#include <cstddef>

namespace vantrel::test
{

/** Counts calls of the global operator new in this test binary, so a test can prove that a
    piece of real-time code allocates nothing:

        AllocationCounter counter;
        block.process (...);
        EXPECT_EQ (counter.count(), 0u);

    Only allocations on the thread that created the counter are counted.
*/
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    std::size_t count() const;

private:
    std::size_t startCount;
};

} // namespace vantrel::test
