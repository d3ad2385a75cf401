#pragma once

#include "ui/framework/ParameterValueBinding.h"
#include "ui/widgets/CurveSequencerStepDelegate.h"
#include "ui/widgets/CurveSequencerStepFooter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

class Parameter;

/** One step of a curve sequencer: a level (0 ... 1 of its level parameter's range) and, with a
    shape parameter, a shape that says how the curve runs from this level towards `endLevel` (the
    next step's start). It draws the curve with the area under it filled, a handle at its level and,
    when an owner supplies one, a playhead; its footer shows the shape.

    The step handles no mouse input: the sequencer's grid over it does. Its value bindings hear
    changes on any thread and only store the new level or shape and `needsRepaint`; the sequencer's
    refresh (editor timer, message thread) repaints and tells the delegate.
*/
class CurveSequencerStep : public juce::Component
{
public:
    CurveSequencerStep (int stepIndex, Parameter* levelSource, Parameter* shapeSource);
    ~CurveSequencerStep() override;

    /** Registers with both parameters and takes their current values. */
    void attach (juce::AudioProcessorValueTreeState& state);

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The curve of a shape over a curve area `width` × `height` for a level and an end level,
        heights 0 (bottom) ... 1 (top).
    */
    static juce::Path buildCurve (int curveShape, float startLevel, float nextLevel, float width, float height);

    /** The level a plain parameter value shows: its place in levelMin ... levelMax, within 0 ... 1. */
    float levelOf (float plainValue) const;

    /** The plain value a level 0 ... 1 writes. */
    float plainValueOf (float levelValue) const;

    /** The handle's colour for a step colour: each channel brought 30 % of the way to white. */
    static juce::Colour handleColour (juce::Colour stepColour);

    float getLevel() const noexcept { return level.load (std::memory_order_relaxed); }
    int getShape() const noexcept { return shape.load (std::memory_order_relaxed); }
    void setLevel (float newLevel) noexcept { level.store (newLevel, std::memory_order_relaxed); }
    void setShape (int newShape) noexcept { shape.store (newShape, std::memory_order_relaxed); }

    float heightScale = 0.88f;
    CurveSequencerStepDelegate* delegate = nullptr;
    std::unique_ptr<CurveSequencerStepFooter> footer;
    float baseline = 0.0f;
    float spread = 0.0f;
    float endLevel = 0.5f;
    float levelMin = 0.0f;
    float levelMax = 1.0f;
    Parameter* levelParameter = nullptr;
    Parameter* shapeParameter = nullptr;
    float playheadPosition = -1.0f;
    float playheadValue = -1.0f;
    std::atomic<bool> needsRepaint { false };
    int index = 0;
    bool inactive = false;
    juce::Colour colour { 0xff00b8f8 };
    bool pulseActive = false;
    juce::Rectangle<float> curveArea;
    int pulseTick = 0;
    float pulseLevel = 0.0f;
    float pulseLength = 0.0f;
    ParameterValueBinding levelBinding;
    ParameterValueBinding shapeBinding;

private:
    std::atomic<float> level { 0.5f };
    std::atomic<int> shape { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurveSequencerStep)
};
