#pragma once

#include "ui/framework/XYControlView.h"

#include <memory>

class Parameter;

/** The pad of a momentary effect: pressing it moves X and Y to the mouse and
   sets the engage parameter to 1, releasing sets it back to 0. It shows a time
   in milliseconds from Y while the effect is engaged, a small box with a curve
   whose shape follows X while engage is exactly 1, a rounded square that grows
   while engaged, and a spiral icon in the accent colour.

    `progress` (the share of the icon shown, clockwise from 12 o'clock; −1 shows
   it all) and `pulsing` are inputs for an owner; nothing here changes them.
*/
class StilloXYControlView : public XYControlView
{
public:
    StilloXYControlView();
    ~StilloXYControlView() override;

    void ownMouseDown (const juce::MouseEvent& e) override;
    void ownMouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void refresh() override;

    /** The engage parameter's current value; 0 when the state has none. */
    float getEngageValue() const;

    /** "50ms" for y = 0 up to "2000ms" for y = 1: the integer part of y × 1950
     * + 50. */
    static juce::String timeText (float y);

    /** The curve's exponent for x: 5 at 0, 1 at 0.5, 1/2.2 at 1. */
    static float curveExponent (float x);

    /** The box outline and the curve for x in a view width × height laid out with
       the given row height, box width and inset.
    */
    static juce::Path buildCurvePath (float x, float height, float rowHeight, float boxWidth, float inset);

    /** The spiral band in its 100 × 100 design box. */
    static juce::Path buildIconOutline();

    /** The pie that shows `progress` of the icon, around the centre of a view
     * width × height. */
    static juce::Path buildProgressClip (int width, int height, float progress);

    std::unique_ptr<XYAxisInfo> engageBounds;
    /** The owner's binding of the engage parameter, or null. */
    ParameterValueBinding* engageValue = nullptr;
    Parameter* engageSource = nullptr;
    float progress = -1.0f;
    bool pulsing = false;
    int pulseCount = 0;
    std::unique_ptr<juce::Label> timeLabel;
    std::unique_ptr<juce::Label> spareLabel;
    juce::Path iconPath;
    float rowHeight = 0.0f;
    float boxWidth = 0.0f;
    float inset = 0.0f;

private:
    // The engage parameter's host gesture, from press to release.
    ParameterValueBinding::SharedTransaction engageTransaction;

    /** The time text for the current engage value and Y (set outside paint). */
    void updateTimeLabel();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StilloXYControlView)
};
