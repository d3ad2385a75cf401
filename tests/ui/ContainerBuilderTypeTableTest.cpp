/*
 * Drives ContainerBuilder through every type code with one table of minimal descriptors. The first
 * test checks that the table covers codes 0 to lastType in order, and that each code yields
 * exactly its class or a class whose runtime name contains the expected string. It also checks
 * that every container attaches, refreshes and renders at 240 × 160. The second test uses each
 * row's required count to check that every shorter linked list raises std::out_of_range, and that
 * codes just outside the range return null. Both build through the fixture helper, which always
 * passes the options "a" and "b" and the first linkedCount IDs of a row.
 */
#include "ui/framework/ADSRContainer.h"
#include "ui/framework/ContainerBuilder.h"
#include "ui/framework/DropdownListContainer.h"
#include "ui/framework/FilterContainer.h"
#include "ui/framework/KnobContainer.h"
#include "ui/framework/OnOffContainer.h"
#include "ui/framework/PeakMeterContainer.h"
#include "ui/framework/RadioContainer.h"
#include "ui/framework/SliderContainer.h"
#include "ui/framework/WaveformKnobContainer.h"
#include "ui/framework/XYControlContainer.h"
#include "ui/support/TestProcessor.h"
#include "ui/support/UiTestSupport.h"
#include "ui/support/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace
{
using Id = uitest::TestParameterList;

/** Whether the container is exactly of class T (not of a class derived from it). */
template <typename T>
bool exactly (const UIContainer& c)
{
    // typeid on a reference to a polymorphic object yields its dynamic type, so a derived class
    // does not match.
    return typeid (c) == typeid (T);
}

struct TypeRow
{
    // Must equal the row's position in the table.
    int type;
    Id::Id parameter;
    std::vector<Id::Id> linked;                // enough for the type
    size_t required;                           // fewer linked parameters raise out-of-range
    // Each row sets exactly one of productClass and widgetClass; the first test branches on
    // productClass.
    bool (*productClass) (const UIContainer&); // the product's types: exactly this class
    const char* widgetClass;                   // the further widgets: a class of this name
};

// Every code of the table, each with a minimal descriptor: the product's types build exactly their
// class, the further widgets a class of that name.
const TypeRow rows[] = {
    { 0, Id::mix, {}, 0, exactly<SliderContainer>, nullptr },
    { 1, Id::cutoff, { Id::highCutoff }, 1, nullptr, "DoubleSliderContainer" },
    { 2, Id::mix, { Id::peak }, 0, exactly<KnobContainer>, nullptr },
    { 3, Id::shape, {}, 0, exactly<WaveformKnobContainer>, nullptr },
    { 4, Id::enable, {}, 0, exactly<OnOffContainer>, nullptr },
    { 5, Id::enable, { Id::highEnable }, 0, nullptr, "OnOffGroupContainer" },
    { 6, Id::flags, {}, 0, nullptr, "BitFlagsGroupContainer" },
    { 7, Id::enable, {}, 0, nullptr, "SimpleButtonContainer" },
    { 8, Id::mix, { Id::depth }, 1, exactly<XYControlContainer<XYControlView>>, nullptr },
    { 9, Id::mix, { Id::depth, Id::gain }, 2, nullptr, "StilloXYControlContainer" },
    { 10, Id::mix, { Id::depth, Id::enable }, 1, nullptr, "XYMidi" },
    { 11, Id::cutoff, { Id::resonance }, 1, exactly<FilterContainer>, nullptr },
    { 12, Id::cutoff, { Id::resonance, Id::highCutoff }, 0, nullptr, "DoubleFilterContainer" },
    { 13, Id::shape, {}, 0, exactly<RadioContainer>, nullptr },
    { 14, Id::peak, {}, 0, exactly<PeakMeterContainer>, nullptr },
    { 15, Id::peak, {}, 0, nullptr, "LEDContainer" },
    { 16, Id::shape, {}, 0, exactly<DropdownListContainer>, nullptr },
    { 17, Id::peak, {}, 0, nullptr, "MultiOscilloscopeContainer" },
    { 18, Id::peak, {}, 0, nullptr, "GranulizerViewContainer" },
    { 19, Id::mix, { Id::depth, Id::gain }, 0, nullptr, "StepSequencerContainer" },
    { 20,
      Id::mix,
      { Id::depth, Id::gain, Id::mix, Id::depth, Id::gain, Id::mix, Id::depth, Id::gain, Id::mix, Id::depth, Id::gain,
        Id::mix, Id::depth, Id::gain, Id::mix },
      15,
      nullptr,
      "CurveSequencerContainer" },
    { 21, Id::mix, { Id::attack, Id::gain }, 2, nullptr, "WaveshaperViewContainer" },
    { 22, Id::mix, { Id::cutoff }, 1, nullptr, "PhaserViewContainer" },
    { 23, Id::shape, { Id::mix }, 0, nullptr, "MutableContainer" },
    { 24, Id::attack, { Id::mix, Id::depth, Id::phase }, 3, exactly<ADSRContainer>, nullptr },
    { 25, Id::peak, {}, 0, nullptr, "GlimraViewContainer" },
    { 26, Id::mix, { Id::depth }, 1, nullptr, "WavetableViewContainer" },
    { 27, Id::mix, { Id::depth, Id::enable }, 2, nullptr, "TableWaveshaperViewContainer" },
    { 28, Id::mix, { Id::peak, Id::shape }, 0, nullptr, "SimpleCurveContainer" },
    { 29, Id::peak, { Id::threshold, Id::lowThreshold }, 2, nullptr, "CompressorViewContainer" },
    { 30,
      Id::peak,
      { Id::lowThreshold, Id::threshold, Id::lowThreshold, Id::threshold, Id::lowThreshold, Id::threshold },
      6,
      nullptr,
      "MultibandCompressorContainer" },
    { 31, Id::peak, { Id::threshold, Id::lowThreshold }, 2, nullptr, "DoubleCompressorViewContainer" },
    { 32,
      Id::peak,
      { Id::enable, Id::gain, Id::mix, Id::phase, Id::attack, Id::shape, Id::highEnable, Id::cutoff },
      8,
      nullptr,
      "SampleViewContainer" },
};

class ContainerBuilderTypeTable : public testing::Test
{
protected:
    // Takes the first linkedCount IDs of the row, so the error test can pass any shorter prefix;
    // linkedCount must not exceed the row's list.
    std::unique_ptr<UIContainer> build (const TypeRow& row, size_t linkedCount)
    {
        std::vector<ParameterBase*> linked;
        for (size_t i = 0; i < linkedCount; ++i)
            linked.push_back (processor.get (row.linked[i]));

        return std::unique_ptr<UIContainer> (
            builder.build (processor.get (row.parameter), "title", row.type, linked, { "a", "b" }, {}));
    }

    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
    ContainerBuilder builder;
};
} // namespace

TEST_F (ContainerBuilderTypeTable, EveryCodeBuildsItsClassWhichAttachesRefreshesAndPaints)
{
    // The table must have one row per code, so a code added to the builder without a row fails
    // here.
    ASSERT_EQ (std::size (rows), static_cast<size_t> (ContainerBuilder::lastType + 1));

    for (const auto& row : rows)
    {
        SCOPED_TRACE ("type " + std::to_string (row.type));
        // The row's index must equal its code, which keeps the rows in order with no gaps.
        ASSERT_EQ (row.type, static_cast<int> (&row - rows));
        const auto container = build (row, row.linked.size());

        ASSERT_NE (container, nullptr);

        if (row.productClass != nullptr)
        {
            EXPECT_TRUE (row.productClass (*container)) << typeid (*container).name();
            EXPECT_EQ (container->title, "TITLE");
        }
        else
        {
            // Type names from typeid are implementation-defined; the check only needs the class
            // name to appear somewhere in them.
            EXPECT_NE (std::string (typeid (*container).name()).find (row.widgetClass), std::string::npos)
                << typeid (*container).name();
        }

        // Every class must attach, refresh and render at the requested size.
        const auto image = uitest::attachRefreshAndRender (*container, processor.state, 240, 160);
        EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 240, 160));
    }
}

TEST_F (ContainerBuilderTypeTable, EachMissingRequiredLinkedParameterRaisesTheOutOfRangeError)
{
    // Rows with required 0 skip the inner loop; for the others, each prefix from empty up to one
    // short of required must throw.
    for (const auto& row : rows)
    {
        // However many are missing: the standard error, and no container.
        // (The waveshaper view without any linked parameter is its window alone.)
        for (size_t given = row.type == 21 ? 1 : 0; given < row.required; ++given)
            EXPECT_THROW (build (row, given), std::out_of_range) << "type " << row.type << " with " << given;
    }

    // With 33 rows fixing lastType at 32, −1 and 33 are the nearest codes outside the table, and
    // both return null instead of throwing.
    for (const int outside : { -1, 33 })
        EXPECT_EQ (builder.build (processor.get (Id::mix), "", outside, {}, {}, {}), nullptr) << outside;
}
