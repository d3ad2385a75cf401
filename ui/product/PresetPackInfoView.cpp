/*
 * Shows one preset folder's picture, name, preset count, description and web link. setPack stores
 * the folder and fills every field. refreshCount recounts from that stored folder and does nothing
 * before setPack. resized derives every font and bound from the view's width and height.
 */
#include "ui/product/PresetPackInfoView.h"

#include "ui/framework/UIMetrics.h"
#include "ui/product/WebPages.h"
#include "ui/product/WebUrlPath.h"

#include <algorithm>

namespace
{
// Each view builds one 40×40 image with a dark rounded fill and the link path stroked over it. The
// button uses this same image for all its states.
juce::Image makeWebLinkImage()
{
    juce::Image image (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (image);
    g.setColour (juce::Colour (0xff1d1d1d).withAlpha (0.9f));
    g.fillRoundedRectangle (0.0f, 0.0f, 40.0f, 40.0f, 8.0f);
    g.setColour (juce::Colour (0xff00b8f8));
    g.strokePath (WebUrlPath().getPath (0.0f, 0.0f, 40.0f, 40.0f),
                  juce::PathStrokeType (2.857143f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    return image;
}

// Setting a font only when it differs keeps repeated resizes from resetting labels that already
// match.
void setFontIfChanged (juce::Label& label, const juce::Font& font)
{
    if (label.getFont() != font)
        label.setFont (font);
}
} // namespace

PresetPackInfoView::PresetPackInfoView()
    : packImage (std::make_unique<juce::ImageComponent>())
    , nameLabel (std::make_unique<juce::Label>())
    , countLabel (std::make_unique<juce::Label>())
    , descriptionLabel (std::make_unique<juce::Label>())
    , webLinkButton (std::make_unique<juce::ImageButton>())
    , font (getUIFont (1.0f))
{
    nameLabel->setJustificationType (juce::Justification::centred);
    nameLabel->setMinimumHorizontalScale (0.1f);
    countLabel->setJustificationType (juce::Justification::centred);
    countLabel->setColour (juce::Label::textColourId, juce::Colour (0xff00b8f8));
    descriptionLabel->setJustificationType (juce::Justification::horizontallyJustified | juce::Justification::top);

    addAndMakeVisible (*nameLabel);
    addAndMakeVisible (*countLabel);
    addAndMakeVisible (*descriptionLabel);
    addAndMakeVisible (*packImage);
    // Until a pack names its web page there is nothing to link to.
    addChildComponent (*webLinkButton);

    const auto image = makeWebLinkImage();
    const juce::Colour clear { 0x00000000 };
    // The states differ only in opacity: 1 when normal, 0.7 under the mouse and 0.4 while pressed.
    // The overlay colours are transparent.
    webLinkButton->setImages (true, true, true, image, 1.0f, clear, image, 0.7f, clear, image, 0.4f, clear, 0.0f);
    // This look-and-feel is cleared again in the destructor.
    webLinkButton->setLookAndFeel (&lookAndFeel);
    webLinkButton->onClick = [this] { WebPages::open (webURL); };
}

PresetPackInfoView::~PresetPackInfoView() { webLinkButton->setLookAndFeel (nullptr); }

// folder is dereferenced, so it must not be null. An invalid picture only hides the image
// component; the image set before stays in it.
void PresetPackInfoView::setPack (PresetDirectory* folder)
{
    shownFolder = folder;
    refreshCount();

    const auto& picture = folder->getImage();
    packImage->setVisible (picture.isValid());

    if (picture.isValid())
        packImage->setImage (picture);

    const auto& info = folder->packInfo;
    nameLabel->setText (info.packName, juce::dontSendNotification);
    descriptionLabel->setText (info.description, juce::dontSendNotification);

    // An empty URL hides the button, and webURL keeps its earlier value.
    if (! info.webURL.isEmpty())
    {
        webURL = juce::URL (info.webURL); // copied by construction, as the preset manager does
        webLinkButton->setVisible (true);
    }
    else
    {
        webLinkButton->setVisible (false);
    }
}

void PresetPackInfoView::refreshCount()
{
    if (shownFolder == nullptr)
        return;

    auto& presets = shownFolder->presets;
    // Null entries are erased from the folder's own preset list, not a copy. The count then covers
    // only the remaining presets.
    presets.erase (std::remove (presets.begin(), presets.end(), nullptr), presets.end());
    const auto count = presets.size();
    // A count of 0 shows nothing, 1 shows "1 preset" and 3 shows "3 presets".
    const auto text = count == 0 ? juce::String() : juce::String (count) + (count == 1 ? " preset" : " presets");
    countLabel->setText (text, juce::dontSendNotification);
}

void PresetPackInfoView::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xff1d1d1d));
    g.fillRoundedRectangle (bounds, 0.015f * bounds.getHeight());
}

void PresetPackInfoView::resized()
{
    // Worked numbers for 300×600: m is 15, cw is 270, ch is 584 and s is 91.8. The picture is 84
    // pixels square at (18, 18). The name label is 178 wide at x 106, and the description starts
    // at y 106 and is 398 tall.
    const auto W = static_cast<float> (getWidth());
    const auto H = static_cast<float> (getHeight());

    const auto m = 0.05f * W;
    const auto mi = static_cast<int> (m);
    const auto cw = static_cast<int> (W - 2.0f * m);
    const auto ch = static_cast<int> (H - m - 1.0f);
    const auto cwf = static_cast<float> (cw);
    const auto chf = static_cast<float> (ch);
    const auto mf = static_cast<float> (mi);

    const auto s = 0.34f * cwf;
    const auto l = 0.1f * H;
    const auto e = 0.04f * s;
    const auto j = 0.22f * s;

    setFontIfChanged (*nameLabel, font.withHeight (juce::jlimit (0.1f, 10000.0f, 0.9f * l)));
    const auto smallFont = font.withHeight (juce::jlimit (0.1f, 10000.0f, 0.6f * l));
    setFontIfChanged (*countLabel, smallFont);
    setFontIfChanged (*descriptionLabel, smallFont);

    const auto picture = static_cast<int> (s - 2.0f * e);
    packImage->setBounds (static_cast<int> (mf + e), static_cast<int> (mf + e), picture, picture);

    const auto link = static_cast<int> (j - 1.2f * e);
    // The link button sits at the picture area's bottom-right corner, 15 pixels square at (86, 86)
    // in that example.
    webLinkButton->setBounds (static_cast<int> (mf + s - j), static_cast<int> (mf + s - j), link, link);

    nameLabel->setBounds (static_cast<int> (mf + s), mi, static_cast<int> (cwf - s), static_cast<int> (s));
    countLabel->setBounds (static_cast<int> (mf + s), static_cast<int> (mf + s - l), static_cast<int> (cwf - s),
                           static_cast<int> (l));
    descriptionLabel->setBounds (mi, static_cast<int> (mf + s), cw,
                                 static_cast<int> (chf - s - 0.1f * chf - 0.06f * chf));
}
