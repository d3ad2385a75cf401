/*
 * Drives ContainerBuilder over a table of widget type numbers. Each row gives the main parameter,
 * the linked parameters, the class the built container must be and how many linked parameters that
 * type needs. A parameterised test builds each row, checks the resulting class, then attaches,
 * refreshes and renders it at 240×160. A second test passes one linked parameter fewer than each
 * type requires and expects std::out_of_range.
 */
#include "support/TestProcessor.h"
#include "support/UiTestSupport.h"
#include "support/WidgetTestSupport.h"
#include "ui/framework/ContainerBuilder.h"
#include "ui/framework/UIContainer.h"

#include <memory>
#include <stdexcept>
#include <typeinfo>

namespace
{
using uitest::TestParameterList;
using Id = TestParameterList::Id;

/** A minimal descriptor of one further widget: the type, its parameter, its linked parameters. */
struct WidgetCase
{
    // The numeric widget type passed to ContainerBuilder::build.
    int type;
    Id parameter;
    std::vector<Id> linked;
    // Matched as a substring of the built container's runtime type name.
    const char* className;
    size_t requiredLinked; // fewer linked parameters raise out-of-range
};

// Types 10, 12 and 23 appear twice with different linked lists, so the builder is tested with both
// a full and a short or empty list.
const WidgetCase widgetCases[] = {
    { 1, TestParameterList::cutoff, { TestParameterList::highCutoff }, "DoubleSliderContainer", 1 },
    { 5, TestParameterList::enable, { TestParameterList::highEnable }, "OnOffGroupContainer", 0 },
    { 6, TestParameterList::flags, {}, "BitFlagsGroupContainer", 0 },
    { 9, TestParameterList::mix, { TestParameterList::gain, TestParameterList::depth }, "StilloXYControlContainer", 2 },
    { 10, TestParameterList::mix, { TestParameterList::gain, TestParameterList::enable }, "XYMidiContainer", 1 },
    { 10, TestParameterList::mix, { TestParameterList::gain }, "XYMidiContainer", 1 },
    { 12,
      TestParameterList::cutoff,
      { TestParameterList::resonance, TestParameterList::enable, TestParameterList::highCutoff,
        TestParameterList::highResonance, TestParameterList::highEnable, TestParameterList::gain },
      "DoubleFilterContainer",
      0 },
    { 12, TestParameterList::cutoff, {}, "DoubleFilterContainer", 0 },
    { 23, TestParameterList::mix, { TestParameterList::gain, TestParameterList::depth }, "MutableContainer", 0 },
    { 23, TestParameterList::mix, {}, "MutableContainer", 0 },
    { 7, TestParameterList::enable, {}, "SimpleButtonContainer", 0 },
    { 15, TestParameterList::peak, {}, "LEDContainer", 0 },
    { 17, TestParameterList::peak, {}, "MultiOscilloscopeContainer", 0 },
    { 18, TestParameterList::peak, {}, "GranulizerViewContainer", 0 },
    { 19, TestParameterList::mix, { TestParameterList::depth, TestParameterList::gain }, "StepSequencerContainer", 0 },
    { 22, TestParameterList::mix, { TestParameterList::cutoff }, "PhaserViewContainer", 1 },
    { 20, TestParameterList::mix, std::vector<Id> (15, TestParameterList::depth), "CurveSequencerContainer", 15 },
    { 26, TestParameterList::mix, { TestParameterList::gain }, "WavetableViewContainer", 1 },
    { 27,
      TestParameterList::mix,
      { TestParameterList::gain, TestParameterList::enable },
      "TableWaveshaperViewContainer",
      2 },
    { 32,
      TestParameterList::peak,
      { TestParameterList::enable, TestParameterList::gain, TestParameterList::mix, TestParameterList::phase,
        TestParameterList::attack, TestParameterList::shape, TestParameterList::highEnable, TestParameterList::cutoff },
      "SampleViewContainer",
      8 },
};

struct FurtherWidgetsBuilder : testing::TestWithParam<WidgetCase>
{
    // Returns the parameters for the first count ids, stopping early if fewer ids are given.
    std::vector<ParameterBase*> linkedOf (const std::vector<Id>& ids, size_t count)
    {
        std::vector<ParameterBase*> result;

        for (size_t i = 0; i < count && i < ids.size(); ++i)
            result.push_back (processor.get (ids[i]));

        return result;
    }

    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
    ContainerBuilder builder;
};

TEST_P (FurtherWidgetsBuilder, BuildsAttachesRefreshesAndPaints)
{
    const auto& c = GetParam();
    // The ownership of the returned container passes to the unique_ptr. The two empty arguments
    // are left at their defaults.
    std::unique_ptr<UIContainer> container (
        builder.build (processor.get (c.parameter), "Widget", c.type, linkedOf (c.linked, c.linked.size()), {}, {}));
    ASSERT_NE (container, nullptr);
    // typeid names are implementation-defined, so only a substring match against the class name is
    // made.
    EXPECT_NE (std::string (typeid (*container).name()).find (c.className), std::string::npos)
        << typeid (*container).name();

    // Attaches to the processor state, refreshes and renders at 240×160; the image size checks
    // that rendering completed at those bounds.
    const auto image = uitest::attachRefreshAndRender (*container, processor.state, 240, 160);
    EXPECT_EQ (image.getWidth(), 240);
    EXPECT_EQ (image.getHeight(), 160);
}

// Test names are built from type and linked count, e.g. "Type10With2Linked". They must be unique,
// and the repeated types 10, 12 and 23 differ only in their count.
INSTANTIATE_TEST_SUITE_P (Types, FurtherWidgetsBuilder, testing::ValuesIn (widgetCases),
                          [] (const testing::TestParamInfo<WidgetCase>& param)
                          {
                              return "Type" + std::to_string (param.param.type) + "With" +
                                     std::to_string (param.param.linked.size()) + "Linked";
                          });

TEST (FurtherWidgetsBuilderLinks, MissingLinkedParameterRaisesOutOfRange)
{
    uitest::TestProcessor processor;
    ContainerBuilder builder;

    for (const auto& c : widgetCases)
    {
        // Types that need no linked parameters cannot be given too few.
        if (c.requiredLinked == 0)
            continue;

        SCOPED_TRACE (c.type);
        std::vector<ParameterBase*> tooFew;

        // This gives one parameter fewer than required. For example, type 9 needs 2 and receives
        // only the first.
        for (size_t i = 0; i + 1 < c.requiredLinked; ++i)
            tooFew.push_back (processor.get (c.linked[i]));

        EXPECT_THROW (builder.build (processor.get (c.parameter), "Widget", c.type, tooFew, {}, {}), std::out_of_range);
    }
}
} // namespace
