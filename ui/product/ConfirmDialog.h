#pragma once

#include "ui/framework/Dialog.h"
#include "ui/product/ConfirmDialogDelegate.h"

#include <memory>

/** Asks before a destructive action: delete the current user preset (mode 0), overwrite it
    (mode 1), or overwrite one whose file could not be read (mode 2). Reports the mode on
    confirmation, then hides itself; "CANCEL" only hides it.
*/
class ConfirmDialog : public Dialog
{
public:
    static constexpr int deleteMode = 0;
    static constexpr int overwriteMode = 1;
    static constexpr int overwriteUnreadableMode = 2;

    explicit ConfirmDialog (ConfirmDialogDelegate* dialogDelegate);
    ~ConfirmDialog() override;

    /** Sets the button text, outline and message for the mode; does not show the dialog. */
    void setMode (int newMode);
    /** The confirm button's action: reports the mode and hides; nothing without a delegate. */
    void confirm();

    void resized() override;

    ConfirmDialogDelegate* delegate = nullptr;
    std::unique_ptr<juce::Label> messageLabel;
    std::unique_ptr<juce::TextButton> confirmButton;
    std::unique_ptr<juce::TextButton> cancelButton;
    int mode = deleteMode;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfirmDialog)
};
