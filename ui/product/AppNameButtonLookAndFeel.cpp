/*
 * Draws the header title button's text: the product title at the top left and "v" plus the version
 * at the bottom left. The button's own text is ignored.
 */
#include "ui/product/AppNameButtonLookAndFeel.h"

#include "ui/framework/UIMetrics.h"
#include "ui/product/ProductInfo.h"

#include <algorithm>

void AppNameButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // Insets the text area 2 px on each side and clamps it to zero for tiny buttons.
    const auto w = std::max (button.getWidth() - 4, 0);
    const auto h = std::max (button.getHeight() - 4, 0);
    const juce::Rectangle<int> area { 2, 2, w, h };
    const auto height = static_cast<float> (h);

    // The title is 0.72 of the inner height and the version 0.42: for a 30 px inner height, 21.6
    // and 12.6.
    g.setFont (getUIFont (juce::jlimit (0.1f, 10000.0f, 0.72f * height)));
    g.setColour (juce::Colour (0xffffffff));
    g.drawFittedText (ProductInfo::title, area, juce::Justification::topLeft, 2);

    g.setFont (getUIFont (juce::jlimit (0.1f, 10000.0f, 0.42f * height)));
    g.setColour (juce::Colour (0xff00b8f8));
    g.drawFittedText ("v" + ProductInfo::version, area, juce::Justification::bottomLeft, 2);
}
