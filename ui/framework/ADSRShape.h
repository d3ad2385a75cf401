#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The outline of an envelope drawn over its four faders: attack rising to the top, decay falling
    to the sustain level, a sustain plateau of a fixed quarter of the width, and the release falling
    to the bottom. It ignores the mouse, so clicks reach the faders below it.
*/
class ADSRShape : public juce::Component
{
public:
    ADSRShape();

    /** Takes the faders' positions along their length (0..1) and repaints when any of them moved. */
    void setPositions (float newAttack, float newDecay, float newSustain, float newRelease);

    /** The closed outline for a shape of width × height. */
    static juce::Path createOutline (float width, float height, float attack, float decay, float sustain,
                                     float release);

    void paint (juce::Graphics& g) override;
    void resized() override;

    float attack = 0.0f;
    float decay = 0.0f;
    float sustain = 0.0f;
    float release = 0.0f;

private:
    juce::Path outline;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ADSRShape)
};
