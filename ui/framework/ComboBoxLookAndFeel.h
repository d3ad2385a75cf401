#pragma once

#include "ui/framework/CommonLookAndFeel.h"

/** The look of the dropdown container's combo box. The box itself draws nothing (the container
    shows the choice with its own label and arrows); its popup menu is a dark panel tinted by
    `menuColour`, with each item a full-width strip in its own colour (or `menuColour`) and centred
    white text, and at most 20 items to a column. The popup's fonts have fixed heights. Message
    thread only.
*/
class ComboBoxLookAndFeel : public CommonLookAndFeel
{
public:
    ComboBoxLookAndFeel();
    ~ComboBoxLookAndFeel() override;

    // juce::PopupMenu::LookAndFeelMethods
    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;

    // juce::ComboBox::LookAndFeelMethods
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label) override;

    /** The strip colour of an item whose base colour is `base`: the selected (ticked) item keeps
        it, the hovered one is brighter, all others are at half brightness; alpha 0xb2 for all.
    */
    static juce::Colour getItemColour (juce::Colour base, bool isTicked, bool isHighlighted);

    /** At most 20 items to a column: trunc (items / 20) + 1 columns. */
    static int getMaximumColumns (int numberOfItems);

    /** The fewest columns of at most 20 items: ceil (items / 20), and at least one. JUCE 7.0.5's
        popup starts from this count and adds a column only for a menu taller than the screen, so
        without it a menu of 21 to 40 items would open as one long column.
    */
    static int getMinimumColumns (int numberOfItems);

    /** A copy of the embedded typeface's font, created once per process; callers set its height. */
    static juce::Font getEmbeddedFont();

    juce::Colour menuColour { 0xff00b8f8 };
    bool largePopupFont = false;

    static constexpr float popupFontHeight = 22.0f;
    static constexpr float largePopupFontHeight = 46.0f;
    static constexpr float comboBoxFontHeight = 20.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboBoxLookAndFeel)
};
