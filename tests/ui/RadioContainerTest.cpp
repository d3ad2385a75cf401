/*
 * Exercises RadioContainer against parameters of the InstrumentFixture's state: which button is
 * lit for host and listener values, where labels come from, stacked and row layouts, painting, and
 * repaints. make builds a container for one parameter id, attaches it to the fixture state and
 * refreshes once. A host change made with hostSet shows only after a later refreshFromParameter.
 * litButton reports the single toggled button and fails the test if more than one is on.
 */
#include "ui/framework/RadioContainer.h"
#include "ui/support/EditorBackground.h"
#include "ui/support/InstrumentFixture.h"
#include "ui/support/RepaintCounter.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Labels for FilterType in button order; index i corresponds to the value i.
const std::vector<std::string> filterTypes { "lowpass", "hipass", "bandpass", "notch" };

class RadioContainerTest : public uitest::InstrumentFixture
{
protected:
    // normalisedValues is set before attach and the first refresh, so the very first mapping
    // already treats values as fractions. Bounds of 120 by 160 give the buttons a layout before
    // any test resizes them.
    std::unique_ptr<RadioContainer> make (const char* id, std::vector<std::string> options, bool normalised = false)
    {
        auto c = std::make_unique<RadioContainer> (parameter (id), "type", std::move (options));
        c->normalisedValues = normalised;
        c->setBounds (0, 0, 120, 160);
        c->attach (state);
        c->refreshFromParameter();
        return c;
    }

    // Returns -1 when no button is lit. If a second lit button turns up, the EXPECT fails but
    // scanning continues and the last lit index is returned.
    static int litButton (const RadioContainer& c)
    {
        int lit = -1;
        for (size_t i = 0; i < c.buttons.size(); ++i)
            if (c.buttons[i]->getToggleState())
            {
                EXPECT_EQ (lit, -1) << "two buttons lit";
                lit = static_cast<int> (i);
            }
        return lit;
    }
};
} // namespace

TEST_F (RadioContainerTest, HostValuesLightTheirButtonAndValuesWithoutOneKeepThePrevious)
{
    hostSet ("FilterType", 1.0f);
    const auto radio = make ("FilterType", filterTypes);
    EXPECT_EQ (litButton (*radio), 1);

    // FilterType is an integer 0..3: the host can send only its own steps, so the mapping of other
    // values is checked through the listener itself.
    struct Case
    {
        float value;
        int lit;
    };

    // The outcomes trace the mapping: 2.7 lights button 2, so values are truncated, not rounded. 5
    // and −1 keep the previous 0 lit, and NaN and 1e30 keep the previous 3 lit, so a value without
    // a button changes nothing.
    for (const auto& c : { Case { 2.0f, 2 }, Case { 2.7f, 2 }, Case { 0.0f, 0 }, Case { 5.0f, 0 }, Case { -1.0f, 0 },
                           Case { 3.0f, 3 }, Case { std::nanf (""), 3 }, Case { 1.0e30f, 3 } })
    {
        radio->binding.parameterChanged ("FilterType", c.value);
        radio->refreshFromParameter();
        EXPECT_EQ (litButton (*radio), c.lit) << c.value;
    }

    hostSet ("FilterType", 2.0f);
    // hostSet of 2 leaves button 3 lit until the refresh.
    EXPECT_EQ (litButton (*radio), 3) << "nothing changes before the refresh";
    radio->refreshFromParameter();
    EXPECT_EQ (litButton (*radio), 2);
}

TEST_F (RadioContainerTest, NormalisedValuesMapToTheNearestOfTheButtons)
{
    const auto radio = make ("FilterType", { "a", "b", "c" }, true);

    struct Case
    {
        float value;
        int lit;
    };

    // With three buttons the normalised values are 0, 0.5 and 1, each index i giving i / (3 − 1).
    // 0.8 is nearest 1 and lights button 2; 0.2 is nearest 0 and lights button 0.
    for (const auto& c : { Case { 0.5f, 1 }, Case { 0.8f, 2 }, Case { 0.2f, 0 }, Case { 1.0f, 2 } })
    {
        radio->binding.parameterChanged ("FilterType", c.value);
        radio->refreshFromParameter();
        EXPECT_EQ (litButton (*radio), c.lit) << c.value;
    }

    EXPECT_FLOAT_EQ (radio->valueForIndex (1), 0.5f);
    EXPECT_FLOAT_EQ (radio->valueForIndex (2), 1.0f);
}

TEST_F (RadioContainerTest, LabelsFromOptionsOrFromTheParametersTexts)
{
    const auto fromOptions = make ("FilterType", filterTypes);
    ASSERT_EQ (fromOptions->buttons.size(), 4u);
    EXPECT_EQ (fromOptions->buttons[3]->getButtonText(), "notch");

    // No options are given, so the buttons take UnisonTarget's own value texts, three of them.
    const auto fromTexts = make ("UnisonTarget", {});
    ASSERT_EQ (fromTexts->buttons.size(), 3u);
    EXPECT_EQ (fromTexts->buttons[0]->getButtonText(), "Osc 1 & 2");
    EXPECT_EQ (fromTexts->buttons[2]->getButtonText(), "Osc 2");

    // Neither options nor texts: a title only, and values do nothing.
    const auto empty = make ("FilterType", {});
    EXPECT_TRUE (empty->buttons.empty());
    empty->binding.parameterChanged ("FilterType", 1.0f);
    empty->refreshFromParameter();
    empty->resized();
}

TEST_F (RadioContainerTest, StackedAndSideBySideLayouts)
{
    // Line thickness 2, so the gap g is 1; the title strip is 32 high.
    const uitest::ScopedMetrics metrics (480.0f, 480.0f);
    const auto radio = make ("FilterType", filterTypes);
    radio->leftMargin = radio->rightMargin = radio->topMargin = radio->bottomMargin = false;
    // The 120 pixels below the title hold four buttons and three gaps of 1, so each button gets
    // (120 − 3) / 4 = 29.25 pixels, shown as 29.
    radio->setBounds (0, 0, 100, 152);
    radio->resized();

    const int stackedY[] = { 32, 62, 92, 122 }; // 32 + i × 30.25, truncated
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ (radio->buttons[i]->getBounds(), juce::Rectangle<int> (0, stackedY[i], 100, 29)) << i;

    // With limitButtonWidth each button is capped at 120 wide and centred; at a width of 100 the
    // cap does not apply.
    radio->limitButtonWidth = true;
    radio->resized();
    EXPECT_EQ (radio->buttons[0]->getBounds(), juce::Rectangle<int> (0, 32, 100, 29)) << "wider than 120: unlimited";
    // setBounds calls resized itself when the size changes. At 200 wide the buttons are 120 wide
    // at x = (200 − 120) / 2 = 40.
    radio->setBounds (0, 0, 200, 152);
    EXPECT_EQ (radio->buttons[0]->getBounds(), juce::Rectangle<int> (40, 32, 120, 29)) << "centred, 152 − 32 wide";

    const auto row = make ("FilterType", { "a", "b", "c" });
    row->leftMargin = row->rightMargin = row->topMargin = row->bottomMargin = false;
    // horizontal lays the buttons out in a row: three buttons and two gaps across 90 give (90 − 2)
    // / 3 = 29.33 each.
    row->horizontal = true;
    row->setBounds (0, 0, 90, 63); // 63 − 32 = 31 high, just under 31 in floats: truncated to 30
    row->resized();
    const int rowX[] = { 0, 30, 60 }; // i × (29.33 + 1), truncated
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ (row->buttons[i]->getBounds(), juce::Rectangle<int> (rowX[i], 32, 29, 30)) << i;
}

TEST_F (RadioContainerTest, DrawsTextAndIconButtons)
{
    const uitest::ScopedMetrics metrics (360.0f, 360.0f);
    hostSet ("FilterType", 2.0f);

    // Renders once with text labels and once in icon mode. FilterType is 2 for both, so the third
    // button is lit.
    for (const bool icons : { false, true })
    {
        const auto radio = make ("FilterType", filterTypes);
        radio->buttonLookAndFeel.iconMode = icons;
        radio->horizontal = true;
        radio->setBounds (0, 0, 200, 60);
        radio->setAccentColour (juce::Colour (0xffe0a020));
        const auto image = uitest::render (*radio);
        uitest::writePngOnEditorBackground (*radio, icons ? "radio-icons" : "radio-text");

        // The lit third button is filled in the accent colour at its top-left corner; the others not.
        for (size_t i = 0; i < 4; ++i)
        {
            const auto p = radio->buttons[i]->getBounds().getTopLeft() + juce::Point<int> (3, 3);
            // juce::Colour() is transparent black, so unlit buttons must leave that pixel
            // unpainted.
            EXPECT_TRUE (uitest::pixelIs (image, p.x, p.y, i == 2 ? juce::Colour (0xffe0a020) : juce::Colour())) << i;
        }
    }
}

TEST_F (RadioContainerTest, UnchangedParameterRepaintsNothing)
{
    const auto radio = make ("FilterType", filterTypes);
    // The counter is installed after make's first refresh, so only the refreshes below are
    // counted.
    auto& repaints = uitest::RepaintCounter::install (*radio);

    // Five refreshes with an unchanged value must cause no repaint; the change to 3 must cause at
    // least one.
    for (int tick = 0; tick < 5; ++tick)
        radio->refreshFromParameter();
    EXPECT_EQ (repaints.count, 0);

    hostSet ("FilterType", 3.0f);
    radio->refreshFromParameter();
    EXPECT_GE (repaints.count, 1);
}
