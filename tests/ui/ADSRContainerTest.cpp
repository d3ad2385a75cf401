/*
 * Tests ADSRContainer, a panel with one fader per parameter and an ADSRShape drawn over the first
 * four columns. The fixture's make builds each panel: the first id becomes the container's own
 * parameter and the rest become linked ones, and the panel is sized to 250 × 120, attached to the
 * fixture's state and refreshed. The tests cover the minimum parameter count, fader titles, layout
 * arithmetic, right-click routing to the parameter of the column under the mouse, the shape
 * following parameter values only on refresh, the painted fill, and repaints.
 */
#include "ui/framework/ADSRContainer.h"
#include "ui/framework/ContainerBuilder.h"
#include "ui/framework/SliderContainer.h"
#include "ui/support/EditorBackground.h"
#include "ui/support/InstrumentFixture.h"
#include "ui/support/MouseEvents.h"
#include "ui/support/RepaintCounter.h"
#include "ui/support/TestContainers.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
using uitest::mouseAt;

// Right-button modifiers, passed to mouseAt to make right-clicks.
const juce::ModifierKeys right { juce::ModifierKeys::rightButtonModifier };

class ADSRContainerTest : public uitest::InstrumentFixture
{
protected:
    std::unique_ptr<ADSRContainer> make (std::vector<std::string> ids)
    {
        std::vector<Parameter*> linked;
        for (size_t i = 1; i < ids.size(); ++i)
            linked.push_back (parameter (ids[i]));

        auto envelope = std::make_unique<ADSRContainer> (parameter (ids[0]), linked, "amp");
        envelope->setBounds (0, 0, 250, 120);
        envelope->attach (state);
        envelope->refreshFromParameter();
        return envelope;
    }

    const std::vector<std::string> amp { "AmpAttack", "AmpDecay", "AmpSustain", "AmpRelease" };
    // Metrics stay fixed while each test runs; the layout test computes its expected bounds from
    // the margins and line thickness under them.
    const uitest::ScopedMetrics metrics { 360.0f, 360.0f };
};
} // namespace

TEST_F (ADSRContainerTest, FewerThanFourParametersRaiseTheOutOfRangeError)
{
    // The own parameter plus two linked ones makes three, one short of the four envelope faders.
    EXPECT_THROW (ADSRContainer (parameter ("AmpAttack"), { parameter ("AmpDecay"), parameter ("AmpSustain") }, ""),
                  std::out_of_range);

    ContainerBuilder builder;
    const auto build = [&] (std::vector<int> linked)
    {
        std::vector<ParameterBase*> linkedParameters;
        for (const int id : linked)
            linkedParameters.push_back (entry (id));
        return std::unique_ptr<UIContainer> (builder.build (entry (46), "amp", 24, linkedParameters, {}, {}));
    };

    // The builder path fails the same way with two linked parameters or with none. Four linked
    // ones give the own slider plus four, five in all.
    EXPECT_THROW (build ({ 47, 48 }), std::out_of_range);
    EXPECT_THROW (build ({}), std::out_of_range);
    const auto envelope = build ({ 47, 48, 49, 59 });
    ASSERT_NE (dynamic_cast<ADSRContainer*> (envelope.get()), nullptr);
    EXPECT_EQ (dynamic_cast<ADSRContainer&> (*envelope).sliders.size(), 5u);
}

TEST_F (ADSRContainerTest, FurtherFadersAreTitledVelocityWhenTheirIdSaysSo)
{
    const auto velocity = make ({ "AmpAttack", "AmpDecay", "AmpSustain", "AmpRelease", "VelocityEnvelopeLevel" });
    const auto other = make ({ "AmpAttack", "AmpDecay", "AmpSustain", "AmpRelease", "FmAmount" });

    EXPECT_EQ (velocity->sliders[4]->title, "VELOCITY");
    EXPECT_TRUE (velocity->sliders[4]->showTitle);
    EXPECT_EQ (other->sliders[4]->title, "");
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_FALSE (velocity->sliders[i]->showTitle) << i;
        EXPECT_FALSE (velocity->sliders[i]->titleLabel->isVisible()) << i;
    }
    EXPECT_FALSE (velocity->showTitle) << "the envelope's own title is hidden";
}

TEST_F (ADSRContainerTest, LayoutPutsTheShapeOverTheFourEnvelopeFaders)
{
    const auto envelope = make ({ "AmpAttack", "AmpDecay", "AmpSustain", "AmpRelease", "VelocityAmpLevel" });
    const float l = envelope->getLeftMargin();
    const float t = envelope->getTopMargin();
    const float b = envelope->getBottomMargin();
    // The column width is the full width less a left margin on each side, split five ways.
    const float column = (250.0f - 2.0f * l) / 5.0f;
    const float k = getScaledLineThickness();

    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ (envelope->sliders[i]->getBounds(),
                   juce::Rectangle<int> (static_cast<int> (l + static_cast<float> (i) * column), static_cast<int> (t),
                                         static_cast<int> (column), static_cast<int> (120.0f - b - t)))
            << i;

    // The fifth fader is moved right by 7.5% of a fifth of the full width, 0.075 × 50 = 3.75 px,
    // and made narrower by the same amount.
    const float e = 0.075f * 250.0f / 5.0f;
    EXPECT_EQ (envelope->sliders[4]->getBounds(),
               juce::Rectangle<int> (static_cast<int> (l + 4.0f * column + e), static_cast<int> (t),
                                     static_cast<int> (column - e), static_cast<int> (120.0f - b - t)));
    // The shape covers the four envelope columns and starts one scaled line thickness below the
    // top margin.
    EXPECT_EQ (envelope->shape.getBounds(),
               juce::Rectangle<int> (static_cast<int> (l), static_cast<int> (t + k), static_cast<int> (4.0f * column),
                                     static_cast<int> (120.0f - b - (t + k))));

    // Shown titles move the four envelope faders below the title strip.
    envelope->showTitle = true;
    envelope->resized();
    // Only the four envelope faders drop by the title height; the fifth fader stays at the top
    // margin.
    EXPECT_EQ (envelope->sliders[0]->getY(), static_cast<int> (t + envelope->getTitleHeight()));
    EXPECT_EQ (envelope->sliders[4]->getY(), static_cast<int> (t));
}

TEST_F (ADSRContainerTest, RightClickOpensTheEditorForTheColumnUnderTheMouse)
{
    const auto envelope = make ({ "AmpAttack", "AmpDecay", "AmpSustain", "AmpRelease", "VelocityAmpLevel" });
    uitest::RecordingDelegate delegate;
    envelope->delegate = &delegate;

    struct Case
    {
        float x;
        const char* id;
    };

    // Five columns of 50 over the whole width, margins included.
    for (const auto& c : { Case { 0.0f, "AmpAttack" }, Case { 49.9f, "AmpAttack" }, Case { 100.0f, "AmpSustain" },
                           Case { 120.0f, "AmpSustain" }, Case { 249.0f, "VelocityAmpLevel" } })
    {
        delegate.calls.clear();
        envelope->mouseDown (mouseAt (*envelope, { c.x, 60.0f }, right));
        ASSERT_EQ (delegate.calls.size(), 1u) << c.x;
        ASSERT_EQ (delegate.calls[0].size(), 1u);
        EXPECT_EQ (delegate.calls[0][0].displayName, c.id) << "named with the ID itself";
        EXPECT_EQ (delegate.calls[0][0].parameter, parameter (c.id));
    }

    // From a fader inside (the container listens to its children): converted to its position.
    delegate.calls.clear();
    auto& third = envelope->sliders[2]->slider;
    // The event is made in the fader's own coordinates and then converted to the container's, so
    // that x falls in the third column.
    const auto e = mouseAt (third, { 2.0f, 10.0f }, right);
    envelope->mouseDown (e.getEventRelativeTo (envelope.get()));
    ASSERT_EQ (delegate.calls.size(), 1u);
    EXPECT_EQ (delegate.calls[0][0].displayName, "AmpSustain");

    EXPECT_EQ (ADSRContainer::columnAt (250.0f, 250.0f, 5), 0) << "beyond the last column: nothing";
}

TEST_F (ADSRContainerTest, ShapeFollowsTheFadersHostChangesIncluded)
{
    const auto envelope = make (amp);
    // The shape stores proportions of each fader's length, so both sustain 1 and release 16000
    // read as 1.0 after the refresh.
    hostSet ("AmpSustain", 1.0f);
    hostSet ("AmpRelease", 16000.0f);
    envelope->refreshFromParameter();
    EXPECT_FLOAT_EQ (envelope->shape.sustain, 1.0f);
    EXPECT_FLOAT_EQ (envelope->shape.release, 1.0f);

    hostSet ("AmpSustain", 0.0f);
    EXPECT_FLOAT_EQ (envelope->shape.sustain, 1.0f) << "only at the next refresh";
    envelope->refreshFromParameter();
    EXPECT_FLOAT_EQ (envelope->shape.sustain, 0.0f);

    auto& s = envelope->sliders[0]->slider;
    // Attack is the fader's proportion of its length, not the parameter's raw value.
    EXPECT_FLOAT_EQ (envelope->shape.attack, static_cast<float> (s.valueToProportionOfLength (s.getValue())));
}

TEST_F (ADSRContainerTest, DrawsTheOutlineOverTheFaders)
{
    const auto envelope = make ({ "AmpAttack", "AmpDecay", "AmpSustain", "AmpRelease", "VelocityAmpLevel" });
    envelope->setAccentColour (juce::Colour (0xff40c060));
    hostSet ("AmpAttack", 2000.0f);
    hostSet ("AmpDecay", 4000.0f);
    hostSet ("AmpSustain", 0.6f);
    hostSet ("AmpRelease", 3000.0f);
    envelope->refreshFromParameter();
    // Writes images of the plain panel and the titled panel onto the editor background.
    uitest::writePngOnEditorBackground (*envelope, "adsr");

    envelope->showTitle = true;
    envelope->titleLabel->setVisible (true);
    envelope->resized();
    uitest::writePngOnEditorBackground (*envelope, "adsr-titled");

    // Inside the outline, on the sustain plateau's level, the fill shows over the faders' area.
    const auto image = uitest::render (envelope->shape);
    const auto shape = envelope->shape.getLocalBounds();
    // The plateau's y is measured from the shape's top: with sustain 0.6 it lies 40% of the height
    // down.
    const float plateauY = (1.0f - envelope->shape.sustain) * static_cast<float> (shape.getHeight());
    // d is the x where decay ends, a quarter of the width per unit of attack plus decay. Adding an
    // eighth of the width lands halfway along the plateau, which spans a fixed quarter, and 6 px
    // below its level lies inside the outline.
    const float d = 0.25f * static_cast<float> (shape.getWidth()) * (envelope->shape.attack + envelope->shape.decay);
    EXPECT_TRUE (uitest::pixelNear (image, static_cast<int> (d + 0.125f * static_cast<float> (shape.getWidth())),
                                    static_cast<int> (plateauY) + 6,
                                    juce::Colour (0xffeee2df).withAlpha (static_cast<juce::uint8> (0x33))));
}

TEST_F (ADSRContainerTest, UnchangedFadersRepaintNothing)
{
    const auto envelope = make (amp);
    envelope->refreshFromParameter();
    // The counter is installed after a first refresh, so that refresh's own repaint is not
    // counted.
    auto& repaints = uitest::RepaintCounter::install (*envelope);
    for (int tick = 0; tick < 5; ++tick)
        envelope->refreshFromParameter();
    EXPECT_EQ (repaints.count, 0);

    hostSet ("AmpDecay", 1234.0f);
    envelope->refreshFromParameter();
    EXPECT_GE (repaints.count, 1);
}
