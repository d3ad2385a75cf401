#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One wing of the glimra figure: the upper shape (index 0 and 1) or the lower one (2 and 3),
    mirrored for the even indices, filled in a colour that darkens as `level` rises.
*/
class GlimraWing : public juce::Component
{
public:
    explicit GlimraWing (int wingIndex);

    void paint (juce::Graphics& g) override;

    /** The wing's outline in a component width × height. */
    static juce::Path buildShape (int wingIndex, float width, float height);

    /** The fill colour: blue (green when highlighted) for the upper wings, white for the lower,
        with red, green and blue scaled by 1 / (2 − cos √level); a level below 0 or NaN counts as 0.
    */
    static juce::Colour colourFor (int wingIndex, bool highlighted, float level);

    int index = 0;
    float level = 0.0f;
    bool highlight = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlimraWing)
};
