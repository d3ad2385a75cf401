#pragma once

#include "engine/Parameter.h"
#include "ui/framework/EngineDisplayValues.h"
#include "ui/framework/ParameterValueBinding.h"
#include "ui/framework/UIContainer.h"
#include "ui/framework/XYControlView.h"

#include <string>

/** Binds two parameters, one per axis, to a two-dimensional view (`ViewType` derives from
    `XYControlView`): dragging in the view writes both, and host changes of either move it.

    One value binding per axis hears the host on any thread and only stores the position and a
    repaint flag in the view's atomics, picked up by `refreshFromParameter` on the editor's timer.
    A right-click opens the control editor with the X and the Y parameter.
*/
template <typename ViewType>
class XYControlContainer : public UIContainer
{
public:
    XYControlContainer (Parameter* xParameter, Parameter* yParameter, std::string titleText)
        : UIContainer (xParameter, std::move (titleText))
    {
        view.xParameter = xParameter;
        view.yParameter = yParameter;
        view.xAxis = axisOf (xParameter);
        view.yAxis = axisOf (yParameter);
        view.accentColour = accentColour;
        addAndMakeVisible (view);
        needsPolling = true;

        xBinding.onValue = [this] (float value) { showAxisValue (view.x, value, view.xAxis); };
        yBinding.onValue = [this] (float value) { showAxisValue (view.y, value, view.yAxis); };
    }

    ~XYControlContainer() override = default;

    void attach (juce::AudioProcessorValueTreeState& state) override
    {
        const juce::String xId (view.xAxis.parameterId);
        const juce::String yId (view.yAxis.parameterId);

        xBinding.bind (state, xId);
        yBinding.bind (state, yId);
        view.xValue = &xBinding;
        view.yValue = &yBinding;

        // The first position comes from the host parameters themselves.
        view.syncFromParameters();

        view.xDisplayPtr = EditorHelpers::findDisplayValues (state.processor, view.xParameter).values;
        view.yDisplayPtr = EditorHelpers::findDisplayValues (state.processor, view.yParameter).values;
        view.needsRepaint.store (true, std::memory_order_release);
    }

    void setAccentColour (juce::Colour colour) override
    {
        accentColour = colour;
        view.accentColour = colour;
    }

    void setInactive (bool shouldBeInactive) override
    {
        UIContainer::setInactive (shouldBeInactive);
        view.inactive = shouldBeInactive;
        view.needsRepaint.store (true, std::memory_order_release);
    }

    void refreshFromParameter() override { view.refresh(); }

    std::vector<ControlEditRecord> getControlEditRecords (const juce::MouseEvent&) override
    {
        return { ControlEditRecord (juce::String (EditorHelpers::parameterIdToDisplayName (view.xAxis.parameterId)),
                                    view.xParameter),
                 ControlEditRecord (juce::String (EditorHelpers::parameterIdToDisplayName (view.yAxis.parameterId)),
                                    view.yParameter) };
    }

    void resized() override
    {
        UIContainer::resized();
        const float t = getTitleHeight();
        const auto width = static_cast<float> (getWidth());
        const auto height = static_cast<float> (getHeight());
        view.setBounds (static_cast<int> (getLeftMargin()), static_cast<int> (t + getTopMargin()),
                        static_cast<int> (width - (getLeftMargin() + getRightMargin())),
                        static_cast<int> (height - (getTopMargin() + getBottomMargin()) - t));
    }

    ViewType view;
    ParameterValueBinding xBinding;
    ParameterValueBinding yBinding;

private:
    /** Any thread: the position of a value received for one axis, and a repaint at the next tick. */
    void showAxisValue (std::atomic<float>& position, float value, const XYAxisInfo& axis)
    {
        position.store (view.normalise (value, axis), std::memory_order_relaxed);
        view.needsRepaint.store (true, std::memory_order_release);
    }

    static XYAxisInfo axisOf (const Parameter* p)
    {
        return p != nullptr ? XYAxisInfo { p->minValue, p->maxValue, p->name } : XYAxisInfo {};
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XYControlContainer)
};
