/*
 * Checks, with the instrument's own parameter IDs, what the builder takes from a descriptor for
 * switches, radio choices, the filter and the XY pad. It also checks that a parameter of the wrong
 * kind arrives as null without breaking attach, refresh or paint. The fixture's build turns IDs
 * into entries before calling the builder and owns the result.
 */
#include "ui/framework/ContainerBuilder.h"
#include "engine/OrlanParameterIds.h"
#include "ui/framework/FilterContainer.h"
#include "ui/framework/OnOffContainer.h"
#include "ui/framework/PeakMeterContainer.h"
#include "ui/framework/RadioContainer.h"
#include "ui/framework/XYControlContainer.h"
#include "ui/support/InstrumentFixture.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
namespace P = OrlanParameterIds;

class ContainerBuilderTest : public uitest::InstrumentFixture
{
protected:
    // Each ID is looked up with the fixture's entry before the builder sees it.
    std::unique_ptr<UIContainer> build (int parameterId, int type, std::vector<int> linkedIds,
                                        std::vector<std::string> options = {}, std::vector<float> values = {})
    {
        std::vector<ParameterBase*> linked;
        for (const int id : linkedIds)
            linked.push_back (entry (id));

        return std::unique_ptr<UIContainer> (builder.build (entry (parameterId), "title", type, std::move (linked),
                                                            std::move (options), std::move (values)));
    }

    ContainerBuilder builder;
};
} // namespace

// What the product's types take from the descriptor (the classes per code: the type table).
TEST_F (ContainerBuilderTest, SwitchesAndChoicesGetTheOptionsPadsTheLinkedParameter)
{
    const auto onOff = build (P::filterState, 4, {}, { "A", "B" });
    // Of the two options, the second becomes the off label.
    EXPECT_EQ (dynamic_cast<OnOffContainer&> (*onOff).buttonLookAndFeel.offText, "B");

    const auto radio = build (P::filterType, 13, {}, { "lowpass", "hipass", "bandpass", "notch" });
    // One radio button per option.
    EXPECT_EQ (dynamic_cast<RadioContainer&> (*radio).buttons.size(), 4u);

    const auto filter = build (P::filterCutoff, 11, { P::filterResonance, P::volume });
    // The first linked parameter becomes the filter view's y parameter; the extra linked volume is
    // not checked here.
    EXPECT_EQ (dynamic_cast<FilterContainer&> (*filter).view.yParameter, parameter ("FilterResonance"));

    // A display value where a host parameter belongs reaches the container as null, and the reverse.
    const auto pad = build (P::peak, 8, { P::lfoMeter });
    EXPECT_EQ (pad->parameter, nullptr);
    EXPECT_EQ (dynamic_cast<XYControlContainer<XYControlView>&> (*pad).view.yParameter, nullptr);
    // The meter takes a display value, so the host volume parameter reaches it as null.
    const auto meter = build (P::volume, 14, {});
    EXPECT_EQ (meter->parameter, nullptr);
    const auto choice = build (P::peak, 13, {});
    const auto toggle = build (P::peak, 4, {});

    // They bind, refresh and draw without a parameter.
    for (auto* c : { pad.get(), meter.get(), choice.get(), toggle.get() })
    {
        c->setBounds (0, 0, 100, 80);
        c->attach (state);
        c->refreshFromParameter();
        uitest::render (*c);
    }
}
