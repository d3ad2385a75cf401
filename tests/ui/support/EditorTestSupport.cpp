/*
 * Test doubles for editor tests: a probe container, a container builder, a small plugin design and
 * a fixture that ties them together. The builder makes real containers only for the type codes it
 * is given and probes for the rest. Probes count their attach and refresh calls. The design builds
 * four sections on one or two pages, plus one rule group and one switch. `makeEditor` hands the
 * editor a new design and a new builder. Every double's static `alive` counter rises in its
 * constructor and falls in its destructor, so a test can check that the editor deleted them all.
 */
#include "ui/support/EditorTestSupport.h"

#include "engine/OrlanParameterIds.h"
#include "ui/framework/UIMetrics.h"

#include <algorithm>

namespace uitest
{
namespace ids = OrlanParameterIds;

std::atomic<int> ProbeContainer::alive { 0 };
std::atomic<int> TestBuilder::alive { 0 };
std::atomic<int> TestDesign::alive { 0 };

ProbeContainer::ProbeContainer (ParameterBase* shownParameter, std::string titleText, int containerType)
    : UIContainer (shownParameter, std::move (titleText))
    , type (containerType)
{
    ++alive;
}

ProbeContainer::~ProbeContainer() { --alive; }

// Only records the call and the state; the base class's `attach` is not run.
void ProbeContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    ++attachCount;
    attachedState = &state;
}

void ProbeContainer::refreshFromParameter()
{
    // Counts the call first, then runs the base refresh.
    ++refreshCount;
    UIContainer::refreshFromParameter();
}

TestBuilder::TestBuilder (std::vector<int> real)
    : realTypes (std::move (real))
{
    ++alive;
}

TestBuilder::~TestBuilder() { --alive; }

UIContainer* TestBuilder::build (ParameterBase* parameter, std::string title, int type,
                                 std::vector<ParameterBase*> linked, std::vector<std::string> options,
                                 std::vector<float> values)
{
    // Type codes outside 0 … `lastType` give null, with no probe.
    if (type < 0 || type > lastType)
        return nullptr;

    // A real container is tried only for listed types, and only kept when the base builder returns
    // one. With the default list {16}, type 16 gives the real container and type 2 gives a probe.
    if (std::find (realTypes.begin(), realTypes.end(), type) != realTypes.end())
        if (auto* real = ContainerBuilder::build (parameter, title, type, linked, options, values))
            return real;

    // A raw `new`; the caller takes ownership.
    return new ProbeContainer (parameter, std::move (title), type);
}

namespace
{
SectionColumn column (std::vector<SectionCell> cells, float widthWeight = 1.0f)
{
    SectionColumn c;
    c.cells = std::move (cells);
    c.widthWeight = widthWeight;
    return c;
}

SectionCell cell (int id, std::vector<int> alternates = {})
{
    SectionCell c;
    c.parameterId = id;
    c.alternateIds = std::move (alternates);
    return c;
}

// The fields after the linked ids are left empty or false.
ControlDescriptor descriptor (const std::string& label, int type, std::vector<int> linked = {})
{
    return ControlDescriptor (label, type, std::move (linked), {}, { false, false }, {});
}
} // namespace

TestDesign::TestDesign()
    : TestDesign (Options {})
{
}

TestDesign::TestDesign (Options designOptions)
    : options (std::move (designOptions))
{
    ++alive;

    // `emplace_back` returns the new `unique_ptr`; the `Section` it points to stays put even if
    // `sections` reallocates, so these references remain valid.
    auto& global = *sections.emplace_back (std::make_unique<Section> (
        std::vector<SectionColumn> { column ({ cell (ids::volume), cell (ids::glide) }),
                                     column ({ cell (ids::unisonVoiceCount), cell (ids::unisonDetune) }) },
        "global", juce::Colour (globalColour)));

    auto& arp = *sections.emplace_back (std::make_unique<Section> (
        std::vector<SectionColumn> { column ({ cell (ids::arpeggiatorState), cell (ids::arpeggiatorSyncMode),
                                               cell (ids::arpeggiatorFreeRate, { ids::arpeggiatorSyncRate }) }) },
        "arp", juce::Colour (arpColour)));
    arp.ruleGroup =
        std::make_unique<RuleGroup> (std::vector<RuleCondition> { { ids::arpeggiatorState, {}, 0 } },
                                     std::vector<int> { ids::arpeggiatorFreeRate, ids::arpeggiatorSyncRate });

    auto& lfo = *sections.emplace_back (std::make_unique<Section> (
        std::vector<SectionColumn> { column ({ cell (ids::lfoDestination1), cell (ids::lfoAmount1) }),
                                     column ({ cell (ids::osc1Octave) }) },
        "lfo", juce::Colour (lfoColour)));

    auto& filter = *sections.emplace_back (std::make_unique<Section> (
        std::vector<SectionColumn> { column ({ cell (ids::filterCutoff) }) }, "filter", juce::Colour (filterColour)));

    const auto entry = [] (Section& section, float weight)
    {
        PageEntry e;
        e.section = &section;
        e.widthWeight = weight;
        return e;
    };

    // Only a count of 1 gives the single "ALL" page; any other value gives MAIN and MOD.
    if (options.pageCount == 1)
    {
        ownedPages.push_back (std::make_unique<Page> (
            std::vector<PageEntry> { entry (global, 2.0f), entry (arp, 1.0f), entry (lfo, 1.0f), entry (filter, 1.0f) },
            "ALL"));
    }
    else
    {
        ownedPages.push_back (
            std::make_unique<Page> (std::vector<PageEntry> { entry (global, 2.0f), entry (arp, 1.0f) }, "MAIN"));
        ownedPages.push_back (
            std::make_unique<Page> (std::vector<PageEntry> { entry (lfo, 2.0f), entry (filter, 1.0f) }, "MOD"));
    }

    // Detune follows the unison voice count for the values 2 … 7.
    unisonRule = new RuleGroup ({ { ids::unisonVoiceCount, { 2, 3, 4, 5, 6, 7 }, 0 } }, { ids::unisonDetune });
    // The three id lists are picked by sync mode 0, 1 and 2.
    syncSwitch = new ParameterSwitch (
        ids::arpeggiatorSyncMode,
        { { ids::arpeggiatorFreeRate }, { ids::arpeggiatorSyncRate }, { ids::arpeggiatorSyncRate } });
}

TestDesign::~TestDesign() { --alive; }

std::vector<RuleGroup*> TestDesign::getRuleGroups() { return { unisonRule }; }

std::vector<ParameterSwitch*> TestDesign::getSwitches()
{
    // `syncSwitch` always comes first, followed by any test-added switches in order.
    std::vector<ParameterSwitch*> switches { syncSwitch };
    switches.insert (switches.end(), extraSwitches.begin(), extraSwitches.end());
    return switches;
}

int TestDesign::getRefreshRate() { return options.refreshRate; }

std::vector<Page*> TestDesign::getPages()
{
    std::vector<Page*> result;

    for (auto& page : ownedPages)
        result.push_back (page.get());

    return result;
}

std::map<int, ControlDescriptor> TestDesign::getControlDescriptors()
{
    // Type 16 (the destination list) is the only code `TestBuilder` builds for real by default;
    // the other codes here get probes.
    std::map<int, ControlDescriptor> descriptors {
        { ids::volume, descriptor ("Volume", 2) },
        { ids::glide, descriptor ("Glide", 2) },
        { ids::unisonVoiceCount, descriptor ("Voices", 13) },
        { ids::unisonDetune, descriptor ("Detune", 2) },
        { ids::arpeggiatorState, descriptor ("Arp", 4) },
        { ids::arpeggiatorSyncMode, descriptor ("Sync", 13) },
        { ids::arpeggiatorFreeRate, descriptor ("Rate", 2) },
        { ids::arpeggiatorSyncRate, descriptor ("Rate", 2) },
        { ids::lfoDestination1, descriptor ("Destination", 16) },
        { ids::lfoAmount1, descriptor ("Amount", 2) },
        { ids::osc1Octave, descriptor ("Octave", 13) },
        { ids::filterCutoff, descriptor ("Cutoff", 11, { ids::filterResonance }) },
    };

    // `operator[]` replaces an existing descriptor or adds a new id.
    for (auto& [id, d] : options.descriptors)
        descriptors[id] = d;

    return descriptors;
}
// Each test starts from reset metrics, so metrics set by an earlier test do not carry over.
EditorTest::EditorTest() { UIMetrics::reset(); }

std::unique_ptr<Editor> EditorTest::makeEditor (TestDesign::Options options)
{
    // The editor receives both as raw pointers; `designOf` later recovers the design from it.
    return std::make_unique<Editor> (processor, new TestDesign (std::move (options)), new TestBuilder());
}
} // namespace uitest
