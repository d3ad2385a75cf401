/*
 * Dims the whole component and draws a rounded box around `boxBounds`, grown by a tenth of its
 * size on every side. Until a subclass calls `placeBox` from its layout, `boxBounds` stays empty
 * and `paint` draws only the dimming. `addButton` and `placeButtonPair` also read `boxBounds`, so
 * `placeBox` must run before buttons are placed. Escape hides the dialog, and showing it again
 * brings it and `frontChild` to the front.
 */
#include "ui/framework/Dialog.h"

#include <algorithm>

Dialog::Dialog() = default;

Dialog::~Dialog() = default;

void Dialog::paint (juce::Graphics& g)
{
    // The corner radius follows the dialog's height, so a 400-pixel-high dialog gets 6-pixel
    // corners on both the dimming and the box.
    const auto corner = 0.015f * static_cast<float> (getHeight());
    g.setColour (juce::Colour (0x801d1d1d));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), corner);

    if (boxBounds.isEmpty())
        return;

    const auto w = boxBounds.getWidth();
    const auto h = boxBounds.getHeight();
    g.setColour (juce::Colour (0xff003d52));
    // The fill reaches 10% of the box's size past each edge: a box 200 wide at x 50 is drawn from
    // 30 to 270.
    g.fillRoundedRectangle (boxBounds.getX() - 0.1f * w, boxBounds.getY() - 0.1f * h, std::max (0.0f, 1.2f * w),
                            std::max (0.0f, 1.2f * h), corner);
}

bool Dialog::keyPressed (const juce::KeyPress& key)
{
    // Any other key returns false, so JUCE passes it on to the parent's key handling.
    if (key != juce::KeyPress::escapeKey)
        return false;

    setVisible (false);
    return true;
}

void Dialog::visibilityChanged()
{
    if (! isVisible())
        return;

    toFront (true);

    if (frontChild != nullptr)
        frontChild->toFront (true);
}

Dialog::BoxRows Dialog::placeBox (float sideFraction, float topFraction, int rowCount)
{
    const auto W = static_cast<float> (getWidth());
    const auto H = static_cast<float> (getHeight());
    // Example: a 600×400 dialog with sideFraction 0.1 and topFraction 0.2 gets a box at (60, 80),
    // 480 wide and 240 high.
    boxBounds = { sideFraction * W, topFraction * H, W - 2.0f * sideFraction * W, H - 2.0f * topFraction * H };

    // With 240 high and 4 rows, each row is 60 and the gap 6. A rowCount of zero makes the float
    // division give an infinite row height.
    const auto row = boxBounds.getHeight() / static_cast<float> (rowCount);
    return { boxBounds.getX(), boxBounds.getY(), boxBounds.getWidth(), row, row * 0.1f };
}

void Dialog::addButton (juce::TextButton& button, juce::Colour textColour)
{
    addAndMakeVisible (button);
    button.setLookAndFeel (&buttonLookAndFeel);
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff252525));
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff1d1d1d));
    button.setColour (juce::TextButton::textColourOnId, textColour);
}

void Dialog::placeButtonPair (juce::Component& left, juce::Component& right, int y, int height, float halfGap)
{
    const auto bx = boxBounds.getX();
    const auto bw = boxBounds.getWidth();
    // Each button takes half the box less `halfGap`, truncated to int. For a 480-wide box and
    // `halfGap` 5, both are 235 wide and the right one starts 10 pixels after the left one ends.
    const auto buttonW = static_cast<int> (bw * 0.5f - halfGap);
    left.setBounds (static_cast<int> (bx), y, buttonW, height);
    right.setBounds (static_cast<int> (bw * 0.5f + bx + halfGap), y, buttonW, height);
}
