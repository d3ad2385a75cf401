/*
 * Wraps a DoubleFilterView for two filters' parameters, laid out as A's four slots and then B's
 * four, and keeps one ParameterValueBinding per slot. A binding only forwards its change to
 * slotChanged, which marks the view dirty; refreshFromParameter, run by the editor's timer, lets
 * the view rebuild. Colour and inactive changes likewise only mark the view dirty, so they appear
 * on the next refresh.
 */
#include "ui/widgets/DoubleFilterContainer.h"

#include "engine/Parameter.h"
#include "ui/framework/OnOffContainer.h"
#include "ui/widgets/AreaBelowTitle.h"
#include "ui/widgets/ParameterEditRecords.h"

namespace
{
std::array<Parameter*, DoubleFilterView::slotCount> slotsOf (const FilterParameters& a, const FilterParameters& b)
{
    // The order must match the view's slot constants, since hostSettings reaches B's slots by
    // adding 4 to A's.
    return { a.cutoff, a.resonance, a.gain, a.enable, b.cutoff, b.resonance, b.gain, b.enable };
}
} // namespace

DoubleFilterContainer::DoubleFilterContainer (FilterParameters filterA, FilterParameters filterB, std::string titleText)
    : UIContainer (filterA.cutoff, std::move (titleText))
    , view (std::make_unique<DoubleFilterView> (slotsOf (filterA, filterB)))
{
    addAndMakeVisible (*view);
    needsPolling = true;
    view->setColours (accentColour);

    for (size_t slot = 0; slot < bindings.size(); ++slot)
        bindings[slot].onValue = [this, slot] (float value) { view->slotChanged (static_cast<int> (slot), value); };
}

DoubleFilterContainer::~DoubleFilterContainer() = default;

void DoubleFilterContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    // Only slots with a parameter received axis info, so the others stay unbound with a null
    // value; a failed bind also leaves null.
    for (size_t slot = 0; slot < bindings.size(); ++slot)
        if (auto* axis = view->bounds[slot].get())
            view->slotValues[slot] =
                bindings[slot].bind (state, juce::String (axis->parameterId)) ? &bindings[slot] : nullptr;

    // This comes after the bindings because the view reads the enable slots' values while
    // attaching.
    view->attach (state);
}

void DoubleFilterContainer::refreshFromParameter()
{
    view->refresh();

    for (auto* enableSwitch : { view->enableSwitchA.get(), view->enableSwitchB.get() })
        if (enableSwitch != nullptr)
            enableSwitch->refreshFromParameter();
}

void DoubleFilterContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    view->setColours (colour);
    // The new colours take effect on the view's next refresh.
    view->dirty = true;
}

void DoubleFilterContainer::setInactive (bool shouldBeInactive)
{
    UIContainer::setInactive (shouldBeInactive);
    view->inactive = shouldBeInactive;

    for (auto* enableSwitch : { view->enableSwitchA.get(), view->enableSwitchB.get() })
        if (enableSwitch != nullptr)
            enableSwitch->setInactive (shouldBeInactive);

    // Readout greys, handles and the engine response all change on the next refresh.
    view->dirty = true;
}

void DoubleFilterContainer::resized()
{
    UIContainer::resized();
    view->setBounds (getAreaBelowTitle (*this));
}

std::vector<ControlEditRecord> DoubleFilterContainer::getControlEditRecords (const juce::MouseEvent&)
{
    // B's cutoff comes first, then A's.
    return EditorHelpers::makeParameterEditRecords (
        { view->sources[DoubleFilterView::cutoffB], view->sources[DoubleFilterView::cutoffA] });
}
