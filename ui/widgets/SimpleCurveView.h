#pragma once

#include "ui/framework/IgnoresRightButton.h"
#include "ui/framework/ParameterValueBinding.h"
#include "ui/framework/UIView.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

/** One bendable curve: the amount of the curve parameter shapes it, a drag along the down-right
    diagonal bends it, a double-click restores the default. The engine's modulated amount is drawn
    as a second, faint curve and its current positions as dots on the curve. The owning container
    decides when it repaints (`needsRepaint`).
*/
class SimpleCurveView : public IgnoresRightButton<UIView>
{
public:
    SimpleCurveView();
    ~SimpleCurveView() override;

    /** s(h) = h (1 − x) / (1 + x − 2x |h|) for input h and amount x; amounts of ±1 and beyond
        count as ±0.9999, where the curve still runs through its end points.
    */
    static float shape (float input, float amount);

    /** The input at which the curve of `amount` reaches `output` (the inverse of `shape`). */
    static float inputForOutput (float output, float amount);

    /** The curve's path in the rectangle for an amount. */
    juce::Path buildCurve (juce::Rectangle<float> area, float amount) const;

    /** The amount drawn: the host parameter's value, or the default without one. */
    float getCurrentValue() const;

    /** The amount written for a drag from `start` to `position`. */
    float dragValue (juce::Point<int> start, juce::Point<int> position, float startValue) const;

    /** The centres of the marker dots: the shown values within −1 … 1, each value once. */
    std::vector<juce::Point<float>> getMarkerCentres() const;

    /** Whether the modulated amount is drawn: it differs from the current one (NaN always does). */
    bool showsModulatedCurve() const;

    /** The stroke width of a curve: thicker for the main curve under the mouse. */
    float getCurveThickness (bool emphasised) const;

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void ownMouseDown (const juce::MouseEvent& e) override;
    void ownMouseDrag (const juce::MouseEvent& e) override;
    void ownMouseUp (const juce::MouseEvent& e) override;
    void ownMouseDoubleClick (const juce::MouseEvent& e) override;

    static constexpr size_t maxMarkers = 16;

    /** The owner's binding of the curve parameter, or null. */
    ParameterValueBinding* curve = nullptr;
    float defaultCurveValue = 0.0f;
    const std::atomic<float>* curveValue = nullptr;
    const std::atomic<float>* markerValues = nullptr;
    size_t markerCount = 1;
    std::atomic<bool> needsRepaint { true };
    std::atomic<bool> bipolar { false };
    float lastCurveValue = 0.0f;
    float modulatedValue = 0.0f;
    std::array<float, maxMarkers> markers {};
    juce::Point<int> dragStart;
    float dragStartValue = 0.0f;
    bool hover = false;

private:
    void drawCurve (juce::Graphics& g, float amount, float alpha, bool emphasised) const;

    bool canWrite() const noexcept { return curve != nullptr && curve->isBound(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleCurveView)
};
