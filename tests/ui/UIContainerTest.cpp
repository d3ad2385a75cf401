/*
 * Tests for the UIContainer base through PlainContainer, which has no widgets of its own. They
 * cover converting parameter IDs to display names, the upper-cased title, the title strip and
 * margin sizes derived from the scoped metrics, and connector strokes at the side edges. They also
 * check right-press requests sent to a delegate and an icon that takes the title's place and is
 * cached until the next resize.
 */
#include "ui/framework/UIContainer.h"
#include "ui/support/TestContainers.h"
#include "ui/support/TestProcessor.h"
#include "ui/support/UiTestSupport.h"

#include "engine/Parameter.h"

#include <gtest/gtest.h>

using Id = uitest::TestParameterList;

namespace
{
using uitest::PlainContainer;
using uitest::RecordingDelegate;

struct SquareIcon : IconPath
{
    // Ignores the first two arguments and draws a single horizontal line from 25 % to 75 % of the
    // width, at a quarter of the height.
    juce::Path getPath (float, float, float width, float height) override
    {
        juce::Path p;
        p.startNewSubPath (0.25f * width, 0.25f * height);
        p.lineTo (0.75f * width, 0.25f * height);
        return p;
    }
};
} // namespace

TEST (ParameterIdToDisplayName, SplitsAtCapitalsAndUpperCases)
{
    // Each capital starts a new word and digits stay with their word. A lower-case start is
    // upper-cased too, and an all-capital ID splits at every letter.
    const std::pair<const char*, const char*> cases[] = {
        { "FilterCutoff", "FILTER CUTOFF" },
        { "LfoSyncRate", "LFO SYNC RATE" },
        { "Volume", "VOLUME" },
        { "lfoRate", "LFO RATE" },
        { "", "" },
        { "ADSR", "A D S R" },
        { "Osc2Level", "OSC2 LEVEL" },
    };

    for (const auto& [id, name] : cases)
        EXPECT_EQ (EditorHelpers::parameterIdToDisplayName (id), name) << id;
}

TEST (UIContainer, TitleIsUpperCasedAndShownByTheLabel)
{
    PlainContainer container ("Cutoff freq");
    EXPECT_EQ (container.title, "CUTOFF FREQ");
    EXPECT_EQ (container.titleLabel->getText(), "CUTOFF FREQ");
    EXPECT_TRUE (container.titleLabel->isVisible());

    container.setTitle ("res");
    EXPECT_EQ (container.titleLabel->getText(), "RES");
    EXPECT_EQ (container.parameter, nullptr);
}

TEST (UIContainer, TitleStripAndMargins)
{
    uitest::ScopedMetrics metrics (540.0f, 540.0f, 1.0f); // margin 3.3, font 30
    PlainContainer container ("x");
    container.setBounds (0, 0, 100, 200);
    // The title strip is 36 px high, its label spans the full width, and the font is 0.8 × 36 =
    // 28.8.
    EXPECT_NEAR (container.getTitleHeight(), 36.0f, 1.0e-4);
    EXPECT_EQ (container.titleLabel->getBounds(), juce::Rectangle<int> (0, 0, 100, 36));
    EXPECT_NEAR (container.titleLabel->getFont().getHeight(), 0.8f * 36.0f, 1.0e-3);

    struct Case
    {
        bool flag;
        float leftRight, topBottom;
    };

    // With the flags set, each side margin is one margin (3.3) and the top and bottom margins are
    // two (6.6); with the flags cleared all four are 0.
    for (const auto& c : { Case { true, 3.3f, 6.6f }, Case { false, 0.0f, 0.0f } })
    {
        // The bool flags are assigned in a chain, so all four take c.flag.
        container.leftMargin = container.rightMargin = container.topMargin = container.bottomMargin = c.flag;
        EXPECT_NEAR (container.getLeftMargin(), c.leftRight, 1.0e-5);
        EXPECT_NEAR (container.getRightMargin(), c.leftRight, 1.0e-5);
        EXPECT_NEAR (container.getTopMargin(), c.topBottom, 1.0e-5);
        EXPECT_NEAR (container.getBottomMargin(), c.topBottom, 1.0e-5);
    }

    container.showTitle = false;
    EXPECT_FLOAT_EQ (container.getTitleHeight(), 0.0f);
    // With no title strip, the connector sits at half the 200 px height.
    EXPECT_FLOAT_EQ (container.getConnectorY(), 100.0f);
}

// Connector strokes: accent colour at the edge where the flag is set, nothing where it is not.
TEST (UIContainer, ConnectorsAreDrawnOnlyWhereSet)
{
    uitest::ScopedMetrics metrics (540.0f, 540.0f, 1.0f); // margin 3.3: strokes 2.64 long, 3.375 thick
    const auto accent = juce::Colour (0xffff8000);

    struct Case
    {
        bool left, right;
    };

    for (const auto& c : { Case { false, false }, Case { true, false }, Case { false, true }, Case { true, true } })
    {
        SCOPED_TRACE (testing::Message() << "left " << c.left << ", right " << c.right);
        PlainContainer container ("");
        container.showTitle = false;
        container.titleLabel->setVisible (false);
        container.connectors = { c.left, c.right };
        container.setAccentColour (accent);
        container.setBounds (0, 0, 60, 40);
        const auto image = uitest::render (container);
        // Mid height of the 40 px container, where the connectors run when there is no title.
        const auto y = 20;
        const auto clear = juce::Colour (0x00000000);

        // x 1 and x 58 fall inside the strokes at the left and right edges; x 30 and the point at
        // y 5 lie off them.
        EXPECT_TRUE (uitest::pixelIs (image, 1, y, c.left ? accent : clear));
        EXPECT_TRUE (uitest::pixelIs (image, 58, y, c.right ? accent : clear));
        EXPECT_TRUE (uitest::pixelIs (image, 30, y, clear));
        EXPECT_TRUE (uitest::pixelIs (image, 1, 5, clear));
    }
}

// Real mouse dispatch through children is covered by the window tests (x/UIContainerWindowTest).
TEST (UIContainer, RightClickRecordNamesAndParameters)
{
    uitest::TestProcessor processor;
    RecordingDelegate delegate;

    PlainContainer untitled (processor.get (Id::cutoff), "");
    untitled.delegate = &delegate;
    untitled.mouseDown (uitest::makePress (untitled, {}, false)); // a left click does nothing
    EXPECT_TRUE (delegate.calls.empty());
    untitled.mouseDown (uitest::makePress (untitled, {}, true));
    ASSERT_EQ (delegate.calls.size(), 1u);
    ASSERT_EQ (delegate.calls[0].size(), 1u);
    // An empty title makes the request fall back on the parameter ID's display name.
    EXPECT_EQ (delegate.calls[0][0].displayName, "FILTER CUTOFF"); // the empty title gives the ID's name
    EXPECT_EQ (delegate.calls[0][0].parameter, processor.getEngineParameter (Id::cutoff));
    EXPECT_FALSE (delegate.calls[0][0].customMapping);
    delegate.calls.clear();

    PlainContainer titled (processor.get (Id::mix), "Blend");
    titled.delegate = &delegate;
    titled.mouseDown (uitest::makePress (titled, {}, true));
    ASSERT_EQ (delegate.calls.size(), 1u);
    EXPECT_EQ (delegate.calls[0][0].displayName, "BLEND");

    // A display value is no Parameter: the record carries null.
    PlainContainer meter (processor.get (Id::peak), "");
    meter.delegate = &delegate;
    meter.mouseDown (uitest::makePress (meter, {}, true));
    ASSERT_EQ (delegate.calls.size(), 2u);
    EXPECT_EQ (delegate.calls[1][0].displayName, "PEAK");
    EXPECT_EQ (delegate.calls[1][0].parameter, nullptr);

    // No delegate, or no parameter: nothing.
    PlainContainer noDelegate (processor.get (Id::mix), "x");
    noDelegate.mouseDown (uitest::makePress (noDelegate, {}, true));
    PlainContainer noParameter ("x");
    noParameter.delegate = &delegate;
    noParameter.mouseDown (uitest::makePress (noParameter, {}, true));
    // Neither container added a request, so the count is still the two from before.
    EXPECT_EQ (delegate.calls.size(), 2u);
}

TEST (UIContainer, IconReplacesTheTitleAndIsDrawnWhite)
{
    uitest::ScopedMetrics metrics (540.0f, 540.0f, 1.0f);
    PlainContainer container ("Wave");
    // The accent is red, yet the icon is checked for white, showing that the icon ignores the
    // accent colour.
    container.setAccentColour (juce::Colour (0xffff0000));
    container.setBounds (0, 0, 100, 80);
    container.setIcon (std::make_unique<SquareIcon>());
    EXPECT_FALSE (container.titleLabel->isVisible());

    const auto image = uitest::render (container);
    // The icon's stroke runs at a quarter of the title strip's height (36 × 0.25 = 9).
    EXPECT_TRUE (uitest::pixelIs (image, 50, 9, juce::Colour (0xffffffff)));
    // Painting fills the icon path cache.
    EXPECT_FALSE (container.iconPathCache.isEmpty());

    container.setBounds (0, 0, 120, 80);
    // Changing the size empties the cache.
    EXPECT_TRUE (container.iconPathCache.isEmpty()); // rebuilt for the new size at the next paint
}
