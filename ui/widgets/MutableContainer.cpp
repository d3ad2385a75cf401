/*
 * Builds eight member controls over the first three parameters, hides them all, and leaves it to
 * an owner to pick the shown ones through `cells` and their meaning through `modeTable`. `attach`
 * binds the members and one value binding per parameter. On each editor tick,
 * `refreshFromParameter` drains every binding's pending change into `applyPendingValue`, lays out
 * the cells again and refreshes the shown controls. `applyPendingValue` rewrites the value text of
 * shown sliders and knobs in the current mode's range and greys out linked cells.
 * `getControlEditRecords` hands the control editor the range of the cell under the mouse.
 */
#include "ui/widgets/MutableContainer.h"

#include "engine/Parameter.h"
#include "ui/framework/KnobContainer.h"
#include "ui/framework/OnOffContainer.h"
#include "ui/framework/RadioContainer.h"
#include "ui/framework/SliderContainer.h"

#include <typeinfo>

// The container's own parameter is the first in the list, or null for an empty list; `bindings`
// gets one default entry per parameter.
MutableContainer::MutableContainer (std::vector<Parameter*> parameterList, std::string titleText)
    : UIContainer (parameterList.empty() ? nullptr : parameterList.front(), std::move (titleText))
    , parameters (std::move (parameterList))
    , bindings (std::make_unique<ParameterValueBinding[]> (parameters.size()))
{
    // A shorter list leaves the members of the missing parameters unbound.
    auto parameterAt = [this] (size_t index) { return index < parameters.size() ? parameters[index] : nullptr; };

    slider1 = std::make_unique<SliderContainer> (parameterAt (0), "1", std::vector<std::string>());
    slider2 = std::make_unique<SliderContainer> (parameterAt (1), "2", std::vector<std::string>());
    slider3 = std::make_unique<SliderContainer> (parameterAt (2), "3", std::vector<std::string>());
    knob1 = std::make_unique<KnobContainer> (parameterAt (0), "1", std::vector<std::string>());
    knob2 = std::make_unique<KnobContainer> (parameterAt (1), "2", std::vector<std::string>());
    knob3 = std::make_unique<KnobContainer> (parameterAt (2), "3", std::vector<std::string>());
    // The selector and the switch share parameter 1 with `slider2` and `knob2`; which of them
    // shows is the owner's choice through `cells`.
    scaleSelector = std::make_unique<RadioContainer> (parameterAt (1), std::string(),
                                                      std::vector<std::string> { "Chrom", "Major", "Minor" });
    scaleSelector->normalisedValues = true;
    switchControl =
        std::make_unique<OnOffContainer> (parameterAt (1), std::string(), std::vector<std::string> { "ON", "OFF" });

    // `attach` and `setAccentColour` reach the members only through this list, so a member left
    // out of it is neither attached nor recoloured.
    members = { slider1.get(), slider2.get(), slider3.get(),       knob1.get(),
                knob2.get(),   knob3.get(),   scaleSelector.get(), switchControl.get() };
    showTitle = false;
    titleLabel->setVisible (false);
    needsPolling = true;

    for (auto* member : members)
    {
        // Every member is a child from the start but hidden, and takes the container's current
        // accent colour.
        addAndMakeVisible (*member);
        member->setVisible (false);
        member->setAccentColour (accentColour);
    }
}

MutableContainer::~MutableContainer() = default;

void MutableContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    for (auto* member : members)
        member->attach (state);

    for (size_t i = 0; i < parameters.size(); ++i)
    {
        // Binding index i follows parameter index i, which `applyPendingValue` relies on to find
        // the binding for a changed parameter.
        bindings[i].bind (state, parameters[i]);

        // The members show the stored values themselves: only later changes are applied here.
        bindings[i].takeChange();
    }
}

// Looks the mode up on every call, so a new `modeName` takes effect at the next refresh or right
// click.
const std::vector<MutableModeCell*>* MutableContainer::currentEntries() const
{
    if (modeTable == nullptr)
        return nullptr;

    const auto mode = modeTable->find (modeName);
    return mode != modeTable->end() ? &mode->second : nullptr;
}

// The range's own curve converts the value in place when present; otherwise the mapping is linear.
// Example: min −60, max 0, 0.5 gives −30, shown as "-30.0" followed directly by the unit, with no
// space.
juce::String MutableContainer::valueText (const MutableModeRange& range, float normalised)
{
    auto shown = normalised;

    if (range.normToValue != nullptr)
        range.normToValue (range.minValue, range.maxValue, &shown, 1);
    else
        shown = (range.maxValue - range.minValue) * normalised + range.minValue;

    return juce::String (static_cast<double> (shown), 1) + range.unit;
}

void MutableContainer::applyPendingValue (size_t parameterIndex, float plainValue)
{
    auto* changed = parameters[parameterIndex];
    const auto& host = bindings[parameterIndex];
    const auto* entries = currentEntries();

    if (changed == nullptr || entries == nullptr)
        return;

    // The listener hands over plain values; the mode's range maps positions 0
    // ... 1.
    const auto normalised = host.isBound() ? host.toNormalised (plainValue) : plainValue;

    // Cell i pairs with mode entry i; only the shorter list's length is walked.
    for (size_t cell = 0; cell < cells.size() && cell < entries->size(); ++cell)
    {
        auto* control = cells[cell]->control;
        const auto* range = (*entries)[cell] != nullptr ? (*entries)[cell]->range : nullptr;

        if (control == nullptr || control->parameter != changed || range == nullptr)
            continue;

        // An out-of-range linked index is ignored. The grey-out reads the binding's current plain
        // value rather than the argument, and greys out only at exactly 0.
        if (range->linkedCell >= 0 && static_cast<size_t> (range->linkedCell) < cells.size())
            if (auto* linked = cells[static_cast<size_t> (range->linkedCell)]->control)
                linked->setInactive (host.isBound() && host.plainValue() == 0.0f);

        const auto& type = typeid (*control);

        // The exact dynamic type is compared, so the selector and the switch never get value text;
        // `fixedText` replaces the shown number with the mode's text.
        if (type == typeid (SliderContainer) || type == typeid (KnobContainer))
        {
            static_cast<SliderContainer*> (control)->sliderLookAndFeel.fixedText = valueText (*range, normalised);
            control->repaint();
        }
    }
}

void MutableContainer::refreshFromParameter()
{
    // `takeChange` yields a value only once per change, so each pending value is applied once and
    // idle ticks do nothing.
    for (size_t i = 0; i < parameters.size(); ++i)
        if (const auto value = bindings[i].takeChange())
            applyPendingValue (i, *value);

    // Laid out on every tick, so changes to `cells` or their weights show without a resize.
    layoutCells();

    for (auto& cell : cells)
        if (cell->control != nullptr)
            cell->control->refreshFromParameter();
}

void MutableContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);

    for (auto* member : members)
        member->setAccentColour (colour);
}

// Cells with a null control still take their share of the height. Example: weights 1, 2, 1 at
// height 100 give tops 0, 25, 75 and heights 25, 50, 25.
void MutableContainer::layoutCells()
{
    if (cells.empty())
        return;

    int sum = 0;

    for (auto& cell : cells)
        sum += cell->weight;

    if (sum <= 0)
        return;

    const auto total = static_cast<float> (sum);
    const auto height = getHeight();
    int above = 0;

    for (auto& cell : cells)
    {
        if (cell->control != nullptr)
            cell->control->setBounds (
                0, static_cast<int> (static_cast<float> (height) * static_cast<float> (above) / total),
                std::max (0, getWidth()),
                std::max (0, static_cast<int> (static_cast<float> (height * cell->weight) / total)));

        above += cell->weight;
    }
}

// Uses the same split as `layoutCells`. Example: weights 1, 2, 1 at height 100 and y = 30 pass
// cell 0 (edge 25) and stop at cell 1 (edge 75). A non-positive weight sum or a y at or past the
// bottom gives `cells.size()`.
size_t MutableContainer::cellAt (float y) const
{
    int sum = 0;

    for (auto& cell : cells)
        sum += cell->weight;

    const auto height = static_cast<float> (getHeight());
    int upTo = 0;

    for (size_t i = 0; i < cells.size(); ++i)
    {
        upTo += cells[i]->weight;

        if (sum > 0 && height * static_cast<float> (upTo) / static_cast<float> (sum) > y)
            return i;
    }

    return cells.size();
}

// Draws nothing of its own: the shown members draw themselves.
void MutableContainer::paint (juce::Graphics&) {}

void MutableContainer::resized() { layoutCells(); }

std::vector<ControlEditRecord> MutableContainer::getControlEditRecords (const juce::MouseEvent& e)
{
    const auto* entries = currentEntries();
    // The event may come from a member, so it is converted to this container's coordinates before
    // the cell is picked.
    const auto index = cellAt (static_cast<float> (e.getEventRelativeTo (this).y));

    if (entries == nullptr || index >= entries->size() || index >= cells.size())
        return {};

    const auto* entry = (*entries)[index];
    auto* control = cells[index]->control;

    if (entry == nullptr || entry->range == nullptr || control == nullptr)
        return {};

    const auto& range = *entry->range;
    // The record takes the mode's name for the cell, and its parameter is null when the control's
    // parameter is not a `Parameter`.
    ControlEditRecord record (juce::String (entry->name), dynamic_cast<Parameter*> (control->parameter));
    // The custom fields make the control editor show and map values in the mode's range, unit and
    // curves instead of the parameter's own.
    record.customMapping = true;
    record.customDefault = range.defaultValue;
    record.customUnit = range.unit;
    record.customMin = range.minValue;
    record.customMax = range.maxValue;
    record.customValueToNorm = range.valueToNorm;
    record.customNormToValue = range.normToValue;
    return { record };
}
