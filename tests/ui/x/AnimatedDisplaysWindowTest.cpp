#include "ui/support/RepaintCounter.h"
#include "ui/support/TestProcessor.h"
#include "ui/support/UiTestSupport.h"
#include "ui/widgets/GranulizerViewContainer.h"
#include "ui/widgets/MultiOscilloscopeContainer.h"

#include "engine/ParameterUI.h"

#include <gtest/gtest.h>

using Id = uitest::TestParameterList;

namespace
{
/** Runs the message loop until `frames` frame intervals of the displays (60 a second) have passed
    on the message thread, as a timer of that rate counts them: long enough for running frames to
    show, however busy the machine. False when even that timer does not run.
*/
bool runFrameIntervals (int frames)
{
    struct Ticks : juce::Timer
    {
        void timerCallback() override { ++count; }
        int count = 0;
    } ticks;

    ticks.startTimer (1000 / 60);
    return uitest::runMessageLoopUntil ([&ticks, frames] { return ticks.count >= frames; }, uitest::windowWaitMs);
}
} // namespace

// The animated displays run their frames only while they show: a page switched away (the container
// hidden), a hidden parent or a closed window stops them, and showing again resumes them.
TEST (AnimatedDisplaysWindow, FramesRunOnlyWhileShowing)
{
    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
    auto* display = dynamic_cast<ParameterUI*> (processor.get (Id::peak));

    juce::Component page;
    MultiOscilloscopeContainer scope (display, "Scope");
    GranulizerViewContainer grains (display, "Grains");
    page.addAndMakeVisible (scope);
    page.addAndMakeVisible (grains);
    page.setBounds (0, 0, 400, 200);
    scope.setBounds (0, 0, 200, 200);
    grains.setBounds (200, 0, 200, 200);

    // Every frame asks for a repaint: the grains view's too while it has grains to draw.
    grains.grains->grainList.emplace_back();
    const std::vector<uitest::RepaintCounter*> frames { &uitest::RepaintCounter::install (*scope.component),
                                                        &uitest::RepaintCounter::install (*grains.grains) };
    const auto counts = [&frames]
    {
        std::vector<int> result;
        for (auto* f : frames)
            result.push_back (f->count);
        return result;
    };
    const auto allRun = [&] (int atLeast)
    {
        const auto before = counts();
        return uitest::runMessageLoopUntil (
            [&]
            {
                for (size_t i = 0; i < frames.size(); ++i)
                    if (frames[i]->count < before[i] + atLeast)
                        return false;
                return true;
            },
            uitest::windowWaitMs);
    };
    const auto noneRuns = [&]
    {
        const auto before = counts();
        return runFrameIntervals (12) && counts() == before;
    };

    EXPECT_TRUE (noneRuns());
    ASSERT_TRUE (uitest::showAsWindow (page));

    // Frames arrive while showing, and the oscilloscope's clock moves.
    EXPECT_TRUE (allRun (3));
    EXPECT_GT (scope.component->clock, 0.0f);

    scope.setVisible (false);
    grains.setVisible (false);
    const auto hiddenClock = scope.component->clock;
    EXPECT_TRUE (noneRuns());
    EXPECT_EQ (scope.component->clock, hiddenClock);

    scope.setVisible (true);
    grains.setVisible (true);

    // The time spent hidden does not show as one long step.
    EXPECT_TRUE (allRun (1));
    EXPECT_LT (scope.component->clock - hiddenClock, 150.0f);

    // Closing the window tells no child; the next frame finds it no longer showing and stops.
    page.removeFromDesktop();
    EXPECT_TRUE (runFrameIntervals (2));
    EXPECT_TRUE (noneRuns());
}
