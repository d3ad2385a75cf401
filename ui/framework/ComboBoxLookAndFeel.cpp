/*
 * Styles the dropdown's combo box and its popup menu. The box draws nothing itself and leaves its
 * label where it is. The popup gets a dark fill with a menuColour gradient over it, and each item
 * is a full-width strip coloured by getItemColour. getOptionsForComboBoxPopupMenu adds column
 * limits from the item count, and all fonts come from one shared embedded font at fixed heights.
 */
#include "ui/framework/ComboBoxLookAndFeel.h"

#include "ui/framework/JuceCompat.h"
#include "ui/framework/UIMetrics.h"

#include <algorithm>

namespace
{
constexpr juce::uint32 backgroundColour = 0xff1d1d1d;
constexpr juce::uint8 itemAlpha = 0xb2;
// Both column functions derive their limits from this one value.
constexpr int itemsPerColumn = 20;
} // namespace

ComboBoxLookAndFeel::ComboBoxLookAndFeel() = default;

ComboBoxLookAndFeel::~ComboBoxLookAndFeel() = default;

juce::Font ComboBoxLookAndFeel::getEmbeddedFont()
{
    static const juce::Font font = JuceCompat::makeFont (getUITypeface(), popupFontHeight);
    return font;
}

juce::Colour ComboBoxLookAndFeel::getItemColour (juce::Colour base, bool isTicked, bool isHighlighted)
{
    auto colour = base;

    if (! isTicked)
    {
        // Brighter: each channel moves a sixth of the way to white (JUCE's brighter (0.2)); others halve.
        const auto adjust = [isHighlighted] (juce::uint8 c)
        {
            // For a highlighted item, channel 100 becomes 255 − 155 × 0.833 ≈ 125. For a plain
            // item, 100 becomes 50.
            return isHighlighted ? static_cast<juce::uint8> (255.0f - (255.0f - static_cast<float> (c)) * 0.8333333f)
                                 : static_cast<juce::uint8> (static_cast<float> (c) * 0.5f);
        };
        colour =
            juce::Colour (adjust (base.getRed()), adjust (base.getGreen()), adjust (base.getBlue()), base.getAlpha());
    }

    // The alpha is replaced for every item, including the ticked one.
    return colour.withAlpha (itemAlpha);
}

// Examples: 19 items give 1, 20 give 2, 40 give 3.
int ComboBoxLookAndFeel::getMaximumColumns (int numberOfItems) { return numberOfItems / itemsPerColumn + 1; }

int ComboBoxLookAndFeel::getMinimumColumns (int numberOfItems)
{
    // Examples: 0 items give 1, 20 give 1, 21 give 2, 40 give 2.
    return std::max (1, (numberOfItems + itemsPerColumn - 1) / itemsPerColumn);
}

void ComboBoxLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const juce::Rectangle<float> area { 0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height) };
    g.setColour (juce::Colour (backgroundColour));
    g.fillRect (area);

    // Over the opaque base, the tint fades from alpha 0x40 at the top to 0x0d at the bottom.
    g.setGradientFill (juce::ColourGradient (menuColour.withAlpha (static_cast<juce::uint8> (0x40)), 0.0f, 0.0f,
                                             menuColour.withAlpha (static_cast<juce::uint8> (0x0d)), 0.0f,
                                             static_cast<float> (height), false));
    g.fillRect (area);
}

void ComboBoxLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool, bool,
                                             bool isHighlighted, bool isTicked, bool, const juce::String& text,
                                             const juce::String&, const juce::Drawable* icon,
                                             const juce::Colour* textColour)
{
    // A colour supplied by the item wins over menuColour.
    const auto base = textColour != nullptr ? *textColour : menuColour;
    g.setColour (getItemColour (base, isTicked, isHighlighted));
    g.fillRect (area);

    // An item with an icon shows only the icon, drawn centred, with no text.
    if (icon != nullptr)
    {
        icon->drawWithin (g,
                          juce::Rectangle<float> (0.0f, 0.0f, static_cast<float> (area.getWidth()),
                                                  static_cast<float> (area.getHeight())),
                          juce::RectanglePlacement::centred, 1.0f);
        return;
    }

    g.setFont (getPopupMenuFont());
    g.setColour (juce::Colours::white);
    // The last argument turns on ellipses when the text is too wide.
    g.drawText (text, area.toFloat(), juce::Justification::centred, true);
}

void ComboBoxLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                      const juce::String& sectionName)
{
    g.setFont (getPopupMenuFont());
    g.setColour (juce::Colours::white);
    g.drawText (sectionName, area, juce::Justification::centredLeft, true);
}

juce::Font ComboBoxLookAndFeel::getPopupMenuFont()
{
    return getEmbeddedFont().withHeight (largePopupFont ? largePopupFontHeight : popupFontHeight);
}

// Left empty, so the box paints nothing of its own.
void ComboBoxLookAndFeel::drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&) {}

juce::Font ComboBoxLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return getEmbeddedFont().withHeight (comboBoxFontHeight);
}

void ComboBoxLookAndFeel::positionComboBoxText (juce::ComboBox&, juce::Label&) {}

juce::PopupMenu::Options ComboBoxLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // getNumItems counts only items with a non-zero id.
    const auto items = box.getNumItems();
    // JUCE's default options come first, and the column limits are layered on top of them.
    return juce::LookAndFeel_V4::getOptionsForComboBoxPopupMenu (box, label)
        .withMinimumNumColumns (getMinimumColumns (items))
        .withMaximumNumColumns (getMaximumColumns (items));
}
