/*
 * Checks the pack information panel from outside: the fixed child bounds and font sizes at 300 by
 * 500, the preset count text and the removal of null entries from the pack, the picture and
 * web-link button that show only when the pack has them, and a rendered snapshot of the panel.
 * Each test builds PresetDirectory values on the stack and passes their address to setPack. Pages
 * the link button opens are collected by a RecordedWebPages object, which the third test reads
 * back.
 */
#include "ui/product/PresetPackInfoView.h"
#include "PresetBrowserTestSupport.h"
#include "support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Builds a 64 by 64 ARGB image filled with one colour, so a rendered pixel inside the picture area
// can be matched against that exact colour.
juce::Image solidPicture (juce::Colour colour)
{
    // The final true has JUCE clear the new image to transparent; the clear below then fills all
    // of its bounds with the colour.
    juce::Image picture (juce::Image::ARGB, 64, 64, true);
    picture.clear (picture.getBounds(), colour);
    return picture;
}
} // namespace

TEST (PresetPackInfoViewTest, LayoutOf300By500)
{
    PresetPackInfoView view;
    view.setBounds (0, 0, 300, 500);

    // Each child is paired with its expected rectangle, so a failing expectation names the child
    // through the streamed message.
    struct Case
    {
        const char* name;
        juce::Component* child;
        juce::Rectangle<int> bounds;
    };
    // The layout these rectangles describe: a 15 pixel margin, the picture inset 3 more at
    // 18..102, the link button in the picture's bottom-right corner (86 + 15 = 101), name and
    // count from x = 106 to 284 with both ending at y = 106, and the description spanning 15..285
    // below them down to 420.
    const Case cases[] {
        { "picture", view.packImage.get(), { 18, 18, 84, 84 } },
        { "web link", view.webLinkButton.get(), { 86, 86, 15, 15 } },
        { "name", view.nameLabel.get(), { 106, 15, 178, 91 } },
        { "count", view.countLabel.get(), { 106, 56, 178, 50 } },
        { "description", view.descriptionLabel.get(), { 15, 106, 270, 314 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.child->getBounds(), c.bounds) << c.name;

    EXPECT_FLOAT_EQ (view.nameLabel->getFont().getHeight(), 45.0f);
    EXPECT_FLOAT_EQ (view.countLabel->getFont().getHeight(), 30.0f);
    EXPECT_FLOAT_EQ (view.descriptionLabel->getFont().getHeight(), 30.0f);
    EXPECT_EQ (view.countLabel->findColour (juce::Label::textColourId), juce::Colour (0xff00b8f8));
}

// Each case fills the pack with real presets plus null entries and expects setPack to drop the
// nulls, keep the real presets, and write a singular or plural count. Zero presets gives an empty
// count text whether or not nulls were present.
TEST (PresetPackInfoViewTest, CountsPresetsAndDropsNullEntries)
{
    PresetDirectory pack (PresetFolderType::packFolder, "PACK");
    pack.packInfo.packName = "Night Drift";
    pack.packInfo.description = "Slow pads.";
    PresetPackInfoView view;

    struct Case
    {
        int presets;
        int nulls;
        const char* text;
    };
    const Case cases[] {
        { 0, 0, "" }, { 0, 2, "" }, { 1, 0, "1 preset" }, { 1, 1, "1 preset" }, { 12, 3, "12 presets" }
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // The Preset objects are owned by this per-case vector, while pack.presets is emptied at
        // the start of each case so counts never carry over.
        std::vector<std::unique_ptr<Preset>> presets;
        pack.presets.clear();

        // Nulls are interleaved while i is below the null count; for { 12, 3 } three nulls go in
        // alongside the first three presets.
        for (int i = 0; i < c.presets; ++i)
        {
            presets.push_back (std::make_unique<Preset> ("P" + juce::String (i), &pack, std::vector<juce::String>(),
                                                         std::vector<juce::String>()));
            if (i < c.nulls)
                pack.presets.push_back (nullptr);
        }

        // Nulls beyond the preset count are appended afterwards, which covers { 0, 2 }, where
        // there are no presets to interleave with.
        for (int i = c.presets; i < c.nulls; ++i)
            pack.presets.push_back (nullptr);

        view.setPack (&pack);
        EXPECT_EQ (view.countLabel->getText(), c.text);
        EXPECT_EQ (pack.presets.size(), static_cast<size_t> (c.presets));
        // Counting nullptr checks that no null entry survives setPack.
        EXPECT_EQ (std::count (pack.presets.begin(), pack.presets.end(), nullptr), 0);
    }

    // The last case's Preset objects went away with its vector, so the pack's list is emptied
    // before the name and description are checked.
    pack.presets.clear();
    EXPECT_EQ (view.nameLabel->getText(), "Night Drift");
    EXPECT_EQ (view.descriptionLabel->getText(), "Slow pads.");
}

TEST (PresetPackInfoViewTest, PictureAndWebLinkFollowThePack)
{
    // Collects every address the link button opens, so the test can check both which page was
    // opened and how many times.
    PresetBrowserTestSupport::RecordedWebPages pages;
    PresetDirectory withLink (PresetFolderType::packFolder, "LINKED");
    withLink.packInfo.webURL = juce::URL ("https://quorin.example/packs/linked");
    withLink.setImage (solidPicture (juce::Colour (0xff3366aa)));
    PresetDirectory plain (PresetFolderType::packFolder, "PLAIN");

    PresetPackInfoView view;
    view.setBounds (0, 0, 300, 500);
    // No setPack has been called yet, so the button starts hidden.
    EXPECT_FALSE (view.webLinkButton->isVisible()) << "no pack shown yet: nothing to link to";

    view.setPack (&withLink);
    EXPECT_TRUE (view.packImage->isVisible());
    EXPECT_TRUE (view.webLinkButton->isVisible());

    // A pack with neither image nor URL hides both, yet the name label keeps the same bounds, so
    // the text does not move when the picture goes away.
    view.setPack (&plain);
    EXPECT_FALSE (view.packImage->isVisible());
    EXPECT_FALSE (view.webLinkButton->isVisible());
    EXPECT_EQ (view.nameLabel->getBounds(), juce::Rectangle<int> (106, 15, 178, 91));

    // The link keeps the last pack's page that named one.
    view.setPack (&withLink);
    PresetBrowserTestSupport::click (*view.webLinkButton);
    EXPECT_EQ (pages.opened, std::vector<juce::String> { "https://quorin.example/packs/linked" });

    // An address that is not http or https is never opened.
    PresetDirectory odd (PresetFolderType::packFolder, "ODD");
    // A file: address gives the button a target, but clicking it must leave the list holding only
    // the single https page recorded above.
    odd.packInfo.webURL = juce::URL ("file:///etc/passwd");
    view.setPack (&odd);
    PresetBrowserTestSupport::click (*view.webLinkButton);
    EXPECT_EQ (pages.opened.size(), 1u);
}

TEST (PresetPackInfoViewTest, PaintsARoundedPanelWithThePictureAndTheLinkButton)
{
    uitest::ScopedMetrics metrics (540.0f, 540.0f);
    PresetDirectory pack (PresetFolderType::packFolder, "PACK");
    pack.packInfo.packName = "Night Drift";
    pack.packInfo.description = "Slow pads and drifting keys for late hours.";
    pack.packInfo.webURL = juce::URL ("https://quorin.example/packs/night-drift");
    pack.setImage (solidPicture (juce::Colour (0xff3366aa)));
    // Two presets built with &pack give the panel a count to draw.
    Preset a ("A", &pack, {}, {}), b ("B", &pack, {}, {});

    // The size it has in an editor of 1200 × 540.
    PresetPackInfoView view;
    view.setBounds (0, 0, 347, 400);
    view.setPack (&pack);
    const auto image = uitest::render (view);
    uitest::writePngIfAsked (image, "PresetPackInfoView");

    // The panel fill is sampled near the bottom, and the corner pixel must stay fully transparent
    // because the panel's corners are rounded. (40, 40) falls inside the picture.
    EXPECT_TRUE (uitest::pixelIs (image, 150, 380, juce::Colour (0xff1d1d1d)));
    EXPECT_TRUE (uitest::pixelIs (image, 0, 0, juce::Colour (0x00000000))); // the rounded corner
    EXPECT_TRUE (uitest::pixelIs (image, 40, 40, juce::Colour (0xff3366aa)));
    EXPECT_EQ (view.descriptionLabel->getJustificationType().getOnlyVerticalFlags(), juce::Justification::top);
    // The link button's box (0xe61d1d1d over the picture) at its centre-left, away from the mark.
    const auto link = view.webLinkButton->getBounds();
    // One pixel inside the button's left edge, at its vertical centre, must differ from the
    // picture colour, which shows that the button paints its own box over the picture.
    EXPECT_NE (image.getPixelAt (link.getX() + 1, link.getCentreY()), juce::Colour (0xff3366aa));
}
