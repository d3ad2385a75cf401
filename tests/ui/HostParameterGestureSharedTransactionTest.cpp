#include "ui/framework/HostParameterGesture.h"
#include "ui/support/TestProcessor.h"

#include <gtest/gtest.h>

using Id = uitest::TestParameterList;

// Two parameters moved by one action (an XY drag): a gesture each, one undo step between them,
// whichever of them changes first and also when only one of them changes.
TEST (HostParameterGestureSharedTransaction, GesturesOfOneActionAreOneUndoStep)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<float, float>> steps; // (mix, volume) per drag step
        int undoSteps;
    };

    const Case cases[] = {
        { "both change", { { 60.0f, -10.0f }, { 70.0f, -20.0f } }, 1 },
        { "the second changes first", { { 50.0f, -10.0f }, { 70.0f, -20.0f } }, 1 },
        { "only the second changes", { { 50.0f, -10.0f } }, 1 },
        { "nothing changes", { { 50.0f, -3.0f } }, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        uitest::TestProcessor processor;
        auto& mix = *processor.getHostParameter (Id::mix);
        auto& volume = *processor.getHostParameter (Id::volume);
        // An earlier, separate gesture that the drag must not join.
        ASSERT_TRUE (EditorHelpers::writeHostParameter (processor.state, volume, -3.0f));
        const int before = processor.getUndoStepCount();

        {
            HostParameterGesture::SharedTransaction drag;
            HostParameterGesture mixGesture (processor.state, mix, &drag);
            HostParameterGesture volumeGesture (processor.state, volume, &drag);
            for (const auto& [m, v] : c.steps)
            {
                mixGesture.set (m);
                volumeGesture.set (v);
            }
        }

        EXPECT_EQ (processor.getUndoStepCount() - before, c.undoSteps);

        // One undo takes back the whole drag and nothing before it.
        if (c.undoSteps == 1)
        {
            processor.undoManager.undo();
            EXPECT_FLOAT_EQ (processor.getPlainValue (Id::mix), 50.0f);
            EXPECT_FLOAT_EQ (processor.getPlainValue (Id::volume), -3.0f);
        }
    }
}
