/*
 * Checks how ContainerBuilder reads a descriptor for the fader, knob, waveform knob and dropdown
 * codes. It covers which class comes back, how the option strings become value labels or a centre
 * style, when a linked parameter becomes the knob's display value, and how the float values are
 * read as item colours. Each test builds through the fixture helper, which passes a fixed title
 * and owns the returned container, then downcasts it with dynamic_cast and inspects public
 * members.
 */
#include "ui/framework/ContainerBuilder.h"
#include "ui/framework/DropdownListContainer.h"
#include "ui/framework/KnobContainer.h"
#include "ui/framework/SliderContainer.h"
#include "ui/framework/WaveformKnobContainer.h"

#include "engine/ParameterUI.h"
#include "ui/support/TestProcessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using Id = uitest::TestParameterList;

namespace
{
// The builder's values are floats, so a colour travels as the float holding the same 32 bits;
// memcpy copies the bits instead of converting the number.
float colourAsValue (juce::uint32 argb)
{
    float value = 0.0f;
    std::memcpy (&value, &argb, sizeof (value));
    return value;
}

class ContainerBuilderSliderAndDropdownTest : public ::testing::Test
{
protected:
    // Wraps the builder's raw result so each container is destroyed at the end of its test.
    std::unique_ptr<UIContainer> build (ParameterBase* parameter, int type, std::vector<ParameterBase*> linked,
                                        std::vector<std::string> options, std::vector<float> values = {})
    {
        return std::unique_ptr<UIContainer> (
            builder.build (parameter, "title", type, std::move (linked), std::move (options), std::move (values)));
    }

    uitest::TestProcessor processor;
    ContainerBuilder builder;
};
} // namespace

TEST_F (ContainerBuilderSliderAndDropdownTest, TypeZeroIsAFaderWithTheOptionsAsLabels)
{
    // The linked peak and the value 1 are passed along, but only the class, parameter, labels and
    // upper-cased title are checked.
    const auto container = build (processor.get (Id::mix), 0, { processor.get (Id::peak) }, { "a", "b" }, { 1.0f });
    auto* fader = dynamic_cast<SliderContainer*> (container.get());
    ASSERT_NE (fader, nullptr);
    // The cast to KnobContainer must fail, so code 0 yields a plain fader and not a knob.
    EXPECT_EQ (dynamic_cast<KnobContainer*> (fader), nullptr);
    EXPECT_EQ (fader->parameter, processor.get (Id::mix));
    EXPECT_EQ (fader->sliderLookAndFeel.valueLabels, (std::vector<std::string> { "a", "b" }));
    EXPECT_EQ (fader->title, "TITLE");
}

TEST_F (ContainerBuilderSliderAndDropdownTest, TypeTwoIsAKnobWithAnOptionalLinkedDisplay)
{
    struct Case
    {
        const char* what;
        std::vector<ParameterBase*> linked;
        ParameterBase* expectedDisplay;
    };

    // A display value first in the linked list becomes the knob's display; a host parameter in
    // that place leaves the display null.
    const Case cases[] = {
        { "no linked id", {}, nullptr },
        { "a display value", { processor.get (Id::peak), processor.get (Id::mix) }, processor.get (Id::peak) },
        { "a linked id that is no display value", { processor.get (Id::mix) }, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto container = build (processor.get (Id::volume), 2, c.linked, { "x" });
        auto* knob = dynamic_cast<KnobContainer*> (container.get());
        ASSERT_NE (knob, nullptr);
        // Code 2 must not return the waveform knob that code 3 builds.
        EXPECT_EQ (dynamic_cast<WaveformKnobContainer*> (knob), nullptr);
        // linkedDisplay is cast to ParameterBase* so it compares directly against the processor's
        // entries.
        EXPECT_EQ (static_cast<ParameterBase*> (knob->linkedDisplay), c.expectedDisplay);
        EXPECT_EQ (knob->sliderLookAndFeel.valueLabels, std::vector<std::string> { "x" });
    }
}

TEST_F (ContainerBuilderSliderAndDropdownTest, TypeThreeTakesOnlyTheFirstOptionAsItsStyle)
{
    auto container = build (processor.get (Id::mix), 3, {}, { "waveform|sin|saw", "ignored" });
    auto* waveform = dynamic_cast<WaveformKnobContainer*> (container.get());
    ASSERT_NE (waveform, nullptr);
    // The whole first option string, separators included, becomes the style; the second option is
    // dropped and none become value labels.
    EXPECT_EQ (waveform->sliderLookAndFeel.centreStyle, "waveform|sin|saw");
    EXPECT_TRUE (waveform->sliderLookAndFeel.valueLabels.empty());

    // With no options the style is the empty string and the build still succeeds.
    container = build (processor.get (Id::mix), 3, {}, {});
    waveform = dynamic_cast<WaveformKnobContainer*> (container.get());
    ASSERT_NE (waveform, nullptr);
    EXPECT_EQ (waveform->sliderLookAndFeel.centreStyle, "");
}

TEST_F (ContainerBuilderSliderAndDropdownTest, TypeSixteenPassesTheParameterUncastAndReadsValuesAsColours)
{
    auto container = build (processor.get (Id::peak), 16, {}, { "One", "Two" });
    auto* display = dynamic_cast<DropdownListContainer*> (container.get());
    ASSERT_NE (display, nullptr);
    // peak is a display value, so it is kept as the plain parameter while choiceParameter stays
    // null.
    EXPECT_EQ (display->parameter, processor.get (Id::peak));
    EXPECT_EQ (display->choiceParameter, nullptr);

    // Two values for two options: each value's bits give that item's colour.
    container = build (processor.get (Id::shape), 16, {}, { "One", "Two" },
                       { colourAsValue (0xffff0000), colourAsValue (0xff00ff00) });
    auto* coloured = dynamic_cast<DropdownListContainer*> (container.get());
    ASSERT_NE (coloured, nullptr);
    EXPECT_TRUE (coloured->colouredItems);
    // The iterator walks the root menu's items in order, so the first item carries the first
    // value's colour.
    juce::PopupMenu::MenuItemIterator it (*coloured->comboBox.getRootMenu());
    ASSERT_TRUE (it.next());
    EXPECT_EQ (it.getItem().colour, juce::Colour (0xffff0000));
    ASSERT_TRUE (it.next());
    EXPECT_EQ (it.getItem().colour, juce::Colour (0xff00ff00));
}
