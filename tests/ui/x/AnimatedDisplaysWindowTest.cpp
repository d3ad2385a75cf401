#include "ui/support/TestProcessor.h"
#include "ui/support/UiTestSupport.h"
#include "ui/widgets/GranulizerViewContainer.h"
#include "ui/widgets/MultiOscilloscopeContainer.h"

#include "engine/ParameterUI.h"

#include <gtest/gtest.h>

using Id = uitest::TestParameterList;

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

    std::vector<AnimatedComponent*> animated { scope.component.get(), grains.grains.get() };
    const auto all = [&animated] (bool running)
    {
        for (auto* a : animated)
            if (a->isAnimating() != running)
                return false;
        return true;
    };

    EXPECT_TRUE (all (false));
    ASSERT_TRUE (uitest::showAsWindow (page));
    EXPECT_TRUE (all (true));

    // Frames arrive while showing, and the oscilloscope's clock moves.
    const auto frames = scope.component->getFrameCounter();
    EXPECT_TRUE (uitest::runMessageLoopUntil ([&] { return scope.component->getFrameCounter() >= frames + 3; }, 3000));
    EXPECT_GT (scope.component->clock, 0.0f);

    scope.setVisible (false);
    grains.setVisible (false);
    EXPECT_TRUE (all (false));
    const auto hiddenFrames = scope.component->getFrameCounter();
    const auto hiddenClock = scope.component->clock;
    uitest::runMessageLoopUntil ([] { return false; }, 200);
    EXPECT_EQ (scope.component->getFrameCounter(), hiddenFrames);

    scope.setVisible (true);
    grains.setVisible (true);
    EXPECT_TRUE (all (true));

    // The time spent hidden does not show as one long step.
    EXPECT_TRUE (uitest::runMessageLoopUntil ([&] { return scope.component->getFrameCounter() > hiddenFrames; }, 3000));
    EXPECT_LT (scope.component->clock - hiddenClock, 150.0f);

    // Closing the window tells no child; the next frame finds it no longer showing and stops.
    page.removeFromDesktop();
    EXPECT_TRUE (uitest::runMessageLoopUntil ([&all] { return all (false); }, 1000));
}
