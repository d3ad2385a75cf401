/*
 * Builds the save-as dialog from a title, a name editor, a one-row category selector and a
 * save/cancel pair, and hands a confirmed save to the delegate. Edits re-enable SAVE from
 * hasLegalName. The button and the Return key both go through confirmSave, which checks the name
 * again. Cancel and Escape only hide the dialog. Rows come from the base's placeBox, and the
 * editor font follows the row size on every resize.
 */
#include "ui/product/SaveAsDialog.h"

#include "plugin/UserPresetFolders.h"
#include "ui/framework/UIMetrics.h"

SaveAsDialog::SaveAsDialog (SaveAsDialogDelegate* dialogDelegate)
    : categoriesSelector (std::make_unique<CategoriesSelector>())
    , delegate (dialogDelegate)
    , titleLabel (std::make_unique<juce::Label>())
    , nameEditor (std::make_unique<juce::TextEditor> (juce::String(), 0))
    , saveButton (std::make_unique<juce::TextButton>())
    , cancelButton (std::make_unique<juce::TextButton>())
    , font (getUIFont (1.0f))
{
    // Set before any layout, since resized gives the selector a single strip r − 3g tall.
    categoriesSelector->singleRow = true;

    addAndMakeVisible (*titleLabel);
    addAndMakeVisible (*nameEditor);
    addAndMakeVisible (*categoriesSelector);

    titleLabel->setLookAndFeel (&buttonLookAndFeel);
    titleLabel->setText ("Save preset as...", juce::dontSendNotification);
    cancelButton->setButtonText ("CANCEL");
    saveButton->setButtonText ("SAVE");
    titleLabel->setJustificationType (juce::Justification::centred);

    addButton (*cancelButton, juce::Colour (0xff808080));
    addButton (*saveButton, juce::Colour (0xff00b8f8));

    nameEditor->setMultiLine (false);
    nameEditor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff252525));
    nameEditor->setColour (juce::TextEditor::outlineColourId, juce::Colour (0xffffffff));
    nameEditor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff00b8f8));
    nameEditor->setTextToShowWhenEmpty ("ENTER PRESET NAME...", juce::Colour (0xff808080));
    nameEditor->setSelectAllWhenFocused (true);

    frontChild = nameEditor.get();
    cancelButton->onClick = [this] { setVisible (false); };
    saveButton->onClick = [this] { confirmSave(); };
    nameEditor->onTextChange = [this] { saveButton->setEnabled (hasLegalName()); };
    nameEditor->onReturnKey = [this] { confirmSave(); };
    nameEditor->onEscapeKey = [this] { setVisible (false); };

    // The editor starts empty and onTextChange fires only on edits, so the first enabled state is
    // set here.
    saveButton->setEnabled (hasLegalName());
}

SaveAsDialog::~SaveAsDialog()
{
    // Detaches the look-and-feel from the label and both buttons before the components are
    // destroyed.
    titleLabel->setLookAndFeel (nullptr);
    saveButton->setLookAndFeel (nullptr);
    cancelButton->setLookAndFeel (nullptr);
}

// Legal when legalFileName leaves a non-empty string; the delegate still receives the raw typed
// text.
bool SaveAsDialog::hasLegalName() const { return UserPresetFiles::legalFileName (nameEditor->getText()).isNotEmpty(); }

void SaveAsDialog::confirmSave()
{
    // Return reaches this even while SAVE is disabled, so the name is checked again here.
    if (delegate == nullptr || ! hasLegalName())
        return;

    delegate->saveAsConfirmed (nameEditor->getText(), categoriesSelector->selectedCategories);
    setVisible (false);
}

void SaveAsDialog::visibilityChanged()
{
    // Hiding returns early and does not call the base handler.
    if (! isVisible())
        return;

    // The name may have been set with a change message still on its way.
    saveButton->setEnabled (hasLegalName());
    Dialog::visibilityChanged();
}

void SaveAsDialog::resized()
{
    // r is the row pitch and g the gap. With r 40 and g 8, rows are 32 tall: the title sits at
    // by+4, the editor at by+44, the selector at by+92 (16 tall) and the buttons at by+124.
    const auto [bx, by, bw, r, g] = placeBox (0.25f, 0.3f, 4);
    const auto g2 = g * 0.5f;
    const auto rowHeight = static_cast<int> (r - g);

    titleLabel->setBounds (static_cast<int> (bx), static_cast<int> (g2 + by), static_cast<int> (bw), rowHeight);
    nameEditor->setBounds (static_cast<int> (bx), static_cast<int> (r + by + g2), static_cast<int> (bw), rowHeight);

    categoriesSelector->layoutButtons (bw);
    categoriesSelector->setBounds (static_cast<int> (bx), static_cast<int> (2.0f * r + by + 1.5f * g),
                                   static_cast<int> (bw), static_cast<int> (r - 3.0f * g));

    placeButtonPair (*saveButton, *cancelButton, static_cast<int> (3.0f * r + by + g2), rowHeight, g2);

    // Also to the text already there, so that a resized window shows the name at the new size.
    const auto nameFont = font.withHeight (juce::jlimit (0.1f, 10000.0f, 0.75f * r));

    // jlimit keeps the height positive when the box collapses: r 0 gives 0.1, r 40 gives 30. The
    // comparison avoids reapplying an unchanged font.
    if (nameEditor->getFont() != nameFont)
        nameEditor->applyFontToAllText (nameFont);
}
