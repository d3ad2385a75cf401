/*
 * Checks a two-state container over one parameter. Its on and off texts come from the options, its
 * button follows the parameter only when refreshFromParameter runs, and each toggle writes the
 * parameter as one host gesture and one undo step. make builds a container over the FilterState
 * parameter, attaches it and refreshes once, so each test starts with the button matching the host
 * value. Layout, painting and repaint counts are checked against fixed metrics.
 */
#include "ui/framework/OnOffContainer.h"
#include "ui/support/EditorBackground.h"
#include "ui/support/InstrumentFixture.h"
#include "ui/support/RepaintCounter.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class OnOffContainerTest : public uitest::InstrumentFixture
{
protected:
    // Refreshing here lets tests that set the host value before make see it on the button at once.
    std::unique_ptr<OnOffContainer> make (std::vector<std::string> options = {})
    {
        auto c = std::make_unique<OnOffContainer> (parameter ("FilterState"), "filter", std::move (options));
        c->setBounds (0, 0, 80, 60);
        c->attach (state);
        c->refreshFromParameter();
        return c;
    }
};
} // namespace

TEST_F (OnOffContainerTest, StateTextsComeFromTheOptions)
{
    struct Case
    {
        std::vector<std::string> options;
        const char* on;
        const char* off;
    };

    // Two options give on and off in order, and one option serves as both. Any other count falls
    // back to ON and OFF. The title is the name in capitals.
    const Case cases[] = {
        { { "A", "B" }, "A", "B" }, { { "A" }, "A", "A" }, { { "A", "B", "C" }, "ON", "OFF" }, { {}, "ON", "OFF" }
    };

    for (const auto& c : cases)
    {
        const auto container = make (c.options);
        EXPECT_EQ (container->buttonLookAndFeel.onText, c.on);
        EXPECT_EQ (container->buttonLookAndFeel.offText, c.off);
        EXPECT_EQ (container->title, "FILTER");
    }
}

TEST_F (OnOffContainerTest, ButtonFollowsTheParameterOnlyAtTheNextRefresh)
{
    hostSet ("FilterState", 1.0f);
    const auto container = make();
    EXPECT_TRUE (container->button.getToggleState());

    // The host write only leaves a change in the binding. The refresh applies it and takes it,
    // leaving nothing pending.
    hostSet ("FilterState", 0.0f);
    EXPECT_TRUE (container->button.getToggleState()) << "the listener must not touch the button";
    container->refreshFromParameter();
    EXPECT_FALSE (container->button.getToggleState());
    EXPECT_FALSE (container->binding.takeChange().has_value());
}

TEST_F (OnOffContainerTest, EachToggleIsOneWriteAndOneUndoStep)
{
    hostSet ("FilterState", 0.0f);
    const auto container = make();
    uitest::HostGestureCounter counter (host ("FilterState"));
    const int stepsBefore = undoSteps();

    // toggle writes the opposite value at once but leaves the button unlit until the next refresh
    // shows it.
    container->toggle();
    EXPECT_EQ (plain ("FilterState"), 1.0f);
    EXPECT_FALSE (container->button.getToggleState()) << "a click does not light the button itself";
    container->refreshFromParameter();
    EXPECT_TRUE (container->button.getToggleState());

    container->toggle();
    EXPECT_EQ (plain ("FilterState"), 0.0f);
    // Each toggle counts as one value change inside one begin and end gesture and adds one undo
    // step, so undoing once returns the value to 1.
    EXPECT_EQ (counter.valueChanges, 2);
    EXPECT_EQ (counter.gestureStarts, 2);
    EXPECT_EQ (counter.gestureEnds, 2);
    EXPECT_EQ (undoSteps() - stepsBefore, 2);

    processor.undoManager.undo();
    EXPECT_EQ (plain ("FilterState"), 1.0f);
}

TEST_F (OnOffContainerTest, ButtonFillsTheAreaInsideTheMarginsBelowTheTitle)
{
    const uitest::ScopedMetrics metrics (480.0f, 480.0f); // title 32, margin 2.93, double 5.87
    const auto container = make();
    container->setBounds (0, 0, 80, 90);
    const float l = container->getLeftMargin();
    const float t = container->getTitleHeight();
    EXPECT_FLOAT_EQ (t, 32.0f);
    // With a margin l of about 2.93 and a title of 32, the button starts at (2, 37) after
    // truncation and measures 74 by 46 on an 80 by 90 container.
    EXPECT_EQ (container->button.getBounds(),
               juce::Rectangle<int> (static_cast<int> (l), static_cast<int> (t + 2 * l), static_cast<int> (80 - 2 * l),
                                     static_cast<int> (90 - t - 4 * l)));

    container->showTitle = false;
    // Without a title or margins, the button fills the whole container.
    container->leftMargin = container->rightMargin = container->topMargin = container->bottomMargin = false;
    container->resized();
    EXPECT_EQ (container->button.getBounds(), juce::Rectangle<int> (0, 0, 80, 90));
}

TEST_F (OnOffContainerTest, DrawsOnOffActiveAndInactive)
{
    const uitest::ScopedMetrics metrics (360.0f, 360.0f);
    const auto container = make();
    container->setAccentColour (juce::Colour (0xff40c060));
    const auto centre = container->button.getBounds().getCentre();
    // Three pixels in from the button's top-left corner. The inactive case expects the same fill
    // at alpha 0x66.
    const auto corner = container->button.getBounds().getTopLeft() + juce::Point<int> (3, 3);

    struct Case
    {
        float value;
        bool inactive;
        const char* name;
    };

    for (const auto& c : { Case { 1.0f, false, "onoff-on" }, Case { 0.0f, false, "onoff-off" },
                           Case { 1.0f, true, "onoff-on-inactive" } })
    {
        hostSet ("FilterState", c.value);
        container->setInactive (c.inactive);
        container->refreshFromParameter();
        const auto image = uitest::render (*container);
        // Also writes the rendering on the editor background as an image named after the case.
        uitest::writePngOnEditorBackground (*container, c.name);

        // Inside the box, away from the text: filled when on, empty when off.
        const auto fill = c.value > 0.5f ? juce::Colour (0xff40c060) : juce::Colours::transparentBlack;
        if (c.inactive)
            EXPECT_TRUE (
                uitest::pixelNear (image, corner.x, corner.y, fill.withAlpha (static_cast<juce::uint8> (0x66))))
                << c.name;
        else
            EXPECT_TRUE (uitest::pixelIs (image, corner.x, corner.y, fill)) << c.name;
        juce::ignoreUnused (centre);
    }
}

TEST_F (OnOffContainerTest, UnchangedParameterRepaintsNothing)
{
    const auto container = make();
    auto& repaints = uitest::RepaintCounter::install (*container);

    // Five refreshes with no host change must not repaint.
    for (int tick = 0; tick < 5; ++tick)
        container->refreshFromParameter();
    EXPECT_EQ (repaints.count, 0);

    // Flipping the value from whatever it is guarantees a change. After it, one refresh repaints
    // and later refreshes do not.
    hostSet ("FilterState", 1.0f - plain ("FilterState"));
    container->refreshFromParameter();
    container->refreshFromParameter();
    EXPECT_GE (repaints.count, 1);
    const int afterChange = repaints.count;
    container->refreshFromParameter();
    EXPECT_EQ (repaints.count, afterChange);
}
