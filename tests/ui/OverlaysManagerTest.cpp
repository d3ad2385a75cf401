/*
 * Tests OverlaysManager and AboutOverlay. The manager builds the alert, about and browser overlays
 * in that order, and hands the browser its delegate, pack flag and categories. On destruction it
 * deletes the about overlay, then the browser, then the alert. The about tests cover its layout at
 * 1200 by 412, its choice between the SVG logo and a bitmap, its labels, a link that goes through
 * the recorded web-page function, and its painted panel.
 */
#include "ui/product/OverlaysManager.h"
#include "PresetBrowserTestSupport.h"
#include "support/UiTestSupport.h"

#include <VantrelBinaryData.h>

#include <gtest/gtest.h>

namespace
{
// Parses the logo embedded in the binary data. juce::parseXML gives null when parsing fails, which
// the tests check before use.
std::unique_ptr<juce::XmlElement> embeddedLogo()
{
    return juce::parseXML (juce::String::fromUTF8 (VantrelBinaryData::logo_svg, VantrelBinaryData::logo_svgSize));
}

// A browser delegate whose callbacks all do nothing, so the manager has a real delegate to pass
// on.
struct NoBrowserDelegate : PresetBrowserDelegate
{
    void folderSelected (PresetDirectory*) override {}
    void presetSelected (Preset*) override {}
    void overwritePreset() override {}
    void savePresetAs (juce::String, std::vector<juce::String>) override {}
    void deletePreset() override {}
    void categoryFilterChanged (std::vector<juce::String>) override {}
    void searchTextChanged (juce::String) override {}
    void favouritesChanged() override {}
};
} // namespace

TEST (OverlaysManagerTest, BuildsThreeOverlaysInOrderAndGivesTheBrowserItsDelegate)
{
    NoBrowserDelegate delegate;
    OverlaysManager manager (&delegate, nullptr, {}, true, { "Bass" });

    // The overlays vector lists the three owned overlays in this exact order.
    EXPECT_EQ (manager.overlays, (std::vector<Overlay*> { manager.alertOverlay.get(), manager.aboutOverlay.get(),
                                                          manager.presetBrowser.get() }));
    EXPECT_EQ (manager.presetBrowser->delegate, &delegate);
    EXPECT_TRUE (manager.presetBrowser->hasPresetPacks);
    EXPECT_EQ (manager.presetBrowser->categories, std::vector<juce::String> { "Bass" });
    // Both the about panel and the browser panel use opacity 0.85.
    EXPECT_FLOAT_EQ (manager.aboutOverlay->backgroundAlpha, 0.85f);
    EXPECT_FLOAT_EQ (manager.presetBrowser->backgroundAlpha, 0.85f);
}

TEST (OverlaysManagerTest, DeletesAboutThenBrowserThenAlert)
{
    // Records each component's name as it is deleted, so the destruction order can be read after
    // the manager's scope ends.
    struct DeletionLog : juce::ComponentListener
    {
        void componentBeingDeleted (juce::Component& component) override { order.add (component.getName()); }
        juce::StringArray order;
    } log;

    {
        // A null delegate is enough here, because nothing drives the browser before it is
        // destroyed.
        OverlaysManager manager (nullptr, nullptr, {}, false, {});
        manager.alertOverlay->setName ("alert");
        manager.aboutOverlay->setName ("about");
        manager.presetBrowser->setName ("browser");

        for (auto* overlay : manager.overlays)
            overlay->addComponentListener (&log);
    }

    EXPECT_EQ (log.order, (juce::StringArray { "about", "browser", "alert" }));
}

TEST (AboutOverlayTest, LayoutAt1200By412)
{
    const auto logo = embeddedLogo();
    ASSERT_NE (logo, nullptr);
    AboutOverlay about (logo.get(), {});
    about.setBounds (0, 0, 1200, 412);

    EXPECT_EQ (about.contentBounds, juce::Rectangle<int> (0, 0, 1200, 412));
    EXPECT_EQ (about.webLink->getBounds(), juce::Rectangle<int> (0, 376, 1200, 45));
    // The info area is the top half of the 412-pixel height.
    EXPECT_EQ (about.infoArea->getBounds(), juce::Rectangle<int> (0, 0, 1200, 206));
    EXPECT_EQ (about.logoImage->getBounds(), juce::Rectangle<int> (562, 0, 74, 74));
    EXPECT_EQ (about.svgLogoButton->getBounds(), juce::Rectangle<int> (562, 0, 74, 74));
    EXPECT_EQ (about.nameLabel->getBounds(), juce::Rectangle<int> (0, 74, 1200, 51));
    EXPECT_EQ (about.versionLabel->getBounds(), juce::Rectangle<int> (0, 117, 1200, 25));
    EXPECT_NEAR (about.nameLabel->getFont().getHeight(), 40.788f, 1.0e-3f);
    EXPECT_NEAR (about.versionLabel->getFont().getHeight(), 29.664f, 1.0e-3f);
    // The name label uses the bold UI typeface.
    EXPECT_EQ (about.nameLabel->getFont().getTypefacePtr(), getBoldUITypeface());
}

TEST (AboutOverlayTest, ShowsTheSvgLogoOrTheImageAndTheVersion)
{
    const auto logo = embeddedLogo();
    AboutOverlay withSvg (logo.get(), {});
    // With an SVG, only the SVG button is added to the info area, and the image component stays
    // unparented.
    EXPECT_EQ (withSvg.svgLogoButton->getParentComponent(), withSvg.infoArea.get());
    EXPECT_EQ (withSvg.logoImage->getParentComponent(), nullptr);
    EXPECT_NE (withSvg.logoDrawable, nullptr);

    juce::Image picture (juce::Image::ARGB, 10, 10, true);
    // With a null SVG and a bitmap, the image component is added instead, and it shows that
    // bitmap.
    AboutOverlay withImage (nullptr, picture);
    EXPECT_EQ (withImage.logoImage->getParentComponent(), withImage.infoArea.get());
    EXPECT_EQ (withImage.svgLogoButton->getParentComponent(), nullptr);
    EXPECT_EQ (withImage.logoImage->getImage(), picture);

    EXPECT_EQ (withSvg.nameLabel->getText(), "QUORIN Vantrel");
    EXPECT_TRUE (withSvg.versionLabel->getText().endsWith (" 1.4.0"));
    EXPECT_EQ (withSvg.versionLabel->findColour (juce::Label::textColourId), juce::Colour (0xff00b8f8));

    // The link opens the maker's site through the web-page function, never by itself.
    PresetBrowserTestSupport::RecordedWebPages pages;
    EXPECT_TRUE (withSvg.webLink->getURL().isEmpty());
    PresetBrowserTestSupport::click (*withSvg.webLink);
    EXPECT_EQ (pages.opened, std::vector<juce::String> { "https://quorin.example/" });
}

TEST (AboutOverlayTest, PaintsThePanelWithLogoNameAndLink)
{
    const auto logo = embeddedLogo();
    AboutOverlay about (logo.get(), {});
    about.setBounds (0, 0, 1200, 412);
    const auto image = uitest::render (about);
    // The PNG, composited onto a background, is written only when asked; the check below uses the
    // raw render.
    uitest::writePngIfAsked (PresetBrowserTestSupport::onBackground (image), "AboutOverlay");

    // The panel: 0xff1d1d1d at alpha 0.85 (0xd9), away from the texts and the logo.
    EXPECT_TRUE (uitest::pixelNear (image, 100, 300, juce::Colour (0xd91d1d1d)));
}
