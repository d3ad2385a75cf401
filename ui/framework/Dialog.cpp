#include "ui/framework/Dialog.h"

#include <algorithm>

Dialog::Dialog() = default;

Dialog::~Dialog() = default;

void Dialog::paint (juce::Graphics& g)
{
    const auto corner = 0.015f * static_cast<float> (getHeight());
    g.setColour (juce::Colour (0x801d1d1d));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), corner);

    if (boxBounds.isEmpty())
        return;

    const auto w = boxBounds.getWidth();
    const auto h = boxBounds.getHeight();
    g.setColour (juce::Colour (0xff003d52));
    g.fillRoundedRectangle (boxBounds.getX() - 0.1f * w, boxBounds.getY() - 0.1f * h, std::max (0.0f, 1.2f * w),
                            std::max (0.0f, 1.2f * h), corner);
}
