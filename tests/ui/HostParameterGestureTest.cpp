#include "ui/framework/HostParameterGesture.h"
#include "ui/support/TestProcessor.h"

#include <gtest/gtest.h>

#include <limits>

using Id = uitest::TestParameterList;

class HostParameterGestureTest : public testing::Test
{
protected:
    uitest::TestProcessor processor;
};

// One write: what the host sees and what undo records.
TEST_F (HostParameterGestureTest, OneWriteIsOneGestureAndOneUndoStepOnlyWhenTheValueChanges)
{
    struct Case
    {
        const char* what;
        Id::Id id;
        float written;
        bool changes;
        float stored;
    };

    const Case cases[] = {
        { "a new value", Id::mix, 25.0f, true, 25.0f },
        { "the current value", Id::mix, 50.0f, false, 50.0f },
        { "within the tolerance", Id::mix, 50.00001f, false, 50.0f },
        { "above the range: clamped", Id::mix, 250.0f, true, 100.0f },
        { "below the range: clamped", Id::volume, -1000.0f, true, -60.0f },
        { "an integer: snapped", Id::shape, 2.6f, true, 3.0f },
        { "a switch off", Id::enable, 0.0f, true, 0.0f },
        { "not a number", Id::mix, std::numeric_limits<float>::quiet_NaN(), false, 50.0f },
        { "infinity", Id::mix, std::numeric_limits<float>::infinity(), false, 50.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        uitest::TestProcessor fresh;
        auto& parameter = *fresh.getHostParameter (c.id);
        uitest::HostGestureCounter counter (parameter);

        EXPECT_EQ (EditorHelpers::writeHostParameter (fresh.state, parameter, c.written), c.changes);
        EXPECT_FLOAT_EQ (fresh.getPlainValue (c.id), c.stored);
        EXPECT_EQ (counter.gestureStarts, c.changes ? 1 : 0);
        EXPECT_EQ (counter.gestureEnds, c.changes ? 1 : 0);
        EXPECT_EQ (counter.valueChanges, c.changes ? 1 : 0);
        EXPECT_EQ (fresh.getUndoStepCount(), c.changes ? 1 : 0);
    }
}

TEST_F (HostParameterGestureTest, QuickSuccessiveClicksAreSeparateUndoSteps)
{
    // No message loop runs between the writes, so the state's own timer never flushes: each write
    // must record itself.
    EXPECT_TRUE (EditorHelpers::writeHostParameter (processor.state, *processor.getHostParameter (Id::mix), 10.0f));
    EXPECT_TRUE (EditorHelpers::writeHostParameter (processor.state, *processor.getHostParameter (Id::mix), 20.0f));
    EXPECT_TRUE (EditorHelpers::writeHostParameter (processor.state, *processor.getHostParameter (Id::enable), 0.0f));
    EXPECT_EQ (processor.getUndoStepCount(), 3);

    processor.undoManager.undo();
    EXPECT_FLOAT_EQ (processor.getPlainValue (Id::enable), 1.0f);
    EXPECT_FLOAT_EQ (processor.getPlainValue (Id::mix), 20.0f);
    processor.undoManager.undo();
    EXPECT_FLOAT_EQ (processor.getPlainValue (Id::mix), 10.0f);
    processor.undoManager.undo();
    EXPECT_FLOAT_EQ (processor.getPlainValue (Id::mix), 50.0f);
}

TEST_F (HostParameterGestureTest, ADragIsOneGestureAndOneUndoStep)
{
    auto& parameter = *processor.getHostParameter (Id::mix);
    uitest::HostGestureCounter counter (parameter);

    {
        HostParameterGesture drag (processor.state, parameter);
        EXPECT_FALSE (drag.set (50.0f)); // a press that has not moved yet
        EXPECT_EQ (counter.gestureStarts, 0);
        EXPECT_EQ (processor.getUndoStepCount(), 0);

        for (auto v : { 55.0f, 60.0f, 60.0f, 70.0f })
            drag.set (v);

        // Open until the gesture ends.
        EXPECT_EQ (counter.gestureStarts, 1);
        EXPECT_EQ (counter.gestureEnds, 0);
    }

    EXPECT_EQ (counter.gestureStarts, 1);
    EXPECT_EQ (counter.gestureEnds, 1);
    EXPECT_EQ (counter.valueChanges, 3);
    EXPECT_EQ (processor.getUndoStepCount(), 1);

    processor.undoManager.undo();
    EXPECT_FLOAT_EQ (processor.getPlainValue (Id::mix), 50.0f);
}

// Host automation moves the parameter, and the state has not yet copied the new value into its
// tree (its timer has not run). A user write is still one undo step whenever it changes what the
// parameter holds, and undo returns to the host's value, not to the tree's stale one.
TEST_F (HostParameterGestureTest, AWriteAfterHostAutomationUndoesToTheHostsValue)
{
    struct Case
    {
        const char* what;
        float written;
        bool changes;
    };

    const Case cases[] = {
        { "back to the value the tree still holds", 40.0f, true },
        { "to a third value", 30.0f, true },
        { "to the host's value", 80.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        uitest::TestProcessor fresh;
        ASSERT_TRUE (EditorHelpers::writeHostParameter (fresh.state, *fresh.getHostParameter (Id::mix), 40.0f));
        fresh.setPlainValue (Id::mix, 80.0f); // host automation: the tree still says 40
        const int before = fresh.getUndoStepCount();

        EXPECT_EQ (EditorHelpers::writeHostParameter (fresh.state, *fresh.getHostParameter (Id::mix), c.written),
                   c.changes);
        EXPECT_FLOAT_EQ (fresh.getPlainValue (Id::mix), c.written);
        EXPECT_EQ (fresh.getUndoStepCount() - before, c.changes ? 1 : 0);

        if (! c.changes)
            continue;

        fresh.undoManager.undo();
        EXPECT_FLOAT_EQ (fresh.getPlainValue (Id::mix), 80.0f);
        fresh.undoManager.redo();
        EXPECT_FLOAT_EQ (fresh.getPlainValue (Id::mix), c.written);
        fresh.undoManager.undo();
        fresh.undoManager.undo(); // the first write
        EXPECT_FLOAT_EQ (fresh.getPlainValue (Id::mix), 50.0f) << "the default";
    }
}
