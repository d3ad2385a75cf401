/*
 * Wires a band's parameters into its view. The constructor keeps the parameter pointers and gives
 * the view pointers to this container's display flags, which the view reads at paint time.
 * `attach` binds each parameter to a `ParameterValueBinding` and hands the view the binding, or
 * null if binding failed. `refreshFromParameter`, called by the owner, copies two level values and
 * drains binding changes, repainting when anything changed.
 */
#include "ui/widgets/MultibandCompressorBandContainer.h"

#include "ui/widgets/AreaBelowTitle.h"
#include "ui/widgets/ParameterEditRecords.h"

#include <cmath>

MultibandCompressorBandContainer::MultibandCompressorBandContainer (std::vector<ParameterBase*> parameters,
                                                                    std::string titleText)
    : UIContainer (parameters.at (0), std::move (titleText))
    , view (std::make_unique<MultibandCompressorBandView> (&levelMuted, &showThresholds, &showUpper, &showLower, &dim,
                                                           &showGuides))
{
    addAndMakeVisible (*view);
    lowerThreshold = parameters.at (0);
    upperThreshold = parameters.at (1);

    // Guides are kept only with exactly four parameters; three, or more than four, leave them
    // unbound.
    if (parameters.size() == 4)
    {
        fourParameters = true;
        lowerGuide = parameters[2];
        upperGuide = parameters[3];
    }
}

MultibandCompressorBandContainer::~MultibandCompressorBandContainer() = default;

void MultibandCompressorBandContainer::resized()
{
    UIContainer::resized();
    view->setBounds (getAreaBelowTitle (*this));
}

void MultibandCompressorBandContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    // A failed bind leaves a null pointer, which the view checks before drawing or dragging that
    // threshold.
    view->thresholds.lower = bindings[0].bind (state, lowerThreshold) ? &bindings[0] : nullptr;
    view->thresholds.upper = bindings[1].bind (state, upperThreshold) ? &bindings[1] : nullptr;

    if (fourParameters)
    {
        view->lowerGuide = bindings[2].bind (state, lowerGuide) ? &bindings[2] : nullptr;
        view->upperGuide = bindings[3].bind (state, upperGuide) ? &bindings[3] : nullptr;
    }
}

void MultibandCompressorBandContainer::refreshFromParameter()
{
    if (levelSource != nullptr)
    {
        // `levelSource` must hold at least two values: index 0 is the view's marker level and
        // index 1 its bar level.
        const auto first = levelSource[0].load (std::memory_order_relaxed);
        const auto second = levelSource[1].load (std::memory_order_relaxed);

        // Values that are not finite are not taken: they would differ on every tick.
        if (std::isfinite (first) && std::isfinite (second) && (first != view->level0 || second != view->level1))
        {
            view->level0 = first;
            view->level1 = second;
            view->repaint();
        }
    }

    // Every binding's change is taken, so none is left pending for the next tick.
    auto changed = false;

    // `takeChange` sits left of `||`, so short-circuiting never skips it once `changed` is true.
    for (auto& binding : bindings)
        changed = binding.takeChange().has_value() || changed;

    if (changed)
        view->repaint();
}

void MultibandCompressorBandContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    view->accentColour = colour;
}

void MultibandCompressorBandContainer::setInactive (bool shouldBeInactive)
{
    UIContainer::setInactive (shouldBeInactive);
    view->inactive = shouldBeInactive;
}

std::vector<ControlEditRecord> MultibandCompressorBandContainer::getControlEditRecords (const juce::MouseEvent&)
{
    // Edit records cover only the two thresholds; the guides are left out even when bound.
    return EditorHelpers::makeParameterEditRecords ({ lowerThreshold, upperThreshold });
}
