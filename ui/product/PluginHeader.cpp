/*
 * Builds and lays out the editor's top bar and routes its clicks. The logo and title open the
 * about box, the preset name opens the browser, the arrows step through the browser's rows, and
 * randomize, undo and redo go to the delegate. The header is the browser's delegate, so browser
 * actions pass through here on to the PluginHeaderDelegate, with user-preset checks taken from the
 * preset manager. updateFromTimer polls the preset manager's display flag and the help and
 * latest-version fields, and reveals the help button and the new-version notice once those are
 * set. resized derives every bound from the scaled margin and the header's size.
 */
#include "ui/product/PluginHeader.h"

#include "plugin/SettingsFile.h"
#include "ui/framework/UIMetrics.h"
#include "ui/product/DicePath.h"
#include "ui/product/ProductInfo.h"
#include "ui/product/UndoPath.h"
#include "ui/product/WebPages.h"

#include <VantrelBinaryData.h>

#include <algorithm>
#include <sstream>

namespace
{
/** An SVG drawing among the embedded resources, or null when it is not there or not readable. */
std::unique_ptr<juce::Drawable> loadEmbeddedDrawing (const char* resourceName)
{
    int size = 0;
    const auto* data = VantrelBinaryData::getNamedResource (resourceName, size);

    // The size is checked as well as the pointer because it is passed on as the text length.
    if (data == nullptr || size <= 0)
        return {};

    const auto xml = juce::parseXML (juce::String::fromUTF8 (data, size));
    // Text that does not parse as XML gives null rather than an empty drawing.
    return xml != nullptr ? juce::Drawable::createFromSVG (*xml) : nullptr;
}

void setIconImages (juce::ImageButton& button, const juce::Image& image, bool resizeToImage)
{
    const juce::Colour clear { 0x00000000 };
    // The same image serves the normal, hover and pressed states at opacity 1, 0.9 and 0.6, with
    // transparent overlay colours so it is not tinted. Images rescale with the button and keep
    // their proportions, and an alpha threshold of 0 makes the whole button area clickable.
    button.setImages (resizeToImage, true, true, image, 1.0f, clear, image, 0.9f, clear, image, 0.6f, clear, 0.0f);
}
} // namespace

PluginHeader::PluginHeader (juce::XmlElement* logoSvg, juce::Image headerLogo, juce::Image aboutLogo,
                            std::vector<juce::String> categories, bool hasPresetPacks, std::string productId)
    : productIdentifier (std::move (productId))
{
    // `this` is passed as the browser's delegate, so browser actions arrive at the
    // PresetBrowserDelegate methods below. presetBrowser is a plain pointer into the manager owned
    // here.
    overlaysManager =
        std::make_unique<OverlaysManager> (this, logoSvg, aboutLogo, hasPresetPacks, std::move (categories));
    presetBrowser = overlaysManager->presetBrowser.get();

    logoButton = std::make_unique<juce::ImageButton>();
    appLogoButton = std::make_unique<juce::DrawableButton> ("APP", juce::DrawableButton::ImageStretched);
    helpButton = std::make_unique<juce::DrawableButton> ("Help", juce::DrawableButton::ImageStretched);
    webButton =
        std::make_unique<juce::DrawableButton> (buildSettingsFolderName(), juce::DrawableButton::ImageStretched);
    appNameButton = std::make_unique<juce::TextButton>();
    newVersionButton = std::make_unique<juce::TextButton>();
    randomizeButton = std::make_unique<juce::ImageButton>();
    undoButton = std::make_unique<juce::ImageButton>();
    redoButton = std::make_unique<juce::ImageButton>();
    presetBar = std::make_unique<juce::Component>();
    presetNameButton = std::make_unique<juce::TextButton>();
    previousButton = std::make_unique<juce::ArrowButton> ("previous", 0.5f, juce::Colour (0xffffffff));
    nextButton = std::make_unique<juce::ArrowButton> ("next", 0.0f, juce::Colour (0xffffffff));

    // Without the artwork the two buttons stay blank.
    helpDrawable = loadEmbeddedDrawing ("helpIcon_svg");
    helpButton->setImages (helpDrawable.get());
    webDrawable = loadEmbeddedDrawing ("makerEmblem_svg");
    webButton->setImages (webDrawable.get());

    // With an SVG logo only the drawable button becomes a child; otherwise only the image button
    // with the header logo does. resized gives both buttons the same bounds.
    if (logoSvg != nullptr)
    {
        appLogoDrawable = juce::Drawable::createFromSVG (*logoSvg);
        appLogoButton->setImages (appLogoDrawable.get());
        addAndMakeVisible (*appLogoButton);
    }
    else
    {
        setIconImages (*logoButton, headerLogo, false);
        addAndMakeVisible (*logoButton);
    }

    // Rendered once at 100 x 100; the buttons scale the images.
    const auto undoPath = UndoPath().getPath (0.0f, 0.0f, 100.0f, 100.0f);
    setIconImages (*randomizeButton, renderIconImage (DicePath().getPath (0.0f, 0.0f, 100.0f, 100.0f), 100.0f, 1.0f),
                   true);
    setIconImages (*undoButton, renderIconImage (undoPath, 100.0f, 1.5f), true);
    auto redoPath = undoPath;
    // The matrix maps x to 100 − x and keeps y, mirroring the undo arrow inside the same 100 × 100
    // box.
    redoPath.applyTransform (juce::AffineTransform (-1.0f, 0.0f, 100.0f, 0.0f, 1.0f, 0.0f));
    setIconImages (*redoButton, renderIconImage (redoPath, 100.0f, 1.5f), true);

    for (juce::Component* child :
         { static_cast<juce::Component*> (appNameButton.get()), static_cast<juce::Component*> (helpButton.get()),
           static_cast<juce::Component*> (webButton.get()), static_cast<juce::Component*> (newVersionButton.get()),
           static_cast<juce::Component*> (randomizeButton.get()), static_cast<juce::Component*> (undoButton.get()),
           static_cast<juce::Component*> (redoButton.get()) })
        addAndMakeVisible (child);

    // Help and the new-version notice stay hidden until updateFromTimer finds an address or a
    // newer version; undo and redo start disabled.
    helpButton->setVisible (false);
    newVersionButton->setVisible (false);
    undoButton->setEnabled (false);
    redoButton->setEnabled (false);

    addAndMakeVisible (*presetBar);
    presetBar->addAndMakeVisible (*previousButton);
    presetBar->addAndMakeVisible (*presetNameButton);
    presetBar->addAndMakeVisible (*nextButton);

    appNameButton->setLookAndFeel (&appNameLookAndFeel);
    appNameButton->setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
    appNameButton->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff1d1d1d));
    appNameButton->setColour (juce::TextButton::textColourOnId, juce::Colour (0x00000000));

    newVersionButton->setLookAndFeel (&presetButtonLookAndFeel);
    newVersionButton->setColour (juce::TextButton::buttonColourId, juce::Colour (0xffff6759));
    newVersionButton->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff1d1d1d));
    newVersionButton->setColour (juce::TextButton::textColourOnId, juce::Colour (0xffff6759));
    newVersionButton->setButtonText (ProductInfo::newVersionNotice);

    presetNameButton->setLookAndFeel (&presetButtonLookAndFeel);
    presetNameButton->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1d1d1d));
    presetNameButton->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff1d1d1d));
    presetNameButton->setColour (juce::TextButton::textColourOnId, juce::Colour (0xff808080));

    logoButton->onClick = [this] { toggleAboutOverlay(); };
    appLogoButton->onClick = [this] { toggleAboutOverlay(); };
    appNameButton->onClick = [this] { toggleAboutOverlay(); };
    webButton->onClick = [] { WebPages::open (juce::URL (ProductInfo::makerWebSite)); };
    newVersionButton->onClick = [this] { openProductPage (juce::String (productIdentifier)); };
    presetNameButton->onClick = [this] { togglePresetBrowser(); };
    previousButton->onClick = [this] { stepPreset (-1); };
    nextButton->onClick = [this] { stepPreset (1); };
    // Each of these forwards only when a delegate is set, so clicks before the owner sets one do
    // nothing.
    randomizeButton->onClick = [this]
    {
        if (delegate != nullptr)
            delegate->randomizeRequested();
    };
    undoButton->onClick = [this]
    {
        if (delegate != nullptr)
            delegate->undoRequested();
    };
    redoButton->onClick = [this]
    {
        if (delegate != nullptr)
            delegate->redoRequested();
    };
}

PluginHeader::~PluginHeader()
{
    // Cleared here because the look-and-feel members are declared after the buttons that use them
    // and are therefore destroyed first, and JUCE expects a LookAndFeel to be unused when it is
    // deleted.
    appNameButton->setLookAndFeel (nullptr);
    newVersionButton->setLookAndFeel (nullptr);
    presetNameButton->setLookAndFeel (nullptr);
}

//==============================================================================
void PluginHeader::setPresetList (std::vector<Preset*> presets)
{
    // The browser is given the list before it is moved into presetList, since the moved-from
    // vector is left in an unspecified state.
    presetBrowser->setPresetItems (presets);
    presetList = std::move (presets);
}

void PluginHeader::setPresetNameText (juce::String name)
{
    // With the modified flag set, "Init" becomes "*Init", and an unreadable current preset makes
    // it "*Init (UNREADABLE)".
    auto text = presetManager->presetModified ? "*" + name : name;
    const auto* current = presetManager->currentPreset;

    if (current != nullptr && current->unreadable)
        text << " (UNREADABLE)";

    presetNameButton->setButtonText (text);
}

void PluginHeader::updateFromTimer()
{
    if (presetManager->presetDisplayChanged)
    {
        // The current name, not the current preset's: a restored state may name no listed preset.
        setPresetNameText (presetManager->getCurrentPresetName());

        presetManager->presetDisplayChanged = false;
    }

    // The visibility check makes this run once: the button is shown and its handler set the first
    // time an address is present. The handler reads helpAddress when clicked, not when set.
    if (helpAddress.isNotEmpty() && ! helpButton->isVisible())
    {
        helpButton->setVisible (true);
        helpButton->onClick = [this] { WebPages::open (juce::URL (helpAddress)); };
    }

    // Versions are compared only while the notice is hidden, so once shown it stays shown and the
    // comparison stops.
    if (latestVersion.isNotEmpty() && ! newVersionButton->isVisible() &&
        isNewerVersion (latestVersion, ProductInfo::version))
        newVersionButton->setVisible (true);
}

void PluginHeader::toggleAboutOverlay()
{
    // Read before the loop, which changes the about box's own visibility.
    const auto wasHidden = ! overlaysManager->aboutOverlay->isVisible();

    for (auto* overlay : overlaysManager->overlays)
        overlay->setVisible (overlay == overlaysManager->aboutOverlay.get() && wasHidden);
}

void PluginHeader::togglePresetBrowser()
{
    const auto wasHidden = ! presetBrowser->isVisible();

    for (auto* overlay : overlaysManager->overlays)
        overlay->setVisible (overlay == presetBrowser && wasHidden);

    // Reported only when this click hid the browser; opening it sends nothing.
    if (! presetBrowser->isVisible() && delegate != nullptr)
        delegate->presetBrowserHidden();
}

void PluginHeader::openProductPage (const juce::String& identifier)
{
    WebPages::open (juce::URL (ProductInfo::productPageBase + identifier));
}

void PluginHeader::stepPreset (int step)
{
    auto& model = *presetBrowser->presetModel;
    const auto rows = model.getNumRows();
    // Worked cases with 5 rows: the selection at row 0 with step −1 gives −1, which wraps to 4; at
    // row 4 with step +1 it gives 5, which wraps to 0.
    auto row = model.indexOf (presetManager->selectedPreset) + step;

    if (step < 0 && (row < 0 || row >= rows))
        row = rows - 1;
    else if (step > 0 && row >= rows)
        row = 0;

    presetBrowser->presetListBox->selectRow (row);
}

//==============================================================================
juce::Image PluginHeader::renderIconImage (const juce::Path& path, float size, float strokeFactor)
{
    // The image starts cleared to transparent, so only the white stroke shows. At size 100 the
    // stroke is 100 / 30 × 1.5 = 5 pixels for undo and redo, and about 3.3 for the dice.
    const auto pixels = static_cast<int> (size);
    juce::Image image (juce::Image::ARGB, pixels, pixels, true);
    juce::Graphics g (image);
    g.setColour (juce::Colour (0xffffffff));
    g.strokePath (path, juce::PathStrokeType (size / 30.0f * strokeFactor, juce::PathStrokeType::mitered,
                                              juce::PathStrokeType::butt));
    return image;
}

std::array<int, 3> PluginHeader::parseVersionNumbers (const juce::String& text)
{
    std::array<int, 3> numbers { 0, 0, 0 };
    std::istringstream stream (text.toStdString());
    // Reads the first number, then for each further one skips one character (the separator) and
    // reads the next; the loop stops once the stream fails. "1.12.3" gives {1, 12, 3}. "2" gives
    // {2, 0, 0}, because the skip fails at the end. "1.x.3" gives {1, 0, 0}, because reading "x"
    // fails.
    stream >> numbers[0];

    for (size_t i = 1; i < numbers.size() && stream; ++i)
    {
        stream.get();
        stream >> numbers[i];
    }

    return numbers;
}

bool PluginHeader::isNewerVersion (const juce::String& latest, const juce::String& current)
{
    // std::array compares element by element from the major number, so 1.10.0 counts as newer than
    // 1.9.9, unlike a text comparison.
    return parseVersionNumbers (latest) > parseVersionNumbers (current);
}

//==============================================================================
void PluginHeader::resized()
{
    // Example with an 800 × 40 header and a margin of 4: e = 4, t = 8, W = 792, H = s = 24. The
    // logo sits at x 12, and the preset bar, a quarter of W, is 198 wide and centred at x 301. The
    // title runs from x 40 to 4 pixels short of the bar, 257 wide. a = 14 spaces randomize at 513,
    // undo at 551 and redo at 575. The web button sits at 764, and help, half size, sits at 740.
    const auto m = getScaledMargin();
    const auto e = static_cast<int> (m);
    const auto t = static_cast<int> (2.0f * m);
    const auto W = static_cast<float> (std::max (getWidth() - 2 * e, 0));
    const auto H = static_cast<float> (std::max (getHeight() - 2 * t, 0));
    const auto s = static_cast<int> (H);
    const auto ef = static_cast<float> (e);

    const auto logoX = static_cast<int> (2.0f * m + ef);
    logoButton->setBounds (logoX, t, s, s);
    appLogoButton->setBounds (logoX, t, s, s);

    helpButton->setBounds (static_cast<int> (W - 2.0f * H - ef), static_cast<int> (static_cast<float> (t) + 0.25f * H),
                           static_cast<int> (0.5f * H), static_cast<int> (0.5f * H));
    webButton->setBounds (static_cast<int> (W - H - ef), t, s, s);

    const auto pw = static_cast<int> (0.25f * W);
    const auto px = static_cast<int> ((W - static_cast<float> (pw)) * 0.5f + ef);
    presetBar->setBounds (px, t, pw, s);

    const auto nx = static_cast<int> (2.0f * m + ef + H + 4.0f);
    appNameButton->setBounds (nx, t, px - nx - 4, s);
    newVersionButton->setBounds (appNameButton->getBounds());

    const auto a = static_cast<int> (0.6f * static_cast<float> (s));
    randomizeButton->setBounds (px + pw + a, t, s, s);
    undoButton->setBounds (randomizeButton->getRight() + a, t, s, s);
    redoButton->setBounds (undoButton->getRight(), t, s, s);

    // Inside the bar the arrows are a pixels square and centred vertically. With s 24 and a 14
    // they sit at y 5, at x 0 and 184, and the name fills x 16 to 180, leaving gaps of 2 and 4
    // pixels.
    const auto arrowY = (s - a) / 2;
    previousButton->setBounds (0, arrowY, a, a);
    nextButton->setBounds (pw - a, arrowY, a, a);
    const auto nameX = previousButton->getRight() + 2;
    presetNameButton->setBounds (nameX, 0, nextButton->getX() - 4 - nameX, s);
}

//==============================================================================
Preset* PluginHeader::currentUserPreset() const
{
    auto* current = presetManager->currentPreset;
    // Null unless a current preset exists and is a user preset; overwrite and delete use this to
    // touch only such files.
    return current != nullptr && current->kind == PresetKind::userPreset ? current : nullptr;
}

void PluginHeader::folderSelected (PresetDirectory* folder)
{
    // The delegate is told first. The browser then marks the selected preset current only if
    // presetList, as it stands after that call, holds a preset of the same name; presets are
    // matched by name, not by pointer.
    if (delegate != nullptr)
        delegate->folderSelected (folder);

    auto* selected = presetManager->selectedPreset;

    if (selected == nullptr)
        return;

    const auto listed = std::any_of (presetList.begin(), presetList.end(),
                                     [selected] (const Preset* preset) { return preset->name == selected->name; });

    if (listed)
        presetBrowser->setCurrentPreset (selected);
}

void PluginHeader::presetSelected (Preset* preset)
{
    if (delegate != nullptr)
        delegate->presetSelected (preset);
}

void PluginHeader::overwritePreset()
{
    if (delegate == nullptr)
        return;

    // Only a user preset's own file is overwritten; anything else is saved under a new name.
    if (auto* current = currentUserPreset())
        delegate->overwritePreset (current);
    else
        presetBrowser->showSaveAsDialog();
}

const Preset* PluginHeader::findPresetToSaveOver (const juce::String& typedName, const std::vector<Preset*>&)
{
    // The file the save will write: the preset manager decides it, with the selected preset.
    return presetManager->findPresetToSaveOver (typedName);
}

void PluginHeader::savePresetAs (juce::String name, std::vector<juce::String> categories)
{
    if (delegate == nullptr)
        return;

    // Recorded only when a delegate exists to do the save.
    lastSaveAsName = name;
    delegate->savePresetAs (name, std::move (categories));
}

void PluginHeader::deletePreset()
{
    auto* current = currentUserPreset();

    if (delegate == nullptr || current == nullptr)
        return;

    delegate->deletePreset (current);

    // Deleted: no listed preset is current, so nothing may be overwritten or deleted under the old
    // name, which the sound keeps, marked modified.
    if (presetManager->currentPreset == nullptr)
    {
        setPresetNameText (presetManager->getCurrentPresetName());
        presetBrowser->showNoCurrentPreset();
    }
}

void PluginHeader::categoryFilterChanged (std::vector<juce::String> categories)
{
    // Like the other browser callbacks below, forwarded only when a delegate is set and otherwise
    // dropped.
    if (delegate != nullptr)
        delegate->categoryFilterChanged (std::move (categories));
}

void PluginHeader::searchTextChanged (juce::String text)
{
    if (delegate != nullptr)
        delegate->searchTextChanged (text);
}

void PluginHeader::favouritesChanged()
{
    if (delegate != nullptr)
        delegate->favouritesChanged();
}
