/*
 * Tests of how Editor builds itself from a TestDesign. They cover the first window size, scale
 * limits and the static UIMetrics values, the layout at the smallest size, building and binding
 * containers, pages, the refresh timer and the colours in destination lists. The UIMetrics values
 * are static. The first editor computes them, and later editors update only currentHeight. The
 * processor keeps lastEditorSize and currentPage across editors, so a new editor opens at the size
 * and page the previous one left.
 */
#include "ui/framework/Editor.h"
#include "engine/OrlanParameterIds.h"
#include "plugin/ProcessorTestSupport.h"
#include "support/TemporaryHome.h"
#include "ui/framework/ControlEditorOverlay.h"
#include "ui/framework/DropdownListContainer.h"
#include "ui/framework/UIMetrics.h"
#include "ui/product/PluginHeader.h"
#include "ui/support/EditorTestSupport.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace ids = OrlanParameterIds;
using uitest::TestDesign;

namespace
{
using EditorFixture = uitest::EditorTest;
} // namespace

TEST (EditorSize, FirstWindowFollowsTheDesignAndTheDisplay)
{
    struct Case
    {
        const char* name;
        std::optional<int> displayWidth;
        float width, height;
    };

    for (const auto& c :
         { Case { "no display", std::nullopt, 1200.0f, 540.0f }, Case { "a wide display", 1920, 1200.0f, 540.0f },
           Case { "a display 1280 wide", 1280, 1024.0f, 460.8f } })
    {
        SCOPED_TRACE (c.name);
        // With no display, or a wide one, the design size is kept. For a 1280-wide display the
        // width is 1024, four fifths of 1280. The height is 1024 × 540 / 1200 = 460.8, which keeps
        // the design's ratio.
        const auto size = Editor::getInitialSize (1200, 540, c.displayWidth);
        EXPECT_FLOAT_EQ (size.x, c.width);
        EXPECT_FLOAT_EQ (size.y, c.height);
    }
}

TEST_F (EditorFixture, OpensAtTheDesignSizeWithScaleLimitsAndComputesTheMetrics)
{
    auto editor = makeEditor();

    // Headless: no display, so the design size.
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1200, 540));

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    // The limits are half the design size (600 × 270) and 1.2 times it (1440 × 648). The aspect
    // ratio is fixed, so a resize can never distort the layout.
    EXPECT_EQ (constrainer->getMinimumWidth(), 600);
    EXPECT_EQ (constrainer->getMinimumHeight(), 270);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1440);
    EXPECT_EQ (constrainer->getMaximumHeight(), 648);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1200.0 / 540.0);

    // S = 540 / 360 = 1.5; a page selector (two pages) and the instrument's keyboard strip.
    EXPECT_FLOAT_EQ (UIMetrics::referenceHeight, 540.0f);
    // With scale 1.5 the header is 52.5, the page selector 37.5 and the keyboard strip 75.
    // Together they make the 165 that the page fraction subtracts from 540.
    EXPECT_FLOAT_EQ (UIMetrics::headerHeight, 52.5f);
    EXPECT_FLOAT_EQ (UIMetrics::pageSelectorHeight, 37.5f);
    EXPECT_FLOAT_EQ (UIMetrics::keyboardHeight, 75.0f);
    EXPECT_NEAR (UIMetrics::pageAreaFraction, (540.0f - 165.0f) / 540.0f, 1e-6f);

    EXPECT_TRUE (processor.lastEditorSize.saved);
    EXPECT_FLOAT_EQ (processor.lastEditorSize.width, 1200.0f);
    EXPECT_FLOAT_EQ (processor.lastEditorSize.height, 540.0f);
}

TEST_F (EditorFixture, ASecondEditorTakesTheSavedSizeAndLeavesTheMetricsAlone)
{
    // The temporary editor is destroyed at the end of this statement, after its resize has been
    // saved to the processor.
    makeEditor()->setSize (900, 405);
    EXPECT_FLOAT_EQ (processor.lastEditorSize.width, 900.0f);

    // A value that no editor computes: it survives only if the second editor leaves the shared
    // metrics alone.
    UIMetrics::fontHeight = 12.5f; // a value no editor computes
    auto second = makeEditor();

    EXPECT_EQ (second->getWidth(), 900);
    EXPECT_EQ (second->getHeight(), 405);
    EXPECT_FLOAT_EQ (UIMetrics::fontHeight, 12.5f);
    EXPECT_FLOAT_EQ (UIMetrics::referenceHeight, 540.0f);
    EXPECT_FLOAT_EQ (UIMetrics::currentHeight, 405.0f) << "only the current height follows the layout";
}

TEST_F (EditorFixture, LaysOutByTheMetricsAtTheSmallestSize)
{
    auto editor = makeEditor();
    editor->setSize (600, 270);

    // k = 0.5: header 26.25, page selector 18.75, keyboard strip 37.5.
    EXPECT_FLOAT_EQ (UIMetrics::currentHeight, 270.0f);
    // Scale 0.5 gives a header of 26.25, truncated to 26. The page selector starts at 26, is 18.75
    // high and is truncated to 18.
    EXPECT_EQ (editor->header->getBounds(), juce::Rectangle<int> (0, 0, 600, 26));
    EXPECT_EQ (editor->pageSelector->getBounds(), juce::Rectangle<int> (0, 26, 600, 18));

    // Pages start at 26.25 + 18.75 = 45. Their height is 270 - 45 - 37.5 = 187.5, truncated to
    // 187.
    for (auto* page : editor->design->pages)
        EXPECT_EQ (page->getBounds(), juce::Rectangle<int> (0, 45, 600, 187));

    // Overlays cover everything but the header and the strip, rounded: (0, 26, 600, 206).
    const juce::Rectangle<int> overlay (0, 26, 600, 206);
    EXPECT_EQ (editor->controlEditorOverlay->getBounds(), overlay);
    EXPECT_EQ (editor->header->presetBrowser->getBounds(), overlay);
    EXPECT_EQ (editor->header->overlaysManager->aboutOverlay->getBounds(), overlay);
    EXPECT_EQ (editor->header->overlaysManager->alertOverlay->getBounds(), overlay);

    EXPECT_FLOAT_EQ (processor.lastEditorSize.width, 600.0f);
    EXPECT_FLOAT_EQ (processor.lastEditorSize.height, 270.0f);
}

TEST_F (EditorFixture, BuildsBindsPlacesAndColoursEveryDescribedControl)
{
    auto editor = makeEditor();
    auto& design = designOf (*editor);

    // Twelve descriptors, each with a container; nothing for the other parameters.
    EXPECT_EQ (editor->containers.size(), 12u);
    EXPECT_EQ (editor->containers.count (ids::filterResonance), 0u);
    EXPECT_EQ (editor->containers.count (ids::peak), 0u);

    for (auto& [id, container] : editor->containers)
    {
        SCOPED_TRACE (id);
        // Every container, probe or real, reports to this editor. A probe also records that it was
        // bound exactly once, to the processor's state.
        EXPECT_EQ (container->delegate, editor.get());

        if (auto* probe = dynamic_cast<uitest::ProbeContainer*> (container))
        {
            EXPECT_EQ (probe->attachCount, 1);
            EXPECT_EQ (probe->attachedState, &processor.valueTreeState);
        }
    }

    struct Placement
    {
        int id;
        size_t section;
        juce::uint32 colour;
    };

    // Each control sits in the section its design names. The container and the stored descriptor
    // both take that section's colour.
    for (const auto& p : { Placement { ids::volume, 0, TestDesign::globalColour },
                           Placement { ids::arpeggiatorSyncRate, 1, TestDesign::arpColour },
                           Placement { ids::lfoDestination1, 2, TestDesign::lfoColour },
                           Placement { ids::filterCutoff, 3, TestDesign::filterColour } })
    {
        SCOPED_TRACE (p.id);
        auto* container = editor->containers.at (p.id);
        EXPECT_EQ (container->getParentComponent(), design.sections[p.section].get());
        EXPECT_EQ (container->accentColour.getARGB(), p.colour);
        EXPECT_EQ (design.controlDescriptors[p.id].colour.getARGB(), p.colour);
    }

    // A linked parameter takes the colour of the section that shows its control.
    EXPECT_EQ (design.controlDescriptors[ids::filterResonance].colour.getARGB(), TestDesign::filterColour);
    // Master detune has no control in any section, so its descriptor keeps an opaque black colour.
    EXPECT_EQ (design.controlDescriptors[ids::masterDetune].colour.getARGB(), 0xff000000u);

    EXPECT_TRUE (processor.kernel->editorOpen);
    EXPECT_EQ (uitest::TestBuilder::alive, 0) << "the builder is deleted by the constructor";
}

TEST_F (EditorFixture, AControlNoSectionListsIsBuiltAndPolledButNeverShown)
{
    TestDesign::Options options;
    // This container is built and bound but placed in no section, so it has no parent. The
    // connector flags are copied to it as given.
    options.descriptors[ids::masterDetune] = ControlDescriptor ("Detune", 2, {}, {}, { true, false }, {});
    // A type of -1 makes no container at all, as the count check below shows.
    options.descriptors[ids::retrigger] = ControlDescriptor ("Unused", -1, {}, {}, { false, false }, {});
    auto editor = makeEditor (options);

    auto* orphan = dynamic_cast<uitest::ProbeContainer*> (editor->containers.at (ids::masterDetune));
    ASSERT_NE (orphan, nullptr);
    EXPECT_EQ (orphan->getParentComponent(), nullptr);
    EXPECT_EQ (orphan->connectors, (std::vector<bool> { true, false }));
    EXPECT_EQ (editor->containers.count (ids::retrigger), 0u);

    // An unplaced container is still polled: one tick with needsPolling set gives exactly one
    // refresh.
    orphan->needsPolling = true;
    editor->timerCallback();
    EXPECT_EQ (orphan->refreshCount, 1);
}

TEST_F (EditorFixture, APrebuiltContainerIsUsedAndOwnedByTheEditor)
{
    auto* prebuilt = new uitest::ProbeContainer (nullptr, "custom", 99);
    TestDesign::Options options;
    ControlDescriptor d;
    d.prebuiltContainer = prebuilt;
    options.descriptors[ids::glide] = d;

    auto editor = makeEditor (options);
    // The prebuilt container takes the place of the built one. The editor gives it its parameter
    // and binds it once.
    EXPECT_EQ (editor->containers.at (ids::glide), prebuilt);
    EXPECT_EQ (prebuilt->parameter, processor.kernel->parameterList->parametersById[ids::glide].get());
    EXPECT_EQ (prebuilt->attachCount, 1);

    // The count includes the prebuilt container, so the drop after the reset shows that the editor
    // deleted it along with the probes it built itself.
    const auto probes = std::count_if (editor->containers.begin(), editor->containers.end(),
                                       [] (const auto& entry)
                                       { return dynamic_cast<uitest::ProbeContainer*> (entry.second) != nullptr; });
    const auto before = uitest::ProbeContainer::alive.load();
    editor.reset();
    EXPECT_EQ (uitest::ProbeContainer::alive, before - probes);
}

TEST_F (EditorFixture, OnePageHasNoPageSelector)
{
    TestDesign::Options options;
    options.pageCount = 1;
    auto editor = makeEditor (options);

    EXPECT_EQ (editor->pageSelector->getParentComponent(), nullptr);
    // With one page the selector is never added and takes no height. The page therefore starts
    // right under the header, at 52.5 truncated to 52.
    EXPECT_FLOAT_EQ (UIMetrics::pageSelectorHeight, 0.0f);
    EXPECT_TRUE (editor->design->pages[0]->isVisible());
    EXPECT_EQ (editor->design->pages[0]->getY(), 52);
}

TEST_F (EditorFixture, ShowsTheSavedPageWithItsButtonLitAndRemembersTheNextOne)
{
    // The saved page is set before construction, so the editor opens on page 1 with the second
    // button lit.
    processor.currentPage = 1;
    auto editor = makeEditor();
    auto& design = designOf (*editor);

    EXPECT_FALSE (design.ownedPages[0]->isVisible());
    EXPECT_TRUE (design.ownedPages[1]->isVisible());
    EXPECT_EQ (design.sections[2]->getParentComponent(), design.ownedPages[1].get());
    EXPECT_TRUE (design.sections[2]->isVisible());

    ASSERT_EQ (editor->pageSelector->buttons.size(), 2u);
    EXPECT_FALSE (editor->pageSelector->buttons[0]->getToggleState());
    EXPECT_TRUE (editor->pageSelector->buttons[1]->getToggleState());
    EXPECT_EQ (editor->pageSelector->buttons[1]->getButtonText(), "MOD");

    // Clicking switches which page is visible and writes the new page back to the processor. The
    // next editor then opens on page 0.
    editor->pageSelector->buttons[0]->onClick();
    EXPECT_TRUE (design.ownedPages[0]->isVisible());
    EXPECT_FALSE (design.ownedPages[1]->isVisible());
    EXPECT_EQ (processor.currentPage, 0);

    editor.reset();
    auto next = makeEditor();
    EXPECT_TRUE (designOf (*next).ownedPages[0]->isVisible());
    EXPECT_TRUE (next->pageSelector->buttons[0]->getToggleState());
}

TEST_F (EditorFixture, ARefreshRateOfZeroLeavesTheTimerStopped)
{
    TestDesign::Options options;
    options.refreshRate = 0;
    EXPECT_FALSE (makeEditor (options)->isTimerRunning());

    options.refreshRate = 60;
    auto editor = makeEditor (options);
    EXPECT_TRUE (editor->isTimerRunning());
    // At 60 refreshes per second the interval is 1000 / 60 = 16.67 ms, truncated to 16.
    EXPECT_EQ (editor->getTimerInterval(), 16);
}

TEST_F (EditorFixture, DestinationListItemsTakeTheColoursOfTheControlsTheyName)
{
    auto editor = makeEditor();
    auto* list = dynamic_cast<DropdownListContainer*> (editor->containers.at (ids::lfoDestination1));
    ASSERT_NE (list, nullptr);

    std::map<juce::String, juce::uint32> colours;
    juce::PopupMenu::MenuItemIterator item (*list->comboBox.getRootMenu());
    const auto& entries =
        dynamic_cast<Parameter&> (*processor.kernel->parameterList->parametersById[ids::lfoDestination1])
            .modulationDestinations->entries;

    // Menu items are read in order alongside the destination entries, one for one. A menu longer
    // than the entry list fails the assertion instead of reading past the end.
    for (size_t i = 0; item.next(); ++i)
    {
        ASSERT_LT (i, entries.size());
        colours[entries[i].name] = item.getItem().colour.getARGB();
    }

    EXPECT_EQ (colours.size(), entries.size()) << "one colour per item";

    const std::map<juce::String, juce::uint32> expected {
        { "None", 0xff1d1d1d },                 // the design's colour for "None"
        { "Pitch", 0xffeee2df },                // no parameter: the design's colour for names
        { "Volume", TestDesign::globalColour }, // a control in a section: its colour
        { "UnisonDetune", TestDesign::globalColour },
        { "Osc1Octave", TestDesign::lfoColour },
        { "FilterCutoff", TestDesign::filterColour },
        { "FilterResonance", TestDesign::filterColour }, // linked by the cutoff's control
        { "VibratoAmount", 0xff000000 },                 // a parameter without a control
    };

    for (const auto& [name, colour] : expected)
    {
        SCOPED_TRACE (name);
        EXPECT_EQ (colours[name], colour);
    }
}

TEST_F (EditorFixture, ADropdownWithOptionsOfItsOwnIsNoDestinationList)
{
    TestDesign::Options options;
    // Options given in the descriptor replace the destination list, so its items are not coloured
    // by destination.
    options.descriptors[ids::lfoDestination1] =
        ControlDescriptor ("Destination", 16, {}, { "A", "B" }, { false, false }, {});
    auto editor = makeEditor (options);

    auto* list = dynamic_cast<DropdownListContainer*> (editor->containers.at (ids::lfoDestination1));
    ASSERT_NE (list, nullptr);
    EXPECT_FALSE (list->colouredItems);
}
