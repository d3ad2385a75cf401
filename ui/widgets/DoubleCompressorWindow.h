#pragma once

#include "ui/framework/IgnoresRightButton.h"
#include "ui/framework/UIView.h"
#include "ui/widgets/ThresholdDrag.h"

#include <atomic>

/** The transfer curve of a compressor with two thresholds: above the upper one the curve rises
    `upperSlope` dB per dB, below the lower one `lowerSlope` dB per dB (while `lowerOn`), between
    them it follows the diagonal, with knees `knee` dB wide on each side of a threshold. The area
    under the curve is shaded from the left up to the level while the owner's `showLevel` is set.

    A vertical drag moves both thresholds by the same number of decibels (the height is `rangeDb`),
    keeping the upper at or above the lower; one drag is one undo step.

    The slopes, the knee and `lowerOn` are an owner's inputs; the drawing uses the values `refresh`
    last took.
*/
class DoubleCompressorWindow : public IgnoresRightButton<UIView>
{
public:
    DoubleCompressorWindow();
    ~DoubleCompressorWindow() override;

    /** The curve drawn from the shown values in a window of this size. */
    juce::Path buildCurve (float width, float height) const;

    /** The shaded share of the width for a level in dB: none at −60, all at 0. */
    static double levelFraction (float level);

    /** Takes the thresholds, the level and the owner's inputs; repaints when one changed. */
    void refresh();

    void paint (juce::Graphics& g) override;
    void ownMouseDown (const juce::MouseEvent& e) override;
    void ownMouseDrag (const juce::MouseEvent& e) override;
    void ownMouseUp (const juce::MouseEvent& e) override;

    /** The state and the two threshold parameters (dB) live in the drag. */
    ThresholdDrag thresholds;
    const std::atomic<float>* levelSource = nullptr;
    float upperSlope = 0.5f;
    float lowerSlope = 2.0f;
    float shownUpper = 0.0f;
    float shownUpperSlope = 0.5f;
    float shownLower = 0.0f;
    float shownLowerSlope = 2.0f;
    bool changed = false;
    const bool* showLevel = nullptr;
    float shownKnee = 4.0f;
    float knee = 4.0f;
    bool shownLowerOn = true;
    bool lowerOn = true;
    float shownLevel = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DoubleCompressorWindow)
};
