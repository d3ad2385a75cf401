#pragma once

#include "ui/widgets/AnimatedComponent.h"

#include <vector>

/** A decorative oscilloscope: `layerCount` layers of `curveCount` sine curves of two periods each,
    travelling to the right across a faintly tinted background at 60 frames a second. A click (any
    button) pauses or resumes the motion; while paused the frames go on but `clock` stands still,
    so resuming does not jump.

    The fields after `paused` are settings an owner may change before the first frame; nothing in
    this system does. Message thread only.
*/
class MultiCurvesComponent : public AnimatedComponent
{
public:
    MultiCurvesComponent();
    ~MultiCurvesComponent() override;

    void update() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;

    /** Moves the animation time on by `elapsedMs`, unless paused. */
    void advanceClock (int elapsedMs);

    /** The path of curve `curve` of layer `layer` at the current clock, for the current size. */
    juce::Path buildCurve (int layer, int curve) const;

    /** The curve's colour: the palette colour in layer 0, its darker form in the others. */
    juce::Colour curveColour (int layer, int curve) const;

    /** The background: the first palette colour darkened, brightened by the background level and
        nearly transparent.
    */
    juce::Colour backgroundColour() const;

    float backgroundLevel = 1.0f;
    bool paused = false;
    float pointCount = 70.0f;
    int layerCount = 2;
    int curveCount = 4;
    float curveSpread = 0.4f;
    float layerSpread = 0.6f;
    float layerOneAmplitude = 1.0f;
    float otherLayerAmplitude = 0.4f;
    bool uniformAmplitude = false;
    float thicknessFactor = 0.5f;
    float speed = 5.0f;
    std::vector<std::vector<juce::Colour>> colourPairs;
    float clock = 0.0f;
    float halfHeight = 0.0f;
    float stepX = 0.0f;
    float phaseStep = 0.0f;
    float pi = 3.1415927f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiCurvesComponent)
};
