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

#include <functional>
#include <memory>
#include <stdexcept>

namespace
{
namespace P = OrlanParameterIds;

template <typename T>
std::function<bool (UIContainer*)> isA()
{
    return [] (UIContainer* c) { return dynamic_cast<T*> (c) != nullptr; };
}

class ContainerBuilderTest : public uitest::InstrumentFixture
{
protected:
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

TEST_F (ContainerBuilderTest, EachTypeGivesItsClassNullOrTheOutOfRangeError)
{
    struct Case
    {
        int type;
        int parameter;
        std::vector<int> linked;
        std::function<bool (UIContainer*)> expected; // null: no container
        bool throws = false;
    };

    const Case cases[] = {
        { 4, P::filterState, {}, isA<OnOffContainer>() },
        { 8, P::filterKeyboard, { P::preFilterDrive }, isA<XYControlContainer<XYControlView>>() },
        { 8, P::filterKeyboard, {}, nullptr, true },
        { 11, P::filterCutoff, { P::filterResonance }, isA<FilterContainer>() },
        { 11, P::filterCutoff, {}, nullptr, true },
        { 13, P::filterType, {}, isA<RadioContainer>() },
        { 14, P::peak, {}, isA<PeakMeterContainer>() },
        { -1, P::volume, {}, nullptr },
        { 33, P::volume, {}, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("type " + std::to_string (c.type) + " with " + std::to_string (c.linked.size()) + " linked");

        if (c.throws)
        {
            EXPECT_THROW (build (c.parameter, c.type, c.linked), std::out_of_range);
            continue;
        }

        const auto container = build (c.parameter, c.type, c.linked);
        if (c.expected == nullptr)
        {
            EXPECT_EQ (container, nullptr);
            continue;
        }

        ASSERT_NE (container, nullptr);
        EXPECT_TRUE (c.expected (container.get()));
        EXPECT_EQ (container->parameter, entry (c.parameter));
        EXPECT_EQ (container->title, "TITLE");
    }
}

TEST_F (ContainerBuilderTest, SwitchesAndChoicesGetTheOptionsPadsTheLinkedParameter)
{
    const auto onOff = build (P::filterState, 4, {}, { "A", "B" });
    EXPECT_EQ (dynamic_cast<OnOffContainer&> (*onOff).buttonLookAndFeel.offText, "B");

    const auto radio = build (P::filterType, 13, {}, { "lowpass", "hipass", "bandpass", "notch" });
    EXPECT_EQ (dynamic_cast<RadioContainer&> (*radio).buttons.size(), 4u);

    const auto filter = build (P::filterCutoff, 11, { P::filterResonance, P::volume });
    EXPECT_EQ (dynamic_cast<FilterContainer&> (*filter).view.yParameter, parameter ("FilterResonance"));

    // A display value where a host parameter belongs reaches the container as null, and the reverse.
    const auto pad = build (P::peak, 8, { P::lfoMeter });
    EXPECT_EQ (pad->parameter, nullptr);
    EXPECT_EQ (dynamic_cast<XYControlContainer<XYControlView>&> (*pad).view.yParameter, nullptr);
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
