#pragma once

#include "ui/framework/IgnoresRightButton.h"
#include "ui/framework/ParameterValueBinding.h"
#include "ui/widgets/CurveSequencerGridLine.h"
#include "ui/widgets/CurveSequencerStep.h"

#include <memory>
#include <vector>

/** The layer over a curve sequencer's steps: labelled value lines, step columns and the line
    above the footers; and the mouse. A left press or drag in the curve area sets the level of each
    step under the mouse from its height; a click on a footer cycles that step's shape through the
    five shapes; a drag that starts on a footer copies its shape onto the steps it passes. The right
    button is left to the sequencer (the control editor).

    Everything one press to release changes is one undo step and one host gesture per parameter.
    Message thread only.
*/
class CurveSequencerGrid : public IgnoresRightButton<juce::Component>
{
public:
    CurveSequencerGrid();
    ~CurveSequencerGrid() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void ownMouseDown (const juce::MouseEvent& e) override;
    void ownMouseDrag (const juce::MouseEvent& e) override;
    void ownMouseUp (const juce::MouseEvent& e) override;

    /** The step under a horizontal position of the grid, within 0 ... stepCount − 1. */
    int stepAt (float x) const;

    /** The height of a value line in a curve area `curveHeight` high. */
    float lineY (float value, float curveHeight) const;

    /** The level a press at height y of the grid sets: from the curve area's height, within 0 ... 1,
        snapped to the nearest value line while `snapToLines` is set.
    */
    float levelAt (float y) const;

    float heightScale = 0.88f;
    bool snapToLines = false;
    std::vector<CurveSequencerStep*> steps;
    float anchor = 1.0f;
    float zoom = 1.0f;
    bool inactive = false;
    int stepCount = 16;
    int pressX = 0;
    int pressY = 0;
    bool shapeDrag = false;
    int pressedStep = -1;
    std::vector<CurveSequencerGridLine> lines;
    bool joinLines = false;
    std::vector<std::unique_ptr<juce::Label>> labels;
    juce::Font font;

private:
    void handleDrag (juce::Point<float> position);
    void setStepShape (CurveSequencerStep& step, int shape);

    /** Writes a plain value to a step's parameter within the current press's gesture. */
    void write (ParameterValueBinding& target, float plainValue);
    void endGestures();

    ParameterValueBinding::SharedTransaction transaction;
    std::vector<ParameterValueBinding*> inGesture;
    bool pressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurveSequencerGrid)
};
