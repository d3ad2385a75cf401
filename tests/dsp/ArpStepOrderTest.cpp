/*
 * Checks the arpeggiator's pattern table and the step-order builder. A pattern's option bits must
 * be the OR of its option list, and the instrument's pattern list must keep the play-mode name
 * order. ArpStepOrder::build fills a sequence of note indices from an algorithm, a figure
 * parameter, a note count and option bits. Its boolean result and the order's size show whether it
 * finished or stopped at the capacity given to the constructor. toAlgorithm clamps plain numbers
 * to the ends of the algorithm range.
 */
#include "dsp/ArpStepOrder.h"
#include "dsp/ArpPattern.h"

#include <gtest/gtest.h>

#include <vector>

using namespace QuorinDSP;

namespace
{
// Copies the entries through size() and operator[] so a whole built sequence can be compared in
// one EXPECT_EQ.
std::vector<int32_t> indicesOf (const ArpStepOrder& order)
{
    std::vector<int32_t> result;
    for (std::size_t i = 0; i < order.size(); ++i)
        result.push_back (order[i]);
    return result;
}
} // namespace

TEST (ArpPatternTest, OptionBitsAreTheOrOfTheOptionList)
{
    EXPECT_EQ (ArpPattern ("a", 1, {}, 0).optionBits, 0);
    // The options 1 and 2 OR to 3.
    EXPECT_EQ (ArpPattern ("b", 1, { 1, 2 }, 0).optionBits, 3);
    EXPECT_EQ (kArpPatterns::DownAndUp.optionBits, ArpOption::Reverse | ArpOption::ThereAndBack);
}

TEST (ArpPatternTest, InstrumentListFollowsThePlayModeOrder)
{
    const auto list = makeOrlanArpPatternList();
    const char* const expected[] = { "Normal", "Up", "Down", "Up & Down", "Random" };

    ASSERT_EQ (list.size(), std::size (expected));
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ (list[i].name, expected[i]) << "play mode " << i;
}

TEST (ArpStepOrderTest, RepeatEndsKeepsTheTurningStepsOnTheWayBack)
{
    ArpStepOrder order (64);
    // With three notes the way back repeats both turning steps, giving 0,1,2,2,1,0. Without
    // RepeatEnds both ends are dropped on the return, giving 0,1,2,1, so wrapping to 0 plays no
    // note twice.
    order.build (ArpAlgorithm::Ascending, 0, 3, ArpOption::ThereAndBack | ArpOption::RepeatEnds);
    EXPECT_EQ (indicesOf (order), (std::vector<int32_t> { 0, 1, 2, 2, 1, 0 }));

    order.build (ArpAlgorithm::Ascending, 0, 3, ArpOption::ThereAndBack);
    EXPECT_EQ (indicesOf (order), (std::vector<int32_t> { 0, 1, 2, 1 }));
}

TEST (ArpStepOrderTest, FiguresThatNeverClimbStopAtTheCapacity)
{
    // A TranceUp figure with fewer than three notes never moves up; the capacity must end it.
    constexpr std::size_t capacity = 100;
    ArpStepOrder order (capacity);

    for (const int32_t parameter : { 0, 1 })
    {
        SCOPED_TRACE (parameter);
        // A build cut short at the capacity returns false, yet all 100 entries must still be valid
        // indices 0 to 4.
        EXPECT_FALSE (order.build (ArpAlgorithm::TranceUp, parameter, 5, ArpOption::ThereAndBack));
        ASSERT_EQ (order.size(), capacity);
        for (std::size_t i = 0; i < order.size(); ++i)
            ASSERT_TRUE (order[i] >= 0 && order[i] < 5) << "index " << i;
    }

    // A negative figure size counts as 0: every step once.
    EXPECT_TRUE (order.build (ArpAlgorithm::Trance, -4, 3, 0));
    EXPECT_EQ (indicesOf (order), (std::vector<int32_t> { 0, 1, 2 }));

    // Zero notes gives an empty order, and build still reports that it finished.
    EXPECT_TRUE (order.build (ArpAlgorithm::Ascending, 0, 0, ArpOption::ThereAndBack));
    EXPECT_TRUE (order.empty());
}

TEST (ArpStepOrderTest, AlgorithmNumbersAreClampedIntoTheKnownRange)
{
    // Below the range maps to PlayedOrder and above it to ShuffleOnce, while 9 lands on RisingTurn
    // inside the range.
    EXPECT_EQ (ArpStepOrder::toAlgorithm (-3), ArpAlgorithm::PlayedOrder);
    EXPECT_EQ (ArpStepOrder::toAlgorithm (9), ArpAlgorithm::RisingTurn);
    EXPECT_EQ (ArpStepOrder::toAlgorithm (99), ArpAlgorithm::ShuffleOnce);
}
