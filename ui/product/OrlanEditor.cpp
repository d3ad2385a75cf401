#include "ui/product/OrlanEditor.h"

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

namespace
{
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
    adjustContainers();

    // A change from here on is recorded and taken up by the first tick.
    takeFilterValue (filterTypeId, p.getParameterValue (filterTypeId));
    takeFilterValue (doubleFilterId, p.getParameterValue (doubleFilterId));
    applyFilterDisplay();
}

OrlanEditor::~OrlanEditor() = default;

void OrlanEditor::adjustContainers()
{
    const std::pair<int, std::unique_ptr<IconPath> (*)()> icons[] {
        { 32, []() -> std::unique_ptr<IconPath> { return std::make_unique<TriangleWaveformPath>(); } },
        { 33, []() -> std::unique_ptr<IconPath> { return std::make_unique<SawtoothWaveformPath>(); } },
        { 31, []() -> std::unique_ptr<IconPath> { return std::make_unique<SquareWaveformPath>(); } },
        { 34, []() -> std::unique_ptr<IconPath> { return std::make_unique<NoiseWaveformPath>(); } },
        { 37, []() -> std::unique_ptr<IconPath> { return std::make_unique<PulseWidthPath>(); } },
    };
    for (const auto& [id, makeIcon] : icons)
        if (auto* container = find<UIContainer> (containers, id))
            container->setIcon (makeIcon());

    if (auto* shapes = find<RadioContainer> (containers, 70))
        shapes->buttonLookAndFeel.iconMode = true;

    if (auto* lfoMeter = find<PeakMeterContainer> (containers, 72))
    {
        lfoMeter->view.twoBars = false;
        lfoMeter->view.decibelScale = false;
        lfoMeter->view.bipolar = true;
        lfoMeter->view.fromBottom = true;
    }

    for (int id : { 11, 13, 19, 21, 15, 17, 73, 75, 54, 56 })
        if (auto* menu = find<DropdownListContainer> (containers, id))
        {
            menu->arrowsShown = false;
            menu->nextButton.setVisible (false);
            menu->previousButton.setVisible (false);
            menu->resized();
        }

    for (int id : { 5, 60, 23 })
        if (auto* onOff = find<OnOffContainer> (containers, id))
            onOff->buttonLookAndFeel.squareArea = true;

    if (auto* peak = find<PeakMeterContainer> (containers, 1))
    {
        peak->view.narrow = true;
        peak->view.twoBars = false;
        peak->view.fromBottom = true;
    }

    if (auto* types = find<RadioContainer> (containers, filterTypeId))
    {
        types->buttonLookAndFeel.iconMode = true;
        types->horizontal = true;
        types->resized();
    }

    for (int id : { 46, 50 })
        if (auto* container = find<UIContainer> (containers, id))
            container->setTitleShown (true);

    for (int id : { 1, 62, 66, 72, 70, 67 })
        if (auto* container = find<UIContainer> (containers, id))
            container->setTitleShown (false);

    for (int id : { 24, 27 })
        if (auto* radio = find<RadioContainer> (containers, id))
        {
            radio->limitButtonWidth = true;
            radio->resized();
        }
}

int OrlanEditor::filterTypeForValue (float value) noexcept
{
    if (! std::isfinite (value))
        return 0;
    const auto type = std::lround (value);
    return type >= 1 && type <= 3 ? static_cast<int> (type) : 0;
}

int OrlanEditor::stageCountForValue (float value) noexcept
{
    if (std::isnan (value))
        return 2;
    return std::round (value) == 0.0f ? 1 : 2;
}

FilterView* OrlanEditor::getFilterView() const
{
    auto* pad = find<FilterContainer> (containers, filterCutoffId);
    return pad == nullptr ? nullptr : &pad->view;
}

void OrlanEditor::parameterChangedInTimer (int id, float value)
{
    InstrumentEditor::parameterChangedInTimer (id, value);
    takeFilterValue (id, value);
}

void OrlanEditor::takeFilterValue (int id, float value)
{
    if (id != filterTypeId && id != doubleFilterId)
        return;

    if (auto* view = getFilterView())
    {
        if (id == filterTypeId)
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
    if (! std::exchange (filterDisplayDirty, false))
        return;

    if (auto* view = getFilterView())
    {
        view->needsRepaint.store (true, std::memory_order_release);
        view->refresh();
    }
}

void OrlanEditor::registerAsProductEditor() { OrlanProcessor::editorFactory = &createOrlanEditor; }
