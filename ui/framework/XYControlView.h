#pragma once

#include "ui/framework/IgnoresRightButton.h"
#include "ui/framework/ParameterValueBinding.h"
#include "ui/framework/UIView.h"

#include <atomic>
#include <string>

class Parameter;

/** One axis of a pad: the parameter's range and ID, copied at construction. */
struct XYAxisInfo
{
    float minValue = 0.0f;
    float maxValue = 1.0f;
    std::string parameterId;
};

/** A two-dimensional pad: a handle that follows the mouse and writes one parameter per axis, and
    that springs back to its home position on release unless `held`.

    A drag is one change gesture per axis from mouse down to mouse up and one undo step, the return
    home included. Host changes of either parameter are stored by the owner in the position and
    repaint flag atomics, and `refresh` (the editor's timer) repaints.
*/
class XYControlView : public IgnoresRightButton<UIView>
{
public:
    XYControlView();
    ~XYControlView() override;

    /** Repaints when something changed since the last refresh. Message thread. */
    virtual void refresh();

    /** Writes minValue + (maxValue − minValue) × v to the axis's parameter. */
    virtual void setParameterFromNormalised (float v, ParameterValueBinding* axisValue, const XYAxisInfo& axis);

    /** (value − minValue) / (maxValue − minValue). */
    virtual float normalise (float value, const XYAxisInfo& axis) const;

    /** The position from the parameters' current values. */
    void syncFromParameters();

    /** Stores `held`; releasing it returns the pad to its home position and writes both axes, as
        one undo step.
    */
    void setHeld (bool shouldBeHeld);

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void ownMouseDown (const juce::MouseEvent& e) override;
    void ownMouseDrag (const juce::MouseEvent& e) override;
    void ownMouseUp (const juce::MouseEvent& e) override;

    /** The drag step: the position under the mouse, clamped to the pad, written to both axes. */
    void dragTo (const juce::MouseEvent& e);

    XYAxisInfo xAxis;
    XYAxisInfo yAxis;
    /** The owner's bindings of the two axes, or null. */
    ParameterValueBinding* xValue = nullptr;
    ParameterValueBinding* yValue = nullptr;
    Parameter* xParameter = nullptr;
    Parameter* yParameter = nullptr;

    /** The engine's display values of the two parameters (relaxed loads), or null. */
    const std::atomic<float>* xDisplayPtr = nullptr;
    const std::atomic<float>* yDisplayPtr = nullptr;

    std::atomic<bool> needsRepaint { false };
    std::atomic<float> x { 0.0f };
    std::atomic<float> y { 0.0f };
    float homeX = 0.0f;
    float homeY = 0.0f;
    bool dragging = false;
    bool showHandle = true;
    bool handleOnlyWhileDragging = true;
    bool valueShading = true;
    bool held = false;
    float lastXDisplay = 0.0f;
    float lastYDisplay = 0.0f;
    bool hovered = false;

protected:
    /** Writes both axes from the given position. */
    void writePosition (float newX, float newY);

    /** Writes one axis: inside the drag's gesture for it while dragging, else as a gesture of its
        own.
    */
    static void writeValue (ParameterValueBinding* axisValue, float value);

private:
    /** One host gesture per axis, both in one undo transaction, until `endGestures`. */
    void beginGestures();
    void endGestures();

    // While dragging (or going home): one host gesture per axis, both in one undo transaction.
    ParameterValueBinding::SharedTransaction dragTransaction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XYControlView)
};
