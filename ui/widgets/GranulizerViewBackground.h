#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The granulizer view's floor: 17 lines converging on a horizon at 9/14 of the height and 7
    cross lines, seen in the same perspective as the grains. The grid is built for each size and
    kept.
*/
class GranulizerViewBackground : public juce::Component
{
public:
    GranulizerViewBackground();
    ~GranulizerViewBackground() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The floor grid for a view `width` × `height`. */
    static juce::Path buildGrid (float width, float height);

    /** The grid's colour: the accent blue darkened. */
    static juce::Colour gridColour();

    juce::Path grid;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GranulizerViewBackground)
};
