/*
 * Tests CategoriesSelector, which makes one toggle button per category, lays the buttons out in
 * rows sized by text length, and reports the selection to a delegate in lower case.
 * layoutButtons(width) fills the rows and returns how many it used, and setBounds then places each
 * button from its row. RecordingSelectorDelegate keeps every report in order, and expectRows
 * flattens the rows to check each button's text, x, row and width.
 */
#include "ui/product/CategoriesSelector.h"
#include "PresetBrowserTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const std::vector<juce::String> productCategories {
    "Arpeggiator", "Bass", "Drum", "Experimental", "Fxs", "Lead", "Mpe"
};

struct RecordingSelectorDelegate : CategoriesSelectorDelegate
{
    void categoriesChanged (std::vector<juce::String> selected) override { reports.push_back (selected); }
    std::vector<std::vector<juce::String>> reports;
};

// The expected placement of one button: its shown text, left x, row index and width.
struct Placed
{
    const char* text;
    float x;
    float row;
    float width;
};

void expectRows (const CategoriesSelector& selector, const std::vector<Placed>& expected)
{
    std::vector<CategoryButtonPlacement> placed;

    // Flattening row by row lets one list check both the order within each row and where the rows
    // break.
    for (const auto& row : selector.rows)
        placed.insert (placed.end(), row.begin(), row.end());

    ASSERT_EQ (placed.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (expected[i].text);
        EXPECT_EQ (placed[i].button->getButtonText(), expected[i].text);
        EXPECT_NEAR (placed[i].x, expected[i].x, 0.01f);
        EXPECT_EQ (placed[i].row, expected[i].row);
        EXPECT_NEAR (placed[i].width, expected[i].width, 0.01f);
    }
}
} // namespace

TEST (CategoriesSelectorTest, ButtonsTakeWidthsByTextLengthInCentredRowsOrOneRow)
{
    struct Case
    {
        const char* name;
        bool singleRow;
        int rowCount;
        std::vector<Placed> placed;
    };

    // A single row divides 600 by the total weight of the characters plus one (12 + 5 + 5 + 13 + 4
    // + 5 + 4 = 48), so ARPEGGIATOR gets 12 × 12.5 = 150. Wrapped rows use 600 × weight / 25.5 and
    // are centred: row 0 adds up to 517.65, so it starts at (600 − 517.65) / 2 ≈ 41.18.
    const Case cases[] = {
        { "wrapped rows are centred",
          false,
          3,
          { { "ARPEGGIATOR", 41.18f, 0, 282.35f },
            { "BASS", 323.53f, 0, 117.65f },
            { "DRUM", 441.18f, 0, 117.65f },
            { "EXPERIMENTAL", 41.18f, 1, 305.88f },
            { "FXS", 347.06f, 1, 94.12f },
            { "LEAD", 441.18f, 1, 117.65f },
            { "MPE", 252.94f, 2, 94.12f } } },
        { "a single row shares the width by text length",
          true,
          1,
          { { "ARPEGGIATOR", 0, 0, 150 },
            { "BASS", 150, 0, 62.5f },
            { "DRUM", 212.5f, 0, 62.5f },
            { "EXPERIMENTAL", 275, 0, 162.5f },
            { "FXS", 437.5f, 0, 50 },
            { "LEAD", 487.5f, 0, 62.5f },
            { "MPE", 550, 0, 50 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CategoriesSelector selector;
        selector.singleRow = c.singleRow;
        selector.setCategories (productCategories);

        // The button texts are upper case, although the categories were given in title case.
        ASSERT_EQ (selector.layoutButtons (600.0f), c.rowCount);
        expectRows (selector, c.placed);

        if (c.singleRow)
            continue;

        // Rows share the height equally; each button is placed from its row.
        selector.setBounds (0, 0, 600, 90);
        // A height of 90 across three rows gives 30 per row. The float x of 41.18 and width of
        // 282.35 become 41 and 282.
        EXPECT_EQ (selector.buttons[0]->getBounds(), juce::Rectangle<int> (41, 0, 282, 30));
        EXPECT_EQ (selector.buttons[4]->getBounds(), juce::Rectangle<int> (347, 30, 94, 30));
        EXPECT_EQ (selector.buttons[6]->getBounds(), juce::Rectangle<int> (252, 60, 94, 30));
    }
}

TEST (CategoriesSelectorTest, RowsWrapWhenTheNextButtonReachesTheWidth)
{
    // A button is (characters + 1) / 25.5 of the width wide: weights 12 + 13 fit one row, 13 + 13 do not.
    CategoriesSelector fits;
    fits.setCategories ({ "ABCDEFGHIJK", "ABCDEFGHIJKL" });
    EXPECT_EQ (fits.layoutButtons (255.0f), 1);

    CategoriesSelector wraps;
    wraps.setCategories ({ "ABCDEFGHIJKL", "ABCDEFGHIJKL" });
    EXPECT_EQ (wraps.layoutButtons (255.0f), 2);

    // A button that alone reaches the width leaves the first row empty.
    CategoriesSelector wide;
    // The text has 29 characters, so its weight of 30 gives about 11.8, past the width of 10. The
    // wrap happens before anything is placed in row 0.
    wide.setCategories ({ "a category name of twenty-six" });
    EXPECT_EQ (wide.layoutButtons (10.0f), 2);
    EXPECT_TRUE (wide.rows[0].empty());
    EXPECT_EQ (wide.rows[1].size(), 1u);
}

TEST (CategoriesSelectorTest, WithoutButtonsNothingIsLaidOut)
{
    CategoriesSelector selector;
    EXPECT_EQ (selector.layoutButtons (600.0f), 0);
    EXPECT_TRUE (selector.rows.empty());
    // Even with no buttons, setBounds records the full bounds as the layout area.
    selector.setBounds (0, 0, 600, 90);
    EXPECT_EQ (selector.layoutArea, juce::Rectangle<int> (0, 0, 600, 90));
}

TEST (CategoriesSelectorTest, ClicksReportTheLowerCaseSelection)
{
    CategoriesSelector selector;
    RecordingSelectorDelegate recorder;
    selector.delegate = &recorder;
    selector.setCategories (productCategories);
    // Buttons follow the category order, so index 1 is Bass and index 5 is Lead.
    auto* bass = selector.buttons[1];
    auto* lead = selector.buttons[5];

    PresetBrowserTestSupport::click (*bass);
    PresetBrowserTestSupport::click (*lead);
    PresetBrowserTestSupport::click (*bass);

    // Each click flips one button and reports the whole lower-case selection, in the order of
    // selection.
    const std::vector<std::vector<juce::String>> expected { { "bass" }, { "bass", "lead" }, { "lead" } };
    EXPECT_EQ (recorder.reports, expected);
    EXPECT_EQ (selector.selectedCategories, std::vector<juce::String> { "lead" });
}

TEST (CategoriesSelectorTest, SetSelectedCategoriesMatchesLowerCaseOnlyAndReportsNothing)
{
    CategoriesSelector selector;
    RecordingSelectorDelegate recorder;
    selector.delegate = &recorder;
    selector.setCategories (productCategories);

    // Only the lower-case "lead" lights a button, yet the list is kept exactly as given, and no
    // report is sent.
    selector.setSelectedCategories ({ "Bass", "lead" });
    EXPECT_FALSE (selector.buttons[1]->getToggleState());
    EXPECT_TRUE (selector.buttons[5]->getToggleState());
    EXPECT_EQ (selector.selectedCategories, (std::vector<juce::String> { "Bass", "lead" }));
    EXPECT_TRUE (recorder.reports.empty());

    // Switching "lead" off removes every entry equal to it.
    selector.setSelectedCategories ({ "lead", "drum", "lead" });
    selector.buttons[5]->setToggleState (false, juce::dontSendNotification);
    // The toggle state is changed without notification and the handler is called by hand, with the
    // button's text "Lead".
    selector.buttonToggled ("Lead", selector.buttons[5]);
    EXPECT_EQ (selector.selectedCategories, std::vector<juce::String> { "drum" });
}
