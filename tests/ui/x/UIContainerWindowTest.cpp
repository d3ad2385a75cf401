/*
 * Checks that a container shown as a desktop window passes right clicks to its delegate exactly
 * once and ignores left clicks, whether the click lands on the container itself or on a slider
 * nested two levels inside it; the container is made with the test processor's cutoff parameter.
 */
#include "ui/framework/UIContainer.h"
#include "ui/support/TestContainers.h"
#include "ui/support/TestProcessor.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

using Id = uitest::TestParameterList;

namespace
{
using uitest::PlainContainer;
using uitest::RecordingDelegate;

} // namespace

TEST (UIContainerWindow, RightClicksReachTheDelegateOnceFromTheContainerAndFromNestedChildren)
{
    uitest::TestProcessor processor;
    RecordingDelegate delegate;
    PlainContainer container (processor.get (Id::cutoff), "");
    juce::Component inner;
    juce::Slider nested;
    inner.addAndMakeVisible (nested);
    container.addAndMakeVisible (inner);
    container.delegate = &delegate;
    // The container is 200 by 200 and `inner` covers its lower half (y 100 to 200), with the
    // slider filling `inner`, so (100, 50) hits the container itself and (100, 150) hits the
    // nested slider.
    container.setBounds (0, 0, 200, 200);
    inner.setBounds (0, 100, 200, 100);
    nested.setBounds (0, 0, 200, 100);

    ASSERT_TRUE (uitest::showAsWindow (container));

    struct Case
    {
        const char* what;
        juce::Point<float> position;
        bool right;
        size_t calls;
    };

    const Case cases[] = {
        { "left on the container", { 100.0f, 50.0f }, false, 0 },
        { "right on the container", { 100.0f, 50.0f }, true, 1 },
        { "left on a nested slider", { 100.0f, 150.0f }, false, 0 },
        { "right on a nested slider", { 100.0f, 150.0f }, true, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Cleared before every click so that each case counts only the calls its own click
        // produced.
        delegate.calls.clear();
        uitest::clickInWindow (container, c.position, c.right);
        EXPECT_EQ (delegate.calls.size(), c.calls);
    }

    // After the loop the record holds only the last case's call, from the right click on the
    // nested slider, so this name comes from that click.
    EXPECT_EQ (delegate.calls.at (0).at (0).displayName, "FILTER CUTOFF");
    container.removeFromDesktop();
}
