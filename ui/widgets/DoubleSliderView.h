#pragma once

#include "ui/framework/IgnoresRightButton.h"
#include "ui/framework/ParameterValueBinding.h"
#include "ui/framework/UIView.h"
#include "ui/framework/XYControlView.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class Parameter;

/** A horizontal band between two frequencies: three coloured zones (below,
   inside and above the band), a white handle at each edge and both frequencies
   written in Hz at the two ends.

    Positions are fractions of the width on a musical scale: a frequency lies at
   its MIDI note's place between the note of its parameter's minimum and that of
   its maximum. A press near a handle drags that handle; a press inside the
   band, more than 0.05 of the width from both handles, drags the whole band.
   The positions follow the stored values through the container's parameter
   listener.
*/
class DoubleSliderView : public IgnoresRightButton<UIView>
{
public:
    enum DragMode
    {
        dragLow = 0,
        dragHigh = 1,
        dragBand = 2,
        dragNone = 3
    };

    DoubleSliderView();
    ~DoubleSliderView() override;

    void ownMouseDown (const juce::MouseEvent& e) override;
    void ownMouseDrag (const juce::MouseEvent& e) override;
    void ownMouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The position of frequency `hz` on an axis: its note between the notes of
       the axis's ends; 0 for an axis whose ends share one note.
    */
    static float positionOfFrequency (float hz, const XYAxisInfo& axis);

    /** The frequency at position `position` of an axis (not limited to the axis).
     */
    static float frequencyAtPosition (float position, const XYAxisInfo& axis);

    /** Which drag a press at x (a fraction of the width) starts for the two
     * handle positions. */
    static DragMode chooseDragMode (float x, float low, float high);

    /** "441 Hz" for 440.5: the value rounded half away from zero, then " Hz". */
    static juce::String frequencyText (float hz);

    /** Sets both labels from the stored values. */
    void updateLabels();

    std::unique_ptr<XYAxisInfo> lowBounds;
    std::unique_ptr<XYAxisInfo> highBounds;
    /** The owner's bindings of the two edges, or null. */
    ParameterValueBinding* lowValue = nullptr;
    ParameterValueBinding* highValue = nullptr;
    std::atomic<float> lowPosition { 0.0f };
    std::atomic<float> highPosition { 0.0f };
    float dragStartX = 0.0f;
    float dragStartLow = 0.0f;
    float dragStartHigh = 0.0f;
    Parameter* lowSource = nullptr;
    Parameter* highSource = nullptr;
    int dragMode = dragNone;
    std::atomic<bool> dirty { false };
    std::array<bool, 3> dimmedZones { false, false, false };
    std::vector<juce::uint32> zoneColours { 0xff54bd61, 0xff00b8f8, 0xffff6759 };
    std::unique_ptr<juce::Label> lowLabel;
    std::unique_ptr<juce::Label> highLabel;

private:
    void dragStep (float x);
    void write (ParameterValueBinding* target, const XYAxisInfo* axis, float position);
    void endGestures();

    // From press to release: one host gesture per parameter, both in one undo transaction.
    ParameterValueBinding::SharedTransaction dragTransaction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DoubleSliderView)
};
