/*
 * Builds the about box. A logo is drawn from an SVG when one is given, otherwise from an image,
 * above the product name and version. A link at the bottom opens the maker's site through
 * WebPages. resized lays everything out from the overlay's height, with fonts scaled to the logo's
 * side.
 */
#include "ui/product/AboutOverlay.h"

#include "ui/framework/UIMetrics.h"
#include "ui/product/ProductInfo.h"
#include "ui/product/WebPages.h"

namespace
{
// The bold UI typeface at the given height.
juce::Font boldFont (float height) { return juce::Font (getBoldUITypeface()).withHeight (height); }
} // namespace

AboutOverlay::AboutOverlay (juce::XmlElement* logoSvg, juce::Image aboutLogoImage)
    : infoArea (std::make_unique<juce::Component>())
    , svgLogoButton (std::make_unique<juce::DrawableButton> (juce::String(), juce::DrawableButton::ImageStretched))
    , logoImage (std::make_unique<juce::ImageComponent>())
    , nameLabel (std::make_unique<juce::Label>())
    , versionLabel (std::make_unique<juce::Label>())
    // The address is opened through the project's one web-page function, not by the button itself.
    , webLink (std::make_unique<juce::HyperlinkButton> (ProductInfo::makerLinkCaption, juce::URL()))
{
    backgroundAlpha = 0.85f;

    // Only one logo component is added to the info area, but resized gives both the same bounds.
    if (logoSvg != nullptr)
    {
        logoDrawable = juce::Drawable::createFromSVG (*logoSvg);
        svgLogoButton->setImages (logoDrawable.get());
        infoArea->addAndMakeVisible (*svgLogoButton);
    }
    else
    {
        logoImage->setImage (aboutLogoImage);
        infoArea->addAndMakeVisible (*logoImage);
    }

    addAndMakeVisible (*infoArea);
    infoArea->addAndMakeVisible (*nameLabel);
    infoArea->addAndMakeVisible (*versionLabel);
    addAndMakeVisible (*webLink);

    versionLabel->setColour (juce::Label::textColourId, juce::Colour (0xff00b8f8));
    versionLabel->setText (ProductInfo::versionLabelPrefix + ProductInfo::version, juce::dontSendNotification);
    versionLabel->setJustificationType (juce::Justification::centred);

    webLink->setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xff00b8f8));
    webLink->setJustificationType (juce::Justification::centred);
    webLink->setTooltip (ProductInfo::makerWebSite);
    webLink->onClick = [] { WebPages::open (juce::URL (ProductInfo::makerWebSite)); };

    nameLabel->setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    nameLabel->setText (ProductInfo::title, juce::dontSendNotification);
    nameLabel->setJustificationType (juce::Justification::centred);
}

AboutOverlay::~AboutOverlay() = default;

void AboutOverlay::resized()
{
    contentBounds = getLocalBounds();
    const auto W = getWidth();
    const auto H = getHeight();

    // The link is a ninth of the height tall and starts 0.8 of its own height above the bottom.
    // For H = 450 it is 50 tall and starts at y = 410.
    webLink->setBounds (0, static_cast<int> (static_cast<float> (H) - static_cast<float> (H / 9) * 0.8f), W, H / 9);
    infoArea->setBounds (0, 0, W, H / 2);

    // The logo is a square 0.18 H on a side, centred horizontally. For H = 450 and an info area
    // 600 wide, s = 81 and logoX = 300 - 40.5, cut to 259.
    const auto s = 0.18f * static_cast<float> (H);
    const auto logoX = static_cast<int> (static_cast<float> (infoArea->getWidth() / 2) - 0.5f * s);
    logoImage->setBounds (logoX, 0, static_cast<int> (s), static_cast<int> (s));
    svgLogoButton->setBounds (logoX, 0, static_cast<int> (s), static_cast<int> (s));

    // Placed below logoImage; the SVG button has the same bounds, so the position holds for either
    // logo. The name takes an eighth of H, and the version is raised 8 px into it.
    nameLabel->setBounds (0, logoImage->getBottom(), W, (H / 2) / 4);
    versionLabel->setBounds (0, nameLabel->getBottom() - 8, W, (H / 2) / 8);

    // jlimit keeps the height positive on tiny layouts; at s = 81 the small font is 32.4.
    const auto smallFont = getUIFont (juce::jlimit (0.1f, 10000.0f, 0.4f * s));

    // Compared first so an unchanged font is not set again.
    if (versionLabel->getFont() != smallFont)
        versionLabel->setFont (smallFont);

    // The link draws its text at 0.7 of its height with this option; the font sets the face.
    webLink->setFont (smallFont, true, juce::Justification::centred);

    // The name is 0.55 s tall: 44.55 at s = 81.
    const auto nameFont = boldFont (juce::jlimit (0.1f, 10000.0f, 0.55f * s));

    if (nameLabel->getFont() != nameFont)
        nameLabel->setFont (nameFont);
}
