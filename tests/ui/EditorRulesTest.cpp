/*
 * Tests of how the editor applies rule groups and parameter switches. A change reaches the editor
 * through parameterChanged, which only records it. The next timerCallback acts on it: it greys
 * targets, updates condition values, shows one switch alternative and, one tick later, recolours
 * titles. Each test builds an editor on the fixture's processor with makeEditor. A group or switch
 * that a test adds itself is a local object held by pointer, so the test removes it before it goes
 * out of scope; otherwise the editor would keep a pointer to a destroyed object.
 */
#include "engine/OrlanParameterIds.h"
#include "plugin/ProcessorTestSupport.h"
#include "support/TemporaryHome.h"
#include "ui/framework/ControlEditorOverlay.h"
#include "ui/framework/Editor.h"
#include "ui/framework/UIMetrics.h"
#include "ui/product/PluginHeader.h"
#include "ui/support/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace ids = OrlanParameterIds;
using uitest::TestDesign;

namespace
{
using EditorRulesFixture = uitest::EditorTest;

/** A change as the state reports it, then one timer tick. */
void changeAndTick (Editor& editor, const juce::String& id, float value)
{
    // Both steps are needed: the HostChanges test shows that parameterChanged alone changes
    // nothing visible until the tick.
    editor.parameterChanged (id, value);
    editor.timerCallback();
}

// The editor changes this colour only at the tick after a container's inactive flag flips, so
// tests read it to see whether that recolouring has happened.
juce::Colour titleColourOf (UIContainer& container)
{
    return container.titleLabel->findColour (juce::Label::textColourId);
}
} // namespace

TEST_F (EditorRulesFixture, ARuleGroupGreysItsTargetsWhileItsValueListDoesNotHoldTheValue)
{
    auto editor = makeEditor();
    auto& detune = *editor->containers.at (ids::unisonDetune);

    // UnisonVoiceCount starts at 1: not in {2, ..., 7}.
    EXPECT_TRUE (detune.inactive);

    // 2 and 7 are the ends of the group's list, so detune is active. 0, 1 and 8 fall outside, so
    // it is greyed. The final 4 comes after a greyed state and shows the greying is undone.
    for (const auto& [value, inactive] : std::vector<std::pair<float, bool>> {
             { 2.0f, false }, { 7.0f, false }, { 0.0f, true }, { 1.0f, true }, { 8.0f, true }, { 4.0f, false } })
    {
        SCOPED_TRACE (value);
        changeAndTick (*editor, "UnisonVoiceCount", value);
        EXPECT_EQ (detune.inactive, inactive);
    }
}

TEST_F (EditorRulesFixture, EmptyValueListsHoldForNonZeroInAllOfGroupsAndForPositiveInAnyOfGroups)
{
    auto editor = makeEditor();
    auto& octave = *editor->containers.at (ids::osc1Octave);

    struct Case
    {
        bool matchAny;
        float value;
        bool holds;
    };

    const std::vector<Case> cases {
        { false, -1.0f, true }, { false, 0.0f, false }, { false, 2.0f, true },
        { true, -1.0f, false }, { true, 0.0f, false },  { true, 2.0f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.matchAny) + " " + std::to_string (c.value));
        // Each condition gives an id, its list of values and a current value, seeded here
        // directly, so -1.0f becomes -1. Target 9999 has no container, and evaluation has to pass
        // over it without failing.
        RuleGroup group ({ { ids::osc1Octave, {}, static_cast<int> (c.value) } }, { ids::osc1Octave, 9999 });
        group.matchAny = c.matchAny;
        // Only a dirty group is evaluated. The check that follows shows that applyRuleGroup clears
        // the flag afterwards.
        group.dirty = true;
        editor->applyRuleGroup (&group);
        EXPECT_EQ (octave.inactive, ! c.holds);
        EXPECT_FALSE (group.dirty);
    }

    // Empty condition lists: an all-of group holds, an any-of group does not.
    for (const auto matchAny : { false, true })
    {
        RuleGroup group ({}, { ids::osc1Octave });
        group.matchAny = matchAny;
        group.dirty = true;
        editor->applyRuleGroup (&group);
        EXPECT_EQ (octave.inactive, matchAny);
    }

    // A group that is not dirty is not evaluated.
    RuleGroup clean ({ { ids::osc1Octave, {}, 0 } }, { ids::osc1Octave });
    // The last any-of iteration left the octave greyed. Resetting it matters because evaluating
    // this all-of group (empty list, value 0, so it does not hold) would grey it again; staying
    // active shows the group was skipped.
    octave.setInactive (false);
    editor->applyRuleGroup (&clean);
    EXPECT_FALSE (octave.inactive);
}

TEST_F (EditorRulesFixture, ChangesAreTruncatedWhileTheFirstEvaluationRounds)
{
    // The state is set before the editor exists, so initialiseRules has to read 2.7 from the state
    // rather than from a change.
    setPlainValue (processor.valueTreeState, "FmAmount", 2.7f);
    auto editor = makeEditor();

    RuleGroup group ({ { ids::fmAmount, { 3 }, 0 } }, {});
    editor->ruleGroups.push_back (&group);
    // The group was pushed after construction, so it must be initialised by hand. The first
    // reading rounds: 2.7 becomes 3.
    editor->initialiseRules();
    EXPECT_EQ (group.conditions[0].currentValue, 3);

    changeAndTick (*editor, "FmAmount", 2.7f);
    // Later changes truncate instead: 2.7 becomes 2 and -2.7 becomes -2, not 3 and -3.
    EXPECT_EQ (group.conditions[0].currentValue, 2);

    changeAndTick (*editor, "FmAmount", -2.7f);
    EXPECT_EQ (group.conditions[0].currentValue, -2) << "towards zero";

    editor->ruleGroups.pop_back();
}

TEST_F (EditorRulesFixture, OnlyTheFirstMatchingConditionOfAGroupAndTheFirstMatchingSwitchTakeAChange)
{
    auto editor = makeEditor();
    // Both conditions watch FmAmount. Only the first takes the 5, so the second stays at its
    // seeded 0.
    RuleGroup group ({ { ids::fmAmount, {}, 0 }, { ids::fmAmount, {}, 0 } }, {});
    editor->ruleGroups.push_back (&group);

    ParameterSwitch second (ids::arpeggiatorSyncMode, { { ids::glide } });
    auto& design = designOf (*editor);
    // The design's own syncSwitch already watches ArpeggiatorSyncMode, so this second switch on
    // the same id must be left at 0.
    design.extraSwitches.push_back (&second);

    changeAndTick (*editor, "FmAmount", 5.0f);
    EXPECT_EQ (group.conditions[0].currentValue, 5);
    EXPECT_EQ (group.conditions[1].currentValue, 0);

    changeAndTick (*editor, "ArpeggiatorSyncMode", 1.0f);
    EXPECT_EQ (design.syncSwitch->currentValue, 1);
    EXPECT_EQ (second.currentValue, 0);

    design.extraSwitches.clear();
    editor->ruleGroups.pop_back();
}

TEST_F (EditorRulesFixture, ASwitchShowsTheControlsOfTheAlternativeItsValueNames)
{
    auto editor = makeEditor();
    auto& free = *editor->containers.at (ids::arpeggiatorFreeRate);
    auto& synced = *editor->containers.at (ids::arpeggiatorSyncRate);

    // Alternatives {free}, {synced}, {synced}; the sync mode starts at 0.
    EXPECT_TRUE (free.isVisible());
    EXPECT_FALSE (synced.isVisible());

    struct Case
    {
        float value;
        bool freeShown, syncedShown;
    };

    // The value indexes the alternatives {free}, {synced}, {synced}: 1 and 2 show synced, and 0
    // shows free. 5 and -1 index no alternative, so both controls are hidden.
    for (const auto& c : { Case { 1.0f, false, true }, Case { 2.0f, false, true }, Case { 0.0f, true, false },
                           Case { 5.0f, false, false }, Case { -1.0f, false, false } })
    {
        SCOPED_TRACE (c.value);
        changeAndTick (*editor, "ArpeggiatorSyncMode", c.value);
        EXPECT_EQ (free.isVisible(), c.freeShown);
        EXPECT_EQ (synced.isVisible(), c.syncedShown);
    }
}

TEST_F (EditorRulesFixture, AGreyedTitleTurnsTranslucentAtTheTickAfterTheChange)
{
    auto editor = makeEditor();
    auto& freeRate = *editor->containers.at (ids::arpeggiatorFreeRate);

    // The ARP section's own group: both rates inactive while the arpeggiator is off (the default).
    editor->timerCallback();
    EXPECT_TRUE (freeRate.inactive);
    EXPECT_EQ (titleColourOf (freeRate), juce::Colour (0x66ffffff));

    // The tick inside changeAndTick clears the inactive flag but only marks the container dirty.
    // The title keeps its translucent colour until the following tick makes it opaque.
    changeAndTick (*editor, "ArpeggiatorState", 1.0f);
    EXPECT_FALSE (freeRate.inactive);
    EXPECT_TRUE (freeRate.dirty) << "recoloured at the next tick";
    EXPECT_EQ (titleColourOf (freeRate), juce::Colour (0x66ffffff));

    editor->timerCallback();
    EXPECT_FALSE (freeRate.dirty);
    EXPECT_EQ (titleColourOf (freeRate), juce::Colour (0xffffffff));
}

TEST_F (EditorRulesFixture, HostChangesOnAnyThreadAreOnlyRecordedUntilTheTimer)
{
    auto editor = makeEditor();
    auto& detune = *editor->containers.at (ids::unisonDetune);
    ASSERT_TRUE (detune.inactive);

    // Through the host parameter, from another thread, as host automation arrives.
    std::thread automation ([this] { setPlainValue (processor.valueTreeState, "UnisonVoiceCount", 3.0f); });
    automation.join();

    EXPECT_TRUE (detune.inactive) << "nothing is acted on outside the timer";
    editor->timerCallback();
    EXPECT_FALSE (detune.inactive);

    // Several changes between two ticks: the last one counts.
    editor->parameterChanged ("UnisonVoiceCount", 5.0f);
    // The 5 is overwritten before the tick. The 1 lies outside {2, ..., 7}, so detune is greyed
    // again.
    editor->parameterChanged ("UnisonVoiceCount", 1.0f);
    editor->timerCallback();
    EXPECT_TRUE (detune.inactive);

    // IDs that name no parameter are ignored.
    editor->parameterChanged ("NoSuchParameter", 1.0f);
    // Nothing is checked here: the tick must simply get through an unknown id without failing.
    editor->timerCallback();
}

TEST_F (EditorRulesFixture, TheControlEditorOpensForHostParametersOnly)
{
    auto editor = makeEditor();
    auto& list = *processor.kernel->parameterList;
    auto* overlay = editor->controlEditorOverlay.get();

    // A display value has no host parameter: nothing opens.
    editor->showControlEditor ({ ControlEditRecord ("PEAK", nullptr) });
    EXPECT_FALSE (overlay->isVisible());

    auto* glide = dynamic_cast<Parameter*> (list.parametersById[ids::glide].get());
    auto* detune = dynamic_cast<Parameter*> (list.parametersById[ids::masterDetune].get());
    // The null record in the middle is dropped, so the two real parameters become rows 0 and 1 in
    // the order given.
    editor->showControlEditor (
        { ControlEditRecord ("GLIDE", glide), ControlEditRecord ("X", nullptr), ControlEditRecord ("DETUNE", detune) });

    EXPECT_TRUE (overlay->isVisible());
    ASSERT_EQ (overlay->entries.size(), 2u);
    EXPECT_EQ (overlay->rows[0]->binding.parameterID(), "Glide");
    EXPECT_EQ (overlay->rows[1]->binding.parameterID(), "MasterDetune");
    EXPECT_TRUE (overlay->rows[1]->isVisible());
    // In front of everything but the window's resize corner, which stays on top.
    for (auto* other : { static_cast<juce::Component*> (editor->header->presetBrowser),
                         static_cast<juce::Component*> (editor->header->overlaysManager->aboutOverlay.get()),
                         static_cast<juce::Component*> (editor->design->pages.back()) })
        EXPECT_GT (editor->getIndexOfChildComponent (overlay), editor->getIndexOfChildComponent (other));
}
