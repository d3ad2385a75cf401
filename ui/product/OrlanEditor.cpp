/*
 * Builds the instrument's editor on the framework's InstrumentEditor. It adjusts single containers
 * after the base class has built them from OrlanDesign, and keeps the filter pad's drawing in step
 * with the FilterType and DoubleFilter parameters. Those two values are written into the pad's
 * view as they arrive, from the constructor or from parameterChangedInTimer. A dirty flag then
 * makes applyFilterDisplay redraw once, at construction and at the end of each timer tick. The
 * static createOrlanEditor is what registerAsProductEditor hands to OrlanProcessor as its editor
 * factory.
 */
#include "ui/product/OrlanEditor.h"

#include "engine/OrlanParameterIds.h"
#include "plugin/OrlanProcessor.h"
#include "ui/framework/ContainerBuilder.h"
#include "ui/framework/DropdownListContainer.h"
#include "ui/framework/FilterContainer.h"
#include "ui/framework/NoiseWaveformPath.h"
#include "ui/framework/OnOffContainer.h"
#include "ui/framework/PeakMeterContainer.h"
#include "ui/framework/PulseWidthPath.h"
#include "ui/framework/RadioContainer.h"
#include "ui/framework/SawtoothWaveformPath.h"
#include "ui/framework/SquareWaveformPath.h"
#include "ui/framework/TriangleWaveformPath.h"
#include "ui/product/OrlanDesign.h"

#include <cmath>
#include <utility>

namespace ids = OrlanParameterIds;

namespace
{
// Looks a container up by parameter id and casts it. A missing id and a container of another type
// both give null, so each tweak below is skipped rather than applied to the wrong control.
template <typename ContainerType>
ContainerType* find (const std::map<int, UIContainer*>& containers, int id)
{
    const auto it = containers.find (id);
    return it == containers.end() ? nullptr : dynamic_cast<ContainerType*> (it->second);
}

juce::AudioProcessorEditor* createOrlanEditor (OrlanProcessor& processor) { return new OrlanEditor (processor); }
} // namespace

OrlanEditor::OrlanEditor (InstrumentProcessor& p)
    : InstrumentEditor (p, new OrlanDesign(), new ContainerBuilder())
{
    // Runs after the base constructor has filled containers from the design, since every
    // adjustment looks its containers up there.
    adjustContainers();

    // A change from here on is recorded and taken up by the first tick.
    takeFilterValue (ids::filterType, p.getParameterValue (ids::filterType));
    takeFilterValue (ids::doubleFilter, p.getParameterValue (ids::doubleFilter));
    applyFilterDisplay();
}

OrlanEditor::~OrlanEditor() = default;

void OrlanEditor::adjustContainers()
{
    // Each id is paired with a captureless lambda, converted to a plain function pointer, so a new
    // icon object is made for each container found.
    const std::pair<int, std::unique_ptr<IconPath> (*)()> icons[] {
        { ids::osc1TriangleGain,
          []() -> std::unique_ptr<IconPath> { return std::make_unique<TriangleWaveformPath>(); } },
        { ids::osc1SawtoothGain,
          []() -> std::unique_ptr<IconPath> { return std::make_unique<SawtoothWaveformPath>(); } },
        { ids::osc1SquareGain, []() -> std::unique_ptr<IconPath> { return std::make_unique<SquareWaveformPath>(); } },
        { ids::osc1NoiseGain, []() -> std::unique_ptr<IconPath> { return std::make_unique<NoiseWaveformPath>(); } },
        { ids::osc1PulseWidth, []() -> std::unique_ptr<IconPath> { return std::make_unique<PulseWidthPath>(); } },
    };
    for (const auto& [id, makeIcon] : icons)
        if (auto* container = find<UIContainer> (containers, id))
            container->setIcon (makeIcon());

    if (auto* shapes = find<RadioContainer> (containers, ids::lfoWaveform))
        shapes->buttonLookAndFeel.iconMode = true;

    if (auto* lfoMeter = find<PeakMeterContainer> (containers, ids::lfoMeter))
    {
        lfoMeter->view.twoBars = false;
        lfoMeter->view.decibelScale = false;
        lfoMeter->view.bipolar = true;
        lfoMeter->view.fromBottom = true;
    }

    for (int id : { ids::modWheelDestination1, ids::modWheelDestination2, ids::slideDestination1,
                    ids::slideDestination2, ids::pressureDestination1, ids::pressureDestination2, ids::lfoDestination1,
                    ids::lfoDestination2, ids::envelopeDestination1, ids::envelopeDestination2 })
        if (auto* menu = find<DropdownListContainer> (containers, id))
        {
            menu->arrowsShown = false;
            menu->nextButton.setVisible (false);
            menu->previousButton.setVisible (false);
            // Relaid out now, since the flag and the button visibility change after the
            // container's layout was last computed.
            menu->resized();
        }

    for (int id : { ids::retrigger, ids::filterState, ids::arpeggiatorState })
        if (auto* onOff = find<OnOffContainer> (containers, id))
            onOff->buttonLookAndFeel.squareArea = true;

    if (auto* peak = find<PeakMeterContainer> (containers, ids::peak))
    {
        peak->view.narrow = true;
        peak->view.twoBars = false;
        peak->view.fromBottom = true;
    }

    if (auto* types = find<RadioContainer> (containers, ids::filterType))
    {
        types->buttonLookAndFeel.iconMode = true;
        types->horizontal = true;
        types->resized();
    }

    for (int id : { ids::ampAttack, ids::envelopeAttack })
        if (auto* container = find<UIContainer> (containers, id))
            container->setTitleShown (true);

    for (int id : { ids::peak, ids::filterType, ids::doubleFilter, ids::lfoMeter, ids::lfoWaveform, ids::lfoSyncMode })
        if (auto* container = find<UIContainer> (containers, id))
            container->setTitleShown (false);

    for (int id : { ids::arpeggiatorSyncMode, ids::arpeggiatorPlayMode })
        if (auto* radio = find<RadioContainer> (containers, id))
        {
            radio->limitButtonWidth = true;
            radio->resized();
        }
}

// Infinity and not-a-number are checked first because lround has no defined result for them.
// Worked cases: 2.5 rounds to 3 and gives 3; 3.6 rounds to 4, which is out of range, and gives 0;
// infinity fails the finite check and gives 0.
int OrlanEditor::filterTypeForValue (float value) noexcept
{
    if (! std::isfinite (value))
        return 0;
    const auto type = std::lround (value);
    return type >= 1 && type <= 3 ? static_cast<int> (type) : 0;
}

// Infinity is not caught here: it does not round to 0, so it gives 2. -0.4 rounds to -0, which
// compares equal to 0, so it gives 1.
int OrlanEditor::stageCountForValue (float value) noexcept
{
    if (std::isnan (value))
        return 2;
    return std::round (value) == 0.0f ? 1 : 2;
}

FilterView* OrlanEditor::getFilterView() const
{
    auto* pad = find<FilterContainer> (containers, ids::filterCutoff);
    return pad == nullptr ? nullptr : &pad->view;
}

// The base class handles the change first. The filter view is updated afterwards, and its redraw
// waits for applyFilterDisplay at the end of the tick.
void OrlanEditor::parameterChangedInTimer (int id, float value)
{
    InstrumentEditor::parameterChangedInTimer (id, value);
    takeFilterValue (id, value);
}

void OrlanEditor::takeFilterValue (int id, float value)
{
    if (id != ids::filterType && id != ids::doubleFilter)
        return;

    // Without the filter pad the value is dropped and nothing is marked dirty, so no redraw is
    // attempted.
    if (auto* view = getFilterView())
    {
        if (id == ids::filterType)
            view->filterType = filterTypeForValue (value);
        else
            view->stageCount = stageCountForValue (value);

        filterDisplayDirty = true;
    }
}

void OrlanEditor::timerCallback()
{
    InstrumentEditor::timerCallback();
    applyFilterDisplay();
}

void OrlanEditor::applyFilterDisplay()
{
    // Clearing the flag as it is read makes several filter changes within one tick cost a single
    // redraw.
    if (! std::exchange (filterDisplayDirty, false))
        return;

    if (auto* view = getFilterView())
    {
        // The release store publishes the type and stage count written earlier to any thread that
        // reads the flag with acquire ordering.
        view->needsRepaint.store (true, std::memory_order_release);
        view->refresh();
    }
}

// Editors created after this call come from createOrlanEditor.
void OrlanEditor::registerAsProductEditor() { OrlanProcessor::editorFactory = &createOrlanEditor; }
