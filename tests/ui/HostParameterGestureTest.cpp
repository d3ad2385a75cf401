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

        EXPECT_EQ (writeHostParameter (fresh.state, parameter, c.written), c.changes);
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
    EXPECT_TRUE (writeHostParameter (processor.state, "Mix", 10.0f));
    EXPECT_TRUE (writeHostParameter (processor.state, "Mix", 20.0f));
    EXPECT_TRUE (writeHostParameter (processor.state, "FilterEnable", 0.0f));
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
        EXPECT_FALSE (drag.hasChanged());
        EXPECT_EQ (counter.gestureStarts, 0);

        for (auto v : { 55.0f, 60.0f, 60.0f, 70.0f })
            drag.set (v);

        EXPECT_TRUE (drag.hasChanged());
        EXPECT_EQ (counter.gestureEnds, 0);
    }

    EXPECT_EQ (counter.gestureStarts, 1);
    EXPECT_EQ (counter.gestureEnds, 1);
    EXPECT_EQ (counter.valueChanges, 3);
    EXPECT_EQ (processor.getUndoStepCount(), 1);

    processor.undoManager.undo();
    EXPECT_FLOAT_EQ (processor.getPlainValue (Id::mix), 50.0f);
}

TEST_F (HostParameterGestureTest, AnUnknownIdWritesNothing)
{
    EXPECT_FALSE (writeHostParameter (processor.state, "NoSuchParameter", 1.0f));
    EXPECT_EQ (processor.getUndoStepCount(), 0);
}
