/*
 * Implements the common control base: an upper-cased title label or an icon, connector strokes at
 * the sides, margins, and right-click handling. The constructor registers childPressForwarder as a
 * listener on the container and all its children, and the destructor removes it. Presses from any
 * level reach mouseDown, which asks getControlEditRecords for records and passes any it gets to
 * the delegate. resized lays out the title and clears the icon cache, and paint rebuilds that
 * cache lazily. EditorHelpers turns parameter IDs into display names.
 */
#include "ui/framework/UIContainer.h"

#include "engine/Parameter.h"
#include "engine/ParameterBase.h"
#include "ui/framework/UIMetrics.h"

#include <cctype>
#include <utility>

namespace
{
std::string toUpper (std::string text)
{
    for (auto& c : text)
        c = static_cast<char> (std::toupper (static_cast<unsigned char> (c)));
    return text;
}
} // namespace

UIContainer::UIContainer (std::string titleText)
    : titleLabel (std::make_unique<juce::Label>())
{
    title = toUpper (std::move (titleText));
    titleLabel->setText (juce::String (title), juce::dontSendNotification);
    titleLabel->setJustificationType (juce::Justification::centred);
    addAndMakeVisible (*titleLabel);
    // Passing true makes the forwarder hear presses on nested children too.
    addMouseListener (&childPressForwarder, true);
}

UIContainer::UIContainer (ParameterBase* shownParameter, std::string titleText)
    : UIContainer (std::move (titleText))
{
    // The delegated constructor has already set up the title; this only adds the parameter.
    parameter = shownParameter;
}

UIContainer::~UIContainer() { removeMouseListener (&childPressForwarder); }

void UIContainer::ChildPressForwarder::mouseDown (const juce::MouseEvent& e)
{
    // Presses on the container itself already reach mouseDown directly, so they are skipped.
    // Others are re-expressed in the container's coordinates.
    if (e.eventComponent != &owner)
        owner.mouseDown (e.getEventRelativeTo (&owner));
}

void UIContainer::mouseDown (const juce::MouseEvent& e)
{
    // Only right-button presses count, and without a delegate nothing opens.
    if (! e.mods.isRightButtonDown() || delegate == nullptr)
        return;

    if (auto records = getControlEditRecords (e); ! records.empty())
        delegate->showControlEditor (std::move (records));
}

std::vector<ControlEditRecord> UIContainer::getControlEditRecords (const juce::MouseEvent&)
{
    if (parameter == nullptr)
        return {};

    // An empty title falls back to the ID's display name. The dynamic_cast yields null when the
    // parameter is not a Parameter.
    auto name = title.empty() ? EditorHelpers::parameterIdToDisplayName (parameter->name) : title;
    return { ControlEditRecord (juce::String (name), dynamic_cast<Parameter*> (parameter)) };
}

void UIContainer::paint (juce::Graphics& g)
{
    // The size check guards the indexing, since connectors is a public vector that can be resized.
    if (connectors.size() >= 2 && (connectors[0] || connectors[1]))
    {
        const auto y = getConnectorY();
        // The stroke length follows the margin: a margin of 3 gives 2.4.
        const auto length = 0.8f * getScaledMargin();
        const auto width = static_cast<float> (getWidth());
        juce::Path strokes;

        if (connectors[0])
        {
            strokes.startNewSubPath (0.0f, y);
            strokes.lineTo (length, y);
        }

        if (connectors[1])
        {
            // The right stroke runs inward from the right edge, mirroring the left one.
            strokes.startNewSubPath (width, y);
            strokes.lineTo (width - length, y);
        }

        g.setColour (accentColour);
        g.strokePath (strokes, juce::PathStrokeType (1.5f * getScaledLineThickness(), juce::PathStrokeType::curved,
                                                     juce::PathStrokeType::rounded));
    }

    if (icon != nullptr)
    {
        // The cached path depends on width and title height, so resized and setIcon clear it.
        if (iconPathCache.isEmpty())
            iconPathCache = icon->getPath (0.0f, 0.0f, static_cast<float> (getWidth()), getTitleHeight());

        g.setColour (juce::Colour (0xffffffff));
        g.strokePath (iconPathCache, juce::PathStrokeType (getScaledLineThickness(), juce::PathStrokeType::curved,
                                                           juce::PathStrokeType::rounded));
    }
}

void UIContainer::resized()
{
    iconPathCache.clear();

    if (showTitle)
    {
        // With the scaled font at 20, the title strip is 24 high and its label font 19.2.
        titleHeight = getTitleHeight();
        titleLabel->setBounds (0, 0, getWidth(), static_cast<int> (titleHeight));
        const auto font = getUIFont (0.8f * titleHeight);

        if (titleLabel->getFont() != font)
            titleLabel->setFont (font);
    }
}

void UIContainer::setParameter (ParameterBase* newParameter) { parameter = newParameter; }

void UIContainer::setAccentColour (juce::Colour colour) { accentColour = colour; }

void UIContainer::setInactive (bool shouldBeInactive)
{
    inactive = shouldBeInactive;
    // The editor's timer acts on dirty; nothing is repainted here.
    dirty = true;
}

void UIContainer::refreshFromParameter() { repaint(); }

void UIContainer::setTitle (std::string titleText)
{
    title = toUpper (std::move (titleText));
    titleLabel->setText (juce::String (title), juce::dontSendNotification);
}

void UIContainer::setTitleShown (bool shown)
{
    showTitle = shown;
    // resized below recomputes the height from the font when the title is shown.
    titleHeight = shown ? defaultTitleHeight : 0.0f;
    titleLabel->setVisible (shown);
    resized();
}

void UIContainer::setIcon (std::unique_ptr<IconPath> newIcon)
{
    iconPathCache.clear();
    icon = std::move (newIcon);
    // The icon is drawn in paint instead of the label.
    titleLabel->setVisible (false);
    repaint();
}

float UIContainer::getTitleHeight() const { return showTitle ? 1.2f * getScaledFont().getHeight() : 0.0f; }

float UIContainer::getLeftMargin() const { return leftMargin ? getScaledMargin() : 0.0f; }

float UIContainer::getRightMargin() const { return rightMargin ? getScaledMargin() : 0.0f; }

float UIContainer::getTopMargin() const { return topMargin ? 2.0f * getScaledMargin() : 0.0f; }

float UIContainer::getBottomMargin() const { return bottomMargin ? 2.0f * getScaledMargin() : 0.0f; }

float UIContainer::getConnectorY() const
{
    const auto top = getTitleHeight();
    // With a height of 100 and a title of 24, the connector sits at 24 + 38 = 62.
    return top + (static_cast<float> (getHeight()) - top) * 0.5f;
}

std::string EditorHelpers::parameterIdToDisplayName (const std::string& id)
{
    std::string result;
    // Reserving twice the length covers the worst case, a blank before every character.
    result.reserve (id.size() * 2);

    for (size_t i = 0; i < id.size(); ++i)
    {
        const auto c = static_cast<unsigned char> (id[i]);

        // Every upper-case letter after the first gets a blank, even in a run: "LFORate" gives "L
        // F O RATE".
        if (i > 0 && std::isupper (c))
            result.push_back (' ');

        result.push_back (static_cast<char> (std::toupper (c)));
    }

    return result;
}
