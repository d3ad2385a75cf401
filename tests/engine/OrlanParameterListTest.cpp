/*
 * Checks the parameter table that an OrlanParameterList builds. Every id from 0 to 76 must have an
 * entry, and the 75 host parameters must come in declaration order with unique names. The two
 * display values must appear only in the id table, and ranges, texts, curves and destination
 * choices must agree with each other. The destination lists are process-wide objects fetched
 * through getDestinationList and getBaseDestinationList, and the tests check both their contents
 * and that each choice parameter points at them. Each test gets a freshly constructed list from
 * the fixture.
 */
#include "engine/OrlanParameterList.h"
#include "engine/ParameterUI.h"
#include "engine/SyncRateParameter.h"
#include "support/ParameterLookup.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

namespace
{

class OrlanParameterListTest : public ::testing::Test
{
protected:
    // Resolves a host parameter by name through the support helper, so tests can address rows
    // without knowing their ids.
    const Parameter& byName (const std::string& name) const { return vantrel::test::parameterNamed (list, name); }

    OrlanParameterList list;
};

TEST_F (OrlanParameterListTest, HoldsSeventySevenIdsAndSeventyFiveHostParametersInDeclarationOrder)
{
    // The id table has two more slots than the host list, for the display values at ids 1 and 72.
    // Each slot's id must equal its index, so parametersById[id] is a direct lookup.
    ASSERT_EQ (list.parametersById.size(), 77u);
    for (size_t id = 0; id < list.parametersById.size(); ++id)
    {
        ASSERT_NE (list.parametersById[id], nullptr) << "id " << id;
        EXPECT_EQ (list.parametersById[id]->id, static_cast<int32_t> (id));
    }

    // With 75 host parameters, the last two sit at indices 73 and 74, hence 73 + i below.
    ASSERT_EQ (list.parametersInOrder.size(), 75u);
    const std::array<const char*, 3> first { "Volume", "PitchBendRange", "MasterDetune" };
    const std::array<const char*, 2> last { "LfoDestination2", "LfoAmount2" };
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ (list.parametersInOrder[i]->name, first[i]);
    for (size_t i = 0; i < last.size(); ++i)
        EXPECT_EQ (list.parametersInOrder[73 + i]->name, last[i]);

    // Declaration order is not id order: "Peak" has id 1, and the velocity levels (58, 59) come
    // right after "UnisonTarget" (10).
    EXPECT_EQ (list.parametersInOrder[1]->id, 2);
    EXPECT_EQ (list.parametersInOrder[9]->name, "UnisonTarget");
    EXPECT_EQ (list.parametersInOrder[10]->id, 58);
    EXPECT_EQ (list.parametersInOrder[11]->id, 59);

    // Every host name must be unique and free of ':', and the id table must hold that very object
    // at the parameter's id, so both views share one set of parameters.
    std::set<std::string> names;
    for (const auto* parameter : list.parametersInOrder)
    {
        EXPECT_TRUE (names.insert (parameter->name).second) << "duplicate " << parameter->name;
        EXPECT_EQ (parameter->name.find (':'), std::string::npos);
        EXPECT_EQ (list.parametersById[static_cast<size_t> (parameter->id)].get(), parameter);
    }
}

TEST_F (OrlanParameterListTest, TheTwoDisplayValuesAreReachableByIdOnly)
{
    for (const auto& [id, name] : { std::pair<int, const char*> { 1, "Peak" }, { 72, "LfoMeter" } })
    {
        SCOPED_TRACE (name);
        // The entry must be a ParameterUI with exactly one feedback value, and no host parameter
        // may carry its id, so the host never sees it.
        const auto* display = dynamic_cast<const ParameterUI*> (list.parametersById[static_cast<size_t> (id)].get());
        ASSERT_NE (display, nullptr);
        EXPECT_EQ (display->name, name);
        EXPECT_EQ (display->feedbackCount, 1);
        EXPECT_TRUE (std::none_of (list.parametersInOrder.begin(), list.parametersInOrder.end(),
                                   [id = id] (const Parameter* p) { return p->id == id; }));
    }
}

TEST_F (OrlanParameterListTest, CountsByDisplayKind)
{
    // The eight kinds add up to the whole host list: 26 + 21 + 8 + 8 + 5 + 4 + 2 + 1 = 75.
    std::map<DisplayKind, int> counts;
    for (const auto* parameter : list.parametersInOrder)
        ++counts[parameter->displayKind];

    const std::map<DisplayKind, int> expected { { DisplayKind::integer, 26 }, { DisplayKind::percent, 21 },
                                                { DisplayKind::decibels, 8 }, { DisplayKind::milliseconds, 8 },
                                                { DisplayKind::plain, 5 },    { DisplayKind::onOff, 4 },
                                                { DisplayKind::rate, 2 },     { DisplayKind::frequency, 1 } };
    EXPECT_EQ (counts, expected);
}

TEST_F (OrlanParameterListTest, EveryHostParameterIsConsistent)
{
    for (const auto* parameter : list.parametersInOrder)
    {
        SCOPED_TRACE (parameter->name);
        // The range must be non-empty and hold the default, and getText must work at both ends and
        // at the default.
        EXPECT_LT (parameter->minValue, parameter->maxValue);
        EXPECT_GE (parameter->defaultValue, parameter->minValue);
        EXPECT_LE (parameter->defaultValue, parameter->maxValue);
        EXPECT_NO_THROW (parameter->getText (parameter->minValue));
        EXPECT_NO_THROW (parameter->getText (parameter->maxValue));
        EXPECT_NO_THROW (parameter->getText (parameter->defaultValue));
        // A parameter is immediate exactly when its smoother has no ramp, so every non-immediate
        // value is smoothed and no immediate one is.
        EXPECT_EQ (parameter->isImmediate(), parameter->smoother.ramp == nullptr);

        // A destination choice is immediate and has one label per destination entry, so each
        // chosen index names an entry.
        if (parameter->hasFlag (ParameterFlags::destinationChoice))
        {
            EXPECT_TRUE (parameter->isImmediate());
            ASSERT_NE (parameter->modulationDestinations, nullptr);
            EXPECT_EQ (parameter->labels.size(), parameter->modulationDestinations->entries.size());
        }

        // Curves come in pairs.
        EXPECT_EQ (parameter->normToValue == nullptr, parameter->valueToNorm == nullptr);
    }
}

TEST_F (OrlanParameterListTest, DestinationListsAndChoices)
{
    // Indices 0, 1 and 2 select the LFO, envelope and controller lists; the base list is fetched
    // on its own.
    const auto& lfo = getDestinationList (0);
    const auto& envelope = getDestinationList (1);
    const auto& controllers = getDestinationList (2);
    const auto& base = getBaseDestinationList();
    EXPECT_EQ (lfo.entries.size(), 22u);
    EXPECT_EQ (envelope.entries.size(), 26u);
    EXPECT_EQ (controllers.entries.size(), 26u);
    EXPECT_EQ (base.entries.size(), 22u);

    // All four lists place "VibratoAmount" at 3 and "FilterCutoff" at 20. An unknown name yields
    // 0, the same index as the first entry.
    for (const auto* destinations : { &lfo, &envelope, &controllers, &base })
    {
        EXPECT_EQ (destinations->indexOf ("VibratoAmount"), 3);
        EXPECT_EQ (destinations->indexOf ("FilterCutoff"), 20);
        EXPECT_EQ (destinations->indexOf ("NoSuchParameter"), 0);
        for (const auto& entry : destinations->entries)
            EXPECT_EQ (entry.target, nullptr) << "shared lists are never bound to an instance";
    }

    // "LfoSyncRate" is absent from the LFO list, so indexOf falls back to 0 there.
    EXPECT_EQ (lfo.indexOf ("LfoSyncRate"), 0) << "the LFO cannot modulate itself";
    EXPECT_EQ (envelope.indexOf ("LfoAmount2"), 25);
    EXPECT_EQ (&getDestinationList (1), &envelope) << "created once per process";

    struct Choice
    {
        const char* name;
        const ModulationDestinationList* destinations;
    };
    // The two slide and mod wheel choices both use the controller list, and each choice must point
    // at the shared object itself.
    const std::array<Choice, 4> choices { {
        { "LfoDestination1", &lfo },
        { "EnvelopeDestination2", &envelope },
        { "ModWheelDestination1", &controllers },
        { "SlideDestination2", &controllers },
    } };
    for (const auto& choice : choices)
    {
        SCOPED_TRACE (choice.name);
        const auto& parameter = byName (choice.name);
        EXPECT_EQ (parameter.modulationDestinations, choice.destinations);
        // maxValue is the list's last index, for example 25 for the 26 envelope entries, and
        // getText at that value gives the last entry's name.
        EXPECT_EQ (parameter.maxValue, static_cast<float> (choice.destinations->entries.size() - 1));
        EXPECT_EQ (parameter.flags, ParameterFlags::immediate | ParameterFlags::destinationChoice);
        EXPECT_EQ (parameter.getText (parameter.maxValue), choice.destinations->entries.back().name);
    }
}

TEST_F (OrlanParameterListTest, ModulatableIdsAreTheDisplayedAndTheReachableParameters)
{
    // Each modulatable id is per-voice and listed once; there are 24 of them.
    std::set<int64_t> modulatable;
    for (const auto& entry : getModulatableParameterIds())
    {
        EXPECT_TRUE (entry.perVoice);
        EXPECT_TRUE (modulatable.insert (entry.id).second) << "duplicate id " << entry.id;
    }
    EXPECT_EQ (modulatable.size(), 24u);

    // The modulatable ids are exactly the host parameters that report a feedback value.
    std::set<int64_t> withDisplayValue;
    for (const auto* parameter : list.parametersInOrder)
        if (parameter->feedbackCount > 0)
            withDisplayValue.insert (parameter->id);
    EXPECT_EQ (withDisplayValue, modulatable);

    // They are also exactly the host parameters named in any of the three destination lists; the
    // base list is not searched.
    std::set<int64_t> reachable;
    for (int index = 0; index < 3; ++index)
        for (const auto& entry : getDestinationList (index).entries)
            for (const auto* parameter : list.parametersInOrder)
                if (parameter->name == entry.name)
                    reachable.insert (parameter->id);
    EXPECT_EQ (reachable, modulatable);
}

TEST_F (OrlanParameterListTest, TextsOfSampleRows)
{
    struct Case
    {
        const char* name;
        bool atDefault;
        float value;
        const char* expected;
    };
    // When atDefault is true, value is ignored and the text is read at the parameter's default.
    // For LfoSyncRate, index 0 reads "128bars", 7 reads "1bar" and 20 reads "1/64".
    constexpr std::array<Case, 17> cases { {
        { "ArpeggiatorSyncRate", true, 0.0f, "1/16" },
        { "LfoSyncRate", true, 0.0f, "1/2" },
        { "LfoSyncRate", false, 0.0f, "128bars" },
        { "LfoSyncRate", false, 7.0f, "1bar" },
        { "LfoSyncRate", false, 20.0f, "1/64" },
        { "ArpeggiatorSyncRate", false, 15.0f, "4bars" },
        { "Osc1PulseWidth", true, 0.0f, ".50" },
        { "LfoFreeRate", true, 0.0f, "1.0s" },
        { "VibratoSpeed", true, 0.0f, "125ms" },
        { "ModWheelDestination1", true, 0.0f, "VibratoAmount" },
        { "EnvelopeDestination1", true, 0.0f, "FilterCutoff" },
        { "UnisonTarget", false, 0.0f, "Osc 1 & 2" },
        { "UnisonTarget", false, 1.0f, "Osc 1" },
        { "FmDestination", false, 2.0f, "Osc 2" },
        { "Volume", true, 0.0f, "-6dB" },
        { "FilterCutoff", true, 0.0f, "6000Hz" },
        { "ArpeggiatorFreeRate", true, 0.0f, "250ms" },
    } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.name) + " " + c.expected);
        const auto& parameter = byName (c.name);
        EXPECT_EQ (parameter.getText (c.atDefault ? parameter.defaultValue : c.value), c.expected);
    }

    // These are the defaults behind the first two rows: index 3 reads "1/16" and index 8 reads
    // "1/2".
    EXPECT_EQ (byName ("ArpeggiatorSyncRate").defaultValue, 3.0f);
    EXPECT_EQ (byName ("LfoSyncRate").defaultValue, 8.0f);
    EXPECT_EQ (byName ("ArpeggiatorRepeat").defaultValue, byName ("ArpeggiatorRepeat").minValue);
    // An index past UnisonTarget's labels throws rather than being clamped.
    EXPECT_THROW (byName ("UnisonTarget").getText (3.0f), std::out_of_range);
}

TEST_F (OrlanParameterListTest, RandomisingLeavesThePlayersControllersAlone)
{
    std::set<std::string> excluded;
    // Each excluded id is mapped back to its name; at() throws on an id outside the table.
    for (auto id : list.getRandomizeExcludedIds())
        excluded.insert (list.parametersById.at (static_cast<size_t> (id))->name);

    // The expected set is the bend range, the two velocity levels and the 12 controller routings
    // built from source, field and slot, for example "ModWheel" + "Amount" + "1" gives
    // "ModWheelAmount1": 15 names in all.
    std::set<std::string> expected { "PitchBendRange", "VelocityEnvelopeLevel", "VelocityAmpLevel" };
    for (const char* source : { "ModWheel", "Pressure", "Slide" })
        for (const char* field : { "Amount", "Destination" })
            for (const char* slot : { "1", "2" })
                expected.insert (std::string (source) + field + slot);

    EXPECT_EQ (excluded, expected);
}

TEST (OrlanParameterListInstances, TwoTablesOwnTheirParametersAndShareTheLists)
{
    OrlanParameterList a;
    OrlanParameterList b;
    // Each list builds its own parameter objects, so the first host entries of the two lists
    // differ.
    EXPECT_NE (a.parametersInOrder[0], b.parametersInOrder[0]);
    const auto* choiceA = a.parametersById[73].get();
    const auto* choiceB = b.parametersById[73].get();
    // The entries at id 73 of the two tables still point at one shared destination list.
    EXPECT_EQ (static_cast<const Parameter*> (choiceA)->modulationDestinations,
               static_cast<const Parameter*> (choiceB)->modulationDestinations);
}

} // namespace
