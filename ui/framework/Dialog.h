#pragma once

#include "ui/product/PresetButtonLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The base of the small boxes shown inside the preset browser: it dims its whole area and draws
    a dark accent-tinted box around `boxBounds`, which the subclass lays out with `placeBox`; the
    subclasses add their buttons with `addButton` and place them in its rows with
    `placeButtonPair`. Escape hides the dialog.
*/
class Dialog : public juce::Component
{
public:
    Dialog();
    ~Dialog() override;

    void paint (juce::Graphics& g) override;
    /** Escape cancels: the dialog hides itself. */
    bool keyPressed (const juce::KeyPress& key) override;
    /** Shown, the dialog comes to the front, and `frontChild` (when set) in front of its siblings. */
    void visibilityChanged() override;

    PresetButtonLookAndFeel buttonLookAndFeel;
    juce::Rectangle<float> boxBounds;

protected:
    /** The box's rows: its left edge, top and width, the height of one row and a tenth of it as
        the gap between rows.
    */
    struct BoxRows
    {
        float x, y, width, row, gap;
    };

    /** Sets `boxBounds` in the middle, the given fractions of the width and the height away from
        each side, and returns it divided into `rowCount` rows.
    */
    BoxRows placeBox (float sideFraction, float topFraction, int rowCount);
    /** A dialog button: added, drawn by `buttonLookAndFeel` on dark faces, its text in that colour. */
    void addButton (juce::TextButton& button, juce::Colour textColour);
    /** Two buttons side by side across the box's width, `halfGap` either side of its middle. */
    void placeButtonPair (juce::Component& left, juce::Component& right, int y, int height, float halfGap);

    /** The child brought in front of the others whenever the dialog shows. */
    juce::Component* frontChild = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Dialog)
};
