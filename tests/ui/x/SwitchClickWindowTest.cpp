/*
 * Clicks on/off and radio switch containers through their window's peer. Each click must write the
 * parameter once, as one host gesture and one undo step, while the buttons show a new value only
 * after refreshFromParameter. The click helper sends a left press and a release at one point.
 * OnScreen puts a container in its own window for a test's scope and removes it on destruction.
 * The fixture supplies the processor, the host parameters and the undo count.
 */
#include "ui/framework/OnOffContainer.h"
#include "ui/framework/RadioContainer.h"
#include "ui/support/InstrumentFixture.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
/** A left click at a point of the window, through its peer: the path real mouse input takes. */
void click (juce::Component& window, juce::Point<int> position)
{
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto source = juce::MouseInputSource::InputSourceType::mouse;
    // Static, so presses across calls stay 500 ms apart, and each release follows its press by 50
    // ms.
    static juce::int64 time = 1000;
    const auto p = position.toFloat();
    peer->handleMouseEvent (source, p, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f,
                            time += 500);
    peer->handleMouseEvent (source, p, juce::ModifierKeys(), 0.0f, 0.0f, time += 50);
}

/** Shows the container in a window of its own for the scope. */
struct OnScreen
{
    explicit OnScreen (juce::Component& c)
        : component (c)
    {
        component.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        component.setVisible (true);
        // shown stays false if the window is not showing within uitest::windowWaitMs, and tests
        // assert it before clicking.
        shown = uitest::runMessageLoopUntil ([this] { return component.isShowing(); }, uitest::windowWaitMs);
    }

    ~OnScreen() { component.removeFromDesktop(); }

    juce::Component& component;
    bool shown = false;
};

// Adds nothing to InstrumentFixture and only gives these tests their own suite name.
class SwitchClickWindowTest : public uitest::InstrumentFixture
{
};
} // namespace

// JUCE's toggle button switches itself on a click; here a click only writes the parameter, once,
// as one undo step, and the button shows the parameter at the next refresh.
TEST_F (SwitchClickWindowTest, OnOffClickIsOneWriteAndOneUndoStep)
{
    hostSet ("FilterState", 0.0f);
    OnOffContainer container (parameter ("FilterState"), "filter", {});
    container.setBounds (0, 0, 100, 80);
    container.attach (state);
    container.refreshFromParameter();
    const OnScreen window (container);
    ASSERT_TRUE (window.shown);

    uitest::HostGestureCounter counter (host ("FilterState"));
    const int before = undoSteps();
    const auto centre = container.button.getBounds().getCentre();

    click (container, centre);
    EXPECT_EQ (plain ("FilterState"), 1.0f);
    EXPECT_EQ (counter.valueChanges, 1);
    EXPECT_EQ (counter.gestureStarts, 1);
    EXPECT_EQ (counter.gestureEnds, 1);
    EXPECT_EQ (undoSteps() - before, 1);
    EXPECT_FALSE (container.button.getToggleState()) << "the click must not switch the button itself";
    container.refreshFromParameter();
    EXPECT_TRUE (container.button.getToggleState());

    click (container, centre);
    container.refreshFromParameter();
    EXPECT_EQ (plain ("FilterState"), 0.0f);
    EXPECT_FALSE (container.button.getToggleState());
    EXPECT_EQ (counter.valueChanges, 2);
    EXPECT_EQ (undoSteps() - before, 2);

    // Undo reverts only the second click's step, which brings the parameter back to 1.
    processor.undoManager.undo();
    container.refreshFromParameter();
    EXPECT_EQ (plain ("FilterState"), 1.0f);
    EXPECT_TRUE (container.button.getToggleState());
}

TEST_F (SwitchClickWindowTest, RadioClickWritesItsIndexOnceAndTheLitButtonAgainWritesNothing)
{
    hostSet ("FilterType", 0.0f);
    RadioContainer radio (parameter ("FilterType"), "type", { "lowpass", "hipass", "bandpass", "notch" });
    radio.horizontal = true;
    radio.setBounds (0, 0, 240, 60);
    radio.attach (state);
    radio.refreshFromParameter();
    const OnScreen window (radio);
    ASSERT_TRUE (window.shown);

    uitest::HostGestureCounter counter (host ("FilterType"));
    const int before = undoSteps();
    const auto third = radio.buttons[2]->getBounds().getCentre();

    click (radio, third);
    EXPECT_EQ (plain ("FilterType"), 2.0f);
    EXPECT_EQ (counter.valueChanges, 1);
    EXPECT_EQ (undoSteps() - before, 1);
    // Right after the click, the first button is still lit and the third is not.
    // refreshFromParameter swaps them.
    EXPECT_FALSE (radio.buttons[2]->getToggleState()) << "lit only by the parameter";
    EXPECT_TRUE (radio.buttons[0]->getToggleState());
    radio.refreshFromParameter();
    EXPECT_TRUE (radio.buttons[2]->getToggleState());
    EXPECT_FALSE (radio.buttons[0]->getToggleState());

    click (radio, third);
    // Clicking the lit button again would write the same index 2, so no value change, gesture
    // start or undo step is added.
    EXPECT_EQ (counter.valueChanges, 1) << "the same value again writes nothing";
    EXPECT_EQ (counter.gestureStarts, 1);
    EXPECT_EQ (undoSteps() - before, 1);
}
