#pragma once

#include "ui/framework/Overlay.h"

#include <memory>

/** The about box: the product logo, name and version, and a link to the maker's web site. */
class AboutOverlay : public Overlay
{
public:
    /** With a logo drawing the logo is drawn from it, else from the image (the element stays the
        caller's).
    */
    AboutOverlay (juce::XmlElement* logoSvg, juce::Image aboutLogoImage);
    ~AboutOverlay() override;

    void resized() override;

    std::unique_ptr<juce::Component> infoArea;
    std::unique_ptr<juce::Drawable> logoDrawable;
    std::unique_ptr<juce::DrawableButton> svgLogoButton;
    std::unique_ptr<juce::ImageComponent> logoImage;
    std::unique_ptr<juce::Label> nameLabel;
    std::unique_ptr<juce::Label> versionLabel;
    std::unique_ptr<juce::HyperlinkButton> webLink;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutOverlay)
};
