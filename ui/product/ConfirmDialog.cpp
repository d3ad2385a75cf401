/*
 * Shows a message above a confirm and cancel button pair, and switches the texts and the confirm
 * button's on-text colour by mode. The constructor starts with the delete texts, which match the
 * default mode, so the dialog reads correctly before any setMode call. Confirming reports the
 * current mode to the delegate before hiding; cancelling only hides.
 */
#include "ui/product/ConfirmDialog.h"

namespace
{
const juce::Colour red { 0xffff6759 };
const juce::Colour accent { 0xff00b8f8 };
const juce::Colour grey { 0xff808080 };
const juce::String deleteMessage { "Are you sure you want to delete this preset?" };
const juce::String overwriteMessage { "Are you sure you want to overwrite this preset?" };
const juce::String overwriteUnreadableMessage {
    "This preset's file could not be read. Are you sure you want to replace it?"
};
} // namespace

ConfirmDialog::ConfirmDialog (ConfirmDialogDelegate* dialogDelegate)
    : delegate (dialogDelegate)
    , messageLabel (std::make_unique<juce::Label>())
    , confirmButton (std::make_unique<juce::TextButton>())
    , cancelButton (std::make_unique<juce::TextButton>())
{
    addAndMakeVisible (*messageLabel);
    messageLabel->setLookAndFeel (&buttonLookAndFeel);
    messageLabel->setText (deleteMessage, juce::dontSendNotification);
    cancelButton->setButtonText ("CANCEL");
    confirmButton->setButtonText ("DELETE");
    messageLabel->setJustificationType (juce::Justification::centred);

    addButton (*cancelButton, grey);
    addButton (*confirmButton, red);

    frontChild = confirmButton.get();
    cancelButton->onClick = [this] { setVisible (false); };
    confirmButton->onClick = [this] { confirm(); };
}

ConfirmDialog::~ConfirmDialog()
{
    // The label and both buttons are detached from any look-and-feel before they are destroyed
    // with the dialog.
    messageLabel->setLookAndFeel (nullptr);
    confirmButton->setLookAndFeel (nullptr);
    cancelButton->setLookAndFeel (nullptr);
}

void ConfirmDialog::setMode (int newMode)
{
    mode = newMode;
    juce::String buttonText, message;
    // An unknown mode keeps this transparent colour and leaves the button text and the message
    // empty.
    juce::Colour outline { 0x00000000 };

    if (mode == deleteMode)
    {
        buttonText = "DELETE";
        outline = red;
        message = deleteMessage;
    }
    else if (mode == overwriteMode)
    {
        buttonText = "SAVE";
        outline = accent;
        message = overwriteMessage;
    }
    else if (mode == overwriteUnreadableMode)
    {
        // What the file held is lost for good, as with a deletion.
        buttonText = "REPLACE";
        outline = red;
        message = overwriteUnreadableMessage;
    }

    confirmButton->setButtonText (buttonText);
    confirmButton->setColour (juce::TextButton::textColourOnId, outline);
    messageLabel->setText (message, juce::dontSendNotification);
}

void ConfirmDialog::confirm()
{
    if (delegate == nullptr)
        return;

    // The report comes first, so the delegate acts while the dialog is still visible; without a
    // delegate the dialog stays open.
    delegate->confirmed (mode);
    setVisible (false);
}

void ConfirmDialog::resized()
{
    const auto [bx, by, bw, half, gap] = placeBox (0.3f, 0.4f, 2);
    // The message takes the top `half` less half a gap, and the buttons start one gap below that
    // half and are one gap shorter. With half 100 and gap 10, the message is 95 high and the
    // buttons are 90 high at by + 110.
    const auto g2 = gap * 0.5f;

    messageLabel->setBounds (static_cast<int> (bx), static_cast<int> (by), static_cast<int> (bw),
                             static_cast<int> (half - g2));

    placeButtonPair (*confirmButton, *cancelButton, static_cast<int> (half + by + gap), static_cast<int> (half - gap),
                     g2);
}
