#pragma once

#include "ui/framework/IgnoresRightButton.h"
#include "ui/framework/ParameterValueBinding.h"
#include "ui/framework/UIView.h"

class Parameter;

/** The transfer curve of a static waveshaper (output against input level) for one of twelve shape
    families, over a grid at the levels −1, 0 and +1, with a marker line at `markerLevel`. Both axes
    span −`displayRange` … +`displayRange`.

    The shape inputs (`shapeType` … `harmonicFrequency`) are an owner's settings; nothing here
    changes them. A drag changes two parameters: vertically the first (100 units per half the
    displayed span), horizontally the second (the displayed range per width); one drag is one undo
    step.
*/
class WaveshaperWindow : public IgnoresRightButton<UIView>
{
public:
    static constexpr int familyCount = 12;

    WaveshaperWindow();
    ~WaveshaperWindow() override;

    /** The curve's level at point i (−100 … 100, input i × range / 100) of a family, before the
        harmonic add-on; 0 for a family that draws nothing.
    */
    static float levelAt (int family, int i, float drive, float range);

    /** A level with the sine add-on of families 0 to 9. */
    static float withHarmonics (float level, float amount, float frequency);

    /** The curve as `paint` strokes it for the current size and inputs; empty for a family
        outside 0 … 11.
    */
    juce::Path buildTransferCurve();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void ownMouseDown (const juce::MouseEvent& e) override;
    void ownMouseDrag (const juce::MouseEvent& e) override;
    void ownMouseUp (const juce::MouseEvent& e) override;

    Parameter* verticalParameter = nullptr;
    Parameter* horizontalParameter = nullptr;
    ParameterValueBinding vertical;
    ParameterValueBinding horizontal;
    int shapeType = 0;
    float markerLevel = 0.0f;
    float drive = 1.0f;
    float harmonicAmount = 0.0f;
    float harmonicFrequency = 0.0f;
    float displayRange = 1.6f;
    float centreX = 0.0f;
    float centreY = 0.0f;
    float minusOneX = 0.0f;
    float plusOneX = 0.0f;
    float minusOneY = 0.0f;
    float plusOneY = 0.0f;
    juce::Path gridPath;
    juce::Path markerPath;
    juce::Path curvePath;
    juce::Point<int> dragStart;
    float verticalStartValue = 0.0f;
    float horizontalStartValue = 0.0f;

private:
    void updateCoordinates();
    void drawGrid (juce::Graphics& g);
    void drawTransferCurve (juce::Graphics& g);
    void drawAsymmetricCurve();
    void addPoint (float input, float level);
    void endGestures();

    ParameterValueBinding::SharedTransaction dragTransaction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveshaperWindow)
};
