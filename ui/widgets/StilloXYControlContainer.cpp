/*
 * Adds an engage parameter to an XY pad container. setEngageParameter gives the view the parameter
 * and its bounds. attach binds engageBinding only when those bounds exist, so setEngageParameter
 * must come first, and then lends the view a pointer to the binding. Each refresh flags the view
 * when the binding reports a change, then runs the base refresh.
 */
#include "ui/widgets/StilloXYControlContainer.h"

StilloXYControlContainer::StilloXYControlContainer (Parameter* xParameter, Parameter* yParameter, std::string titleText)
    : XYControlContainer<StilloXYControlView> (xParameter, yParameter, std::move (titleText))
{
}

StilloXYControlContainer::~StilloXYControlContainer() = default;

void StilloXYControlContainer::setEngageParameter (Parameter* engage)
{
    view.engageSource = engage;
    view.engageBounds =
        engage != nullptr
            ? std::make_unique<XYAxisInfo> (XYAxisInfo { engage->minValue, engage->maxValue, engage->name })
            : nullptr;
}

void StilloXYControlContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    XYControlContainer<StilloXYControlView>::attach (state);

    if (view.engageBounds == nullptr)
        return;

    // The binding is looked up by the id held in engageBounds; the view reads and writes it only
    // through the pointer set next.
    engageBinding.bind (state, juce::String (view.engageBounds->parameterId));
    view.engageValue = &engageBinding;
}

void StilloXYControlContainer::refreshFromParameter()
{
    // Any change, host automation included, only raises the view's flag; the view repaints when
    // its refresh sees it.
    if (engageBinding.takeChange().has_value())
        view.needsRepaint.store (true, std::memory_order_release);

    XYControlContainer<StilloXYControlView>::refreshFromParameter();
}
