#pragma once

#include "ui/framework/Dialog.h"
#include "ui/product/CategoriesSelector.h"
#include "ui/product/SaveAsDialogDelegate.h"

#include <memory>

/** Asks for the name and the categories of a new user preset. "SAVE" (and Return) is enabled
    only while the typed name makes one legal preset file name.
*/
class SaveAsDialog : public Dialog
{
public:
    explicit SaveAsDialog (SaveAsDialogDelegate* dialogDelegate);
    ~SaveAsDialog() override;

    /** Reports the typed name (as typed) and the selected categories, then hides; nothing while
        the name is not legal or without a delegate.
    */
    void confirmSave();
    /** Whether the typed name makes a legal preset file name. */
    bool hasLegalName() const;

    void visibilityChanged() override;
    void resized() override;

    std::unique_ptr<CategoriesSelector> categoriesSelector;
    SaveAsDialogDelegate* delegate = nullptr;
    std::unique_ptr<juce::Label> titleLabel;
    std::unique_ptr<juce::TextEditor> nameEditor;
    std::unique_ptr<juce::TextButton> saveButton;
    std::unique_ptr<juce::TextButton> cancelButton;

private:
    juce::Font font;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaveAsDialog)
};
