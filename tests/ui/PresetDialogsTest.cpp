/*
 * Tests the two preset dialogs: ConfirmDialog, whose mode picks the confirm label, its outline
 * colour and the message, and SaveAsDialog, which takes a name and categories. A recording
 * delegate stands in for the header and keeps every confirmation in order, so each test can check
 * what was reported and how often. Clicks and typing go through the support helpers, which run the
 * click and change actions directly instead of waiting for the message loop. Layout tests pin
 * exact bounds at a size of 1000 by 500.
 */
#include "PresetBrowserTestSupport.h"
#include "support/UiTestSupport.h"
#include "ui/product/ConfirmDialog.h"
#include "ui/product/SaveAsDialog.h"

#include <gtest/gtest.h>

#include <iterator>

using PresetBrowserTestSupport::click;

namespace
{
// Implements both delegate interfaces so one object can serve either dialog; each callback
// appends, so the number of entries equals the number of confirmations.
struct RecordingDialogDelegate : ConfirmDialogDelegate, SaveAsDialogDelegate
{
    void confirmed (int mode) override { modes.push_back (mode); }
    void saveAsConfirmed (juce::String name, std::vector<juce::String> categories) override
    {
        names.push_back (name);
        categoryLists.push_back (categories);
    }

    std::vector<int> modes;
    std::vector<juce::String> names;
    std::vector<std::vector<juce::String>> categoryLists;
};

// The same seven categories the preset browser header is built with.
const std::vector<juce::String> productCategories {
    "Arpeggiator", "Bass", "Drum", "Experimental", "Fxs", "Lead", "Mpe"
};
} // namespace

TEST (PresetDialogsTest, ConfirmDialogLayoutAt1000By500)
{
    ConfirmDialog dialog (nullptr);
    dialog.setBounds (0, 0, 1000, 500);

    // The box is 400 by 100 and centred: (1000 − 400) / 2 = 300 and (500 − 100) / 2 = 200.
    EXPECT_EQ (dialog.boxBounds, juce::Rectangle<float> (300, 200, 400, 100));
    EXPECT_EQ (dialog.messageLabel->getBounds(), juce::Rectangle<int> (300, 200, 400, 47));
    // The buttons split the box width with a 5-pixel gap (300 + 197 = 497 to 502) and end at the
    // box's bottom, since 255 + 45 = 300.
    EXPECT_EQ (dialog.confirmButton->getBounds(), juce::Rectangle<int> (300, 255, 197, 45));
    EXPECT_EQ (dialog.cancelButton->getBounds(), juce::Rectangle<int> (502, 255, 197, 45));
}

TEST (PresetDialogsTest, ConfirmDialogModes)
{
    RecordingDialogDelegate recorder;
    ConfirmDialog dialog (&recorder);
    EXPECT_EQ (dialog.mode, 0);
    EXPECT_EQ (dialog.confirmButton->getButtonText(), "DELETE");
    EXPECT_EQ (dialog.cancelButton->getButtonText(), "CANCEL");
    EXPECT_EQ (dialog.cancelButton->findColour (juce::TextButton::textColourOnId), juce::Colour (0xff808080));

    struct Case
    {
        int mode;
        const char* button;
        juce::Colour outline;
        const char* message;
    };
    // Mode 3 has no label, colour or message, yet confirming it is still reported.
    const Case cases[] {
        { 1, "SAVE", juce::Colour (0xff00b8f8), "Are you sure you want to overwrite this preset?" },
        { 0, "DELETE", juce::Colour (0xffff6759), "Are you sure you want to delete this preset?" },
        { 2, "REPLACE", juce::Colour (0xffff6759),
          "This preset's file could not be read. Are you sure you want to replace it?" },
        { 3, "", juce::Colour (0x00000000), "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        dialog.setMode (c.mode);
        // setMode does not show the dialog, so each case shows it before clicking.
        EXPECT_FALSE (dialog.isVisible());
        EXPECT_EQ (dialog.confirmButton->getButtonText(), c.button);
        EXPECT_EQ (dialog.confirmButton->findColour (juce::TextButton::textColourOnId), c.outline);
        EXPECT_EQ (dialog.messageLabel->getText(), c.message);

        dialog.setVisible (true);
        // Confirming hides the dialog and reports the mode it was in.
        click (*dialog.confirmButton);
        EXPECT_FALSE (dialog.isVisible());
        EXPECT_EQ (recorder.modes.back(), c.mode);
    }

    // CANCEL only hides.
    dialog.setVisible (true);
    click (*dialog.cancelButton);
    EXPECT_FALSE (dialog.isVisible());
    // Four reports, one per case, and none from CANCEL.
    EXPECT_EQ (recorder.modes.size(), std::size (cases));

    // Without a delegate a confirmation does nothing, and the dialog stays.
    ConfirmDialog lonely (nullptr);
    lonely.setVisible (true);
    click (*lonely.confirmButton);
    // With no delegate, the dialog stays visible after confirming.
    EXPECT_TRUE (lonely.isVisible());
}

TEST (PresetDialogsTest, SaveAsDialogLayoutAt1000By500)
{
    SaveAsDialog dialog (nullptr);
    dialog.categoriesSelector->setCategories (productCategories);
    dialog.setBounds (0, 0, 1000, 500);

    EXPECT_TRUE (dialog.categoriesSelector->singleRow);
    // The 500 by 200 box is centred at (250, 150). It holds the title, name, categories and
    // buttons in that order, and the buttons end at 302 + 45 = 347, inside the box's bottom at
    // 350.
    EXPECT_EQ (dialog.boxBounds, juce::Rectangle<float> (250, 150, 500, 200));
    EXPECT_EQ (dialog.titleLabel->getBounds(), juce::Rectangle<int> (250, 152, 500, 45));
    EXPECT_EQ (dialog.nameEditor->getBounds(), juce::Rectangle<int> (250, 202, 500, 45));
    EXPECT_EQ (dialog.categoriesSelector->getBounds(), juce::Rectangle<int> (250, 257, 500, 35));
    EXPECT_EQ (dialog.saveButton->getBounds(), juce::Rectangle<int> (250, 302, 247, 45));
    EXPECT_EQ (dialog.cancelButton->getBounds(), juce::Rectangle<int> (502, 302, 247, 45));
    EXPECT_FLOAT_EQ (dialog.nameEditor->getFont().getHeight(), 37.5f);
    // One row of category buttons across the box.
    EXPECT_EQ (dialog.categoriesSelector->rows.size(), 1u);
    // The right edge of the last category button, in the selector's own coordinates, meets the
    // selector's 500-pixel width.
    EXPECT_NEAR (dialog.categoriesSelector->buttons.back()->getRight(), 500, 1);
}

// A legal name needs a non-space character and no slash, backslash, tab or leading dot;
// surrounding spaces are allowed.
TEST (PresetDialogsTest, SaveIsEnabledOnlyForALegalPresetName)
{
    RecordingDialogDelegate recorder;
    SaveAsDialog dialog (&recorder);
    EXPECT_FALSE (dialog.saveButton->isEnabled());

    struct Case
    {
        const char* typed;
        bool legal;
    };
    const Case cases[] {
        { "B", true },          { "  Wide Lead ", true }, { "", false },     { " ", false },
        { "a/b", false },       { "..", false },          { ".", false },    { ".hidden", false },
        { "../Escape", false }, { "tab\there", false },   { "x\\y", false }, { "ACID BASS", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        PresetBrowserTestSupport::type (*dialog.nameEditor, c.typed);
        EXPECT_EQ (dialog.saveButton->isEnabled(), c.legal);

        dialog.setVisible (true);
        const auto reports = recorder.names.size();
        // Return acts as SAVE: it reports the name and hides the dialog only when the name is
        // legal.
        dialog.nameEditor->onReturnKey();
        EXPECT_EQ (recorder.names.size(), reports + (c.legal ? 1u : 0u));
        // "B" is reported first, so the second report, checked below, is "  Wide Lead ".
        EXPECT_EQ (dialog.isVisible(), ! c.legal);
    }

    // The name goes on as typed; the manager trims it.
    EXPECT_EQ (recorder.names[1], "  Wide Lead ");
}

TEST (PresetDialogsTest, SaveAsReportsTheNameAndCategoriesAndKeepsThem)
{
    RecordingDialogDelegate recorder;
    SaveAsDialog dialog (&recorder);
    dialog.categoriesSelector->setCategories (productCategories);
    // Categories are reported as they were selected, here in lower case.
    dialog.categoriesSelector->setSelectedCategories ({ "bass", "lead" });
    PresetBrowserTestSupport::type (*dialog.nameEditor, "My Bass");
    dialog.setVisible (true);

    click (*dialog.saveButton);
    EXPECT_FALSE (dialog.isVisible());
    ASSERT_EQ (recorder.names, std::vector<juce::String> { "My Bass" });
    EXPECT_EQ (recorder.categoryLists[0], (std::vector<juce::String> { "bass", "lead" }));
    // The typed name remains in the editor after a save.
    EXPECT_EQ (dialog.nameEditor->getText(), "My Bass");

    // CANCEL reports nothing; without a delegate SAVE does nothing.
    dialog.setVisible (true);
    click (*dialog.cancelButton);
    EXPECT_EQ (recorder.names.size(), 1u);
    // With the delegate cleared, SAVE reports nothing and the dialog stays shown.
    dialog.delegate = nullptr;
    dialog.setVisible (true);
    click (*dialog.saveButton);
    EXPECT_TRUE (dialog.isVisible());
}

TEST (PresetDialogsTest, DialogsDrawTheirBoxOverADimmedArea)
{
    uitest::ScopedMetrics metrics (540.0f, 540.0f);
    ConfirmDialog confirm (nullptr);
    confirm.setBounds (0, 0, 1200, 412);
    SaveAsDialog saveAs (nullptr);
    saveAs.categoriesSelector->setCategories (productCategories);
    saveAs.categoriesSelector->setSelectedCategories ({ "lead" });
    saveAs.nameEditor->setText ("NIGHT LEAD", true);
    saveAs.setVisible (true); // showing checks the name, whose change message is not delivered here
    EXPECT_TRUE (saveAs.saveButton->isEnabled());
    saveAs.setBounds (0, 0, 1200, 412);

    // Over the browser's panel colour, as they are seen.
    for (auto [dialog, name] : { std::pair<juce::Component*, const char*> { &confirm, "ConfirmDialog" },
                                 std::pair<juce::Component*, const char*> { &saveAs, "SaveAsDialog" } })
    {
        SCOPED_TRACE (name);
        juce::Image image (juce::Image::ARGB, 1200, 412, true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colour (0xff003d52));
            // Paints the dialog with its children over the panel colour, as it appears inside the
            // browser.
            dialog->paintEntireComponent (g, true);
        }
        // The last check samples (20, 200), outside the dialog box, where only the
        // half-transparent dim lies over the panel.
        uitest::writePngIfAsked (image, name);

        // The dim: 0x801d1d1d over the panel; the box: 0xff003d52 beyond the content box.
        EXPECT_TRUE (
            uitest::pixelNear (image, 20, 200, juce::Colour (0xff003d52).overlaidWith (juce::Colour (0x801d1d1d))));
    }
}
