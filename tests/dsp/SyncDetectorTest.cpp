#include "dsp/SyncDetector.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

TEST (SyncDetectorTest, FindsTriggersInEachMode)
{
    using Mode = SyncDetector::Mode;

    struct Case
    {
        Mode mode;
        bool offsetInput;
        std::vector<float> source;
        std::vector<uint64_t> triggers;
    };
    const std::array cases {
        // Successive positive maxima: equal pulses one by one, a falling positive run at every sample.
        Case { Mode::peakSearch, true, { 0, 1, 0, 0, 1, 0 }, { 1, 4 } },
        Case { Mode::peakSearch, true, { 0.5f, 0.3f, 0.1f, 0, -1 }, { 0, 1, 2 } },
        Case { Mode::peakSearch, true, { 0, -1, 0 }, {} },
        // Rising crossings of the source minus 0.5; a falling one records nothing.
        Case { Mode::risingZeroCrossings, true, { 0, 0.4f, 0.6f, 0.2f, 1 }, { 2, 4 } },
        // Without the offset, a step from negative to exactly 0 and then to positive records both.
        Case { Mode::risingZeroCrossings, false, { -1, 0, 1, -1 }, { 1, 2 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::PrintToString (c.source));
        SyncDetector detector;
        detector.mode = c.mode;
        detector.offsetInput = c.offsetInput;
        detector.detect (c.source.data(), c.source.size());
        EXPECT_EQ (detector.triggers, c.triggers);
    }
}

TEST (SyncDetectorTest, ZeroCrossingAtBlockStartUsesThePreviousBlocksLastSample)
{
    SyncDetector detector;
    detector.mode = SyncDetector::Mode::risingZeroCrossings;

    const std::array<float, 2> low { 0.9f, 0.1f };
    const std::array<float, 2> high { 0.7f, 0.8f };

    detector.detect (high.data(), high.size());
    EXPECT_TRUE (detector.triggers.empty()); // nothing before the first block counts as below

    detector.detect (low.data(), low.size());
    EXPECT_TRUE (detector.triggers.empty());

    detector.detect (high.data(), high.size());
    EXPECT_EQ (detector.triggers, std::vector<uint64_t> { 0 });
}
