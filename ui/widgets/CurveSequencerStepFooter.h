#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The strip under a curve sequencer step: filled in the step's colour, with its shape drawn as a
    small white icon (none for an unknown shape). The icon is built when the shape or size changes.
*/
class CurveSequencerStepFooter : public juce::Component
{
public:
    CurveSequencerStepFooter();
    ~CurveSequencerStepFooter() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Takes a new shape and rebuilds the icon when it differs. */
    void setShape (int newShape);

    /** The icon of a shape (0 ... 4; empty for others) in a footer `width` × `height`. */
    static juce::Path buildIcon (int iconShape, float width, float height);

    int shape = 0;
    juce::Colour colour { 0xff00b8f8 };
    bool inactive = false;

private:
    juce::Path icon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurveSequencerStepFooter)
};
