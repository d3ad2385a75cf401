#include "ui/product/BrowserItemButton.h"

#include "ui/framework/UIMetrics.h"
#include "ui/product/PresetPackPath.h"
#include "ui/product/StarPath.h"

BrowserItemButton::BrowserItemButton()
    : juce::ToggleButton (juce::String())
{
    // A click on a row's icon leaves the keyboard with the list, whose keys act on the selected
    // row: a focused star would take Return and toggle the row last clicked.
    setWantsKeyboardFocus (false);
}

BrowserItemButton::~BrowserItemButton() = default;

void BrowserItemButton::paint (juce::Graphics& g)
{
    if (item == nullptr)
        return;

    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    auto colour = juce::Colour (0xffffffff);
    juce::Path path;
    auto fill = false;

    if (! item->isFolder)
    {
        const auto* preset = static_cast<const Preset*> (item);

        if (getState() != juce::Button::buttonNormal)
            colour = colour.darker (0.2f);

        path = StarPath().getPath (0.0f, 0.0f, w, h);
        fill = preset->favourite;
    }
    else
    {
        auto* folder = static_cast<PresetDirectory*> (item);

        switch (folder->packInfo.folderType)
        {
            case PresetFolderType::userFolder:
            {
                // The folder keeps its picture decoded after the first paint.
                const auto& picture = folder->getImage();

                if (picture.isValid())
                    g.drawImage (picture, 0, 0, getWidth(), getHeight(), 0, 0, picture.getWidth(), picture.getHeight());
                break;
            }
            case PresetFolderType::favouritesFolder:
                path.addStar ({ 0.5f * h, 0.5f * h }, 5, 0.15f * h, 0.35f * h, 0.0f);
                fill = true;
                break;
            case PresetFolderType::packFolder:
                path = PresetPackPath().getPath (0.0f, 0.0f, w, h);
                break;
            case PresetFolderType::allFolder:
                break;
        }
    }

    g.setColour (colour);

    if (fill)
        g.fillPath (path);

    g.strokePath (path, juce::PathStrokeType (getScaledLineThickness(), juce::PathStrokeType::curved,
                                              juce::PathStrokeType::butt));
}
