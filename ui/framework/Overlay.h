#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A panel over the editor: a translucent dark rounded area (`contentBounds`, the whole overlay
    unless a subclass lays out a smaller one) that hides the overlay when the user clicks outside
    it. Overlays are created hidden, shown and hidden many times, and destroyed with their owner.
*/
class Overlay : public juce::Component
{
public:
    Overlay();
    ~Overlay() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The panel colour's alpha for an opacity: round (opacity × 255), clamped to 0 ... 255. */
    static juce::uint8 alphaFor (float opacity);

    juce::Rectangle<int> contentBounds;
    float backgroundAlpha = 0.85f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Overlay)
};
