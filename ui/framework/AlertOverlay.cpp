/*
 * Shows one message on the overlay panel and hides it again on any click. The label forwards its
 * own clicks to this component through the listener added in the constructor, so mouseDown also
 * fires over the text. resized stretches the label over the whole panel and scales its font with
 * the height.
 */
#include "ui/framework/AlertOverlay.h"

#include "ui/framework/UIMetrics.h"

AlertOverlay::AlertOverlay()
{
    backgroundAlpha = 0.85f;
    messageLabel.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    messageLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (messageLabel);
    // A click on the text dismisses the alert too.
    messageLabel.addMouseListener (this, false);
}

// The listener is removed before the label member is destroyed, so the label never points back at
// a half-destroyed overlay.
AlertOverlay::~AlertOverlay() { messageLabel.removeMouseListener (this); }

void AlertOverlay::showMessage (juce::String message)
{
    messageLabel.setText (message, juce::dontSendNotification);
    setVisible (true);
}

void AlertOverlay::mouseDown (const juce::MouseEvent&) { setVisible (false); }

void AlertOverlay::resized()
{
    contentBounds = getLocalBounds();
    messageLabel.setBounds (contentBounds);
    // The font height is 8% of the panel height, e.g. 40 for a 500-pixel panel.
    const auto font = getUIFont (0.08f * static_cast<float> (getHeight()));

    // The font is reset only when it differs, so a resize that keeps the same height leaves the
    // label alone.
    if (messageLabel.getFont() != font)
        messageLabel.setFont (font);
}
