/*
 * Tests PluginDesign's defaults and init, a default ControlDescriptor, and RuleGroup's all-of and
 * any-of logic. MinimalDesign returns pages and descriptors that change with each call, so the
 * results of a second init can be told apart from the first. HeaderPartsDesign logs each
 * header-part query, which shows the order init asks in. init is expected to replace the pages,
 * the descriptors and the header each time it runs.
 */
#include "ui/framework/PluginDesign.h"
#include "ui/framework/Page.h"
#include "ui/product/PluginHeader.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
/** A design that overrides only what a design must, counting how often it is asked. */
class MinimalDesign : public PluginDesign
{
public:
    // The page returned depends on the design's current pages vector, so what a later call returns
    // shows whether init had cleared that vector first.
    std::vector<Page*> getPages() override
    {
        ++pageCalls;
        return { pages.size() % 2 == 0 ? &first : &second };
    }

    std::map<int, ControlDescriptor> getControlDescriptors() override
    {
        // The key is the number of getPages calls so far: 1 after the first init and 2 after the
        // second, which shows which init produced the map.
        return { { pageCalls, ControlDescriptor ("Cutoff", 0, { 2 }, { "a" }, { true, false }, { 1.0f }) } };
    }

    Page first { {}, "first" };
    Page second { {}, "second" };
    int pageCalls = 0;
};

/** Records the order in which `init` asks for the header's parts. */
class HeaderPartsDesign : public MinimalDesign
{
public:
    bool hasPresetPacks() override
    {
        calls.add ("packs");
        return true;
    }

    std::vector<juce::String> getPresetCategories() override
    {
        calls.add ("categories");
        return { "Bass", "Lead" };
    }

    juce::Image getAboutLogoImage() override
    {
        calls.add ("about logo");
        return {};
    }

    juce::Image getHeaderLogoImage() override
    {
        calls.add ("header logo");
        return {};
    }

    juce::XmlElement* getLogoSvg() override
    {
        calls.add ("logo");
        return nullptr;
    }

    juce::StringArray calls;
};
} // namespace

TEST (PluginDesign, BaseBehaviour)
{
    MinimalDesign design;
    EXPECT_EQ (design.width, 1200);
    EXPECT_EQ (design.height, 540);
    EXPECT_FLOAT_EQ (design.minScale, 0.5f);
    EXPECT_FLOAT_EQ (design.maxScale, 1.2f);
    EXPECT_EQ (design.getRefreshRate(), 60);
    EXPECT_TRUE (design.getRuleGroups().empty());
    EXPECT_TRUE (design.getSwitches().empty());
    EXPECT_TRUE (design.getPresetCategories().empty());
    EXPECT_FALSE (design.hasPresetPacks());
    EXPECT_TRUE (design.getHeaderLogoImage().isNull());
    EXPECT_TRUE (design.getAboutLogoImage().isNull());
    EXPECT_EQ (design.getLogoSvg(), nullptr);
    EXPECT_TRUE (design.pages.empty());
    EXPECT_TRUE (design.controlDescriptors.empty());

    const std::pair<const char*, juce::uint32> colours[] = {
        { "None", 0xff1d1d1d },  { "none", 0xffeee2df }, { "", 0xffeee2df },
        { "None ", 0xffeee2df }, { "LFO", 0xffeee2df },
    };

    // Only the exact name "None" has its own colour. Other case, a trailing space, an empty name
    // and other names such as LFO all give the default colour.
    for (const auto& [name, argb] : colours)
        EXPECT_EQ (design.getColourForName (name), juce::Colour (argb)) << name;
}

TEST (PluginDesign, InitTakesPagesDescriptorsAndANewHeaderEachTime)
{
    HeaderPartsDesign design;
    EXPECT_EQ (design.header, nullptr);
    design.init ("vantrel");
    EXPECT_EQ (design.calls.joinIntoString (", "), "packs, categories, about logo, header logo, logo");
    ASSERT_NE (design.header, nullptr);
    // A SafePointer becomes null when its component is deleted, which lets the test see that the
    // second init deletes the first header.
    juce::Component::SafePointer<PluginHeader> firstHeader (design.header);
    ASSERT_EQ (design.pages.size(), 1u);
    EXPECT_EQ (design.pages[0], &design.first);
    ASSERT_EQ (design.controlDescriptors.count (1), 1u);

    design.init ("vantrel");
    EXPECT_EQ (firstHeader, nullptr); // deleted
    EXPECT_NE (design.header, nullptr);
    EXPECT_EQ (design.pageCalls, 2);
    EXPECT_EQ (design.controlDescriptors.count (1), 0u); // the previous descriptors are gone
    const auto& descriptor = design.controlDescriptors.at (2);
    EXPECT_EQ (descriptor.label, "Cutoff");
    EXPECT_EQ (descriptor.linkedParameterIds, std::vector<int> { 2 });
    EXPECT_EQ (descriptor.connectors, (std::vector<bool> { true, false }));
    EXPECT_EQ (descriptor.colour, juce::Colour (0xff000000));
    EXPECT_EQ (descriptor.prebuiltContainer, nullptr);
}

TEST (ControlDescriptor, DefaultDescribesNoControl)
{
    const ControlDescriptor descriptor;
    // A containerType of −1, an empty label and no connectors describe no control.
    EXPECT_EQ (descriptor.containerType, -1);
    EXPECT_TRUE (descriptor.label.empty());
    EXPECT_EQ (descriptor.connectors, (std::vector<bool> { false, false }));
    EXPECT_EQ (descriptor.prebuiltContainer, nullptr);
}

TEST (RuleGroup, ConditionsAllOfAndAnyOf)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::vector<int>, int>> conditions; // values, current value
        bool matchAny;
        bool holds;
    };

    // In all-of mode an empty value list holds for any non-zero current value; in any-of mode it
    // needs a value above zero. With no conditions at all, all-of holds and any-of does not, as
    // for an empty conjunction and an empty disjunction.
    const Case cases[] = {
        { "listed value", { { { 1, 3 }, 3 } }, false, true },
        { "unlisted value", { { { 1, 3 }, 2 } }, false, false },
        { "empty list, non-zero", { { {}, -1 } }, false, true },
        { "empty list, zero", { { {}, 0 } }, false, false },
        { "any-of: empty list needs above zero", { { {}, -1 } }, true, false },
        { "any-of: empty list, above zero", { { {}, 2 } }, true, true },
        { "all of two, one fails", { { { 1 }, 1 }, { { 2 }, 0 } }, false, false },
        { "any of two, one holds", { { { 1 }, 1 }, { { 2 }, 0 } }, true, true },
        { "no conditions, all of", {}, false, true },
        { "no conditions, any of", {}, true, false },
    };

    for (const auto& c : cases)
    {
        std::vector<RuleCondition> conditions;

        for (const auto& [values, current] : c.conditions)
            conditions.push_back ({ 0, values, current });

        RuleGroup group (conditions, { 4, 5 });
        // A new group is not dirty, and matchAny is set only after construction.
        EXPECT_FALSE (group.dirty);
        group.matchAny = c.matchAny;
        EXPECT_EQ (group.holds(), c.holds) << c.what;
    }
}
