#include "ui/framework/ControlEditorOverlay.h"

#include <algorithm>

ControlEditorOverlay::ControlEditorOverlay (juce::AudioProcessorValueTreeState& state)
{
    backgroundAlpha = 0.95f;

    for (size_t i = 0; i < maxRows; ++i)
    {
        rows.push_back (std::make_unique<ControlEditorParameter> (this, state));
        addChildComponent (*rows.back());
    }

    juce::Desktop::getInstance().addFocusChangeListener (this);
}

ControlEditorOverlay::~ControlEditorOverlay() { juce::Desktop::getInstance().removeFocusChangeListener (this); }

void ControlEditorOverlay::showEntries (std::vector<Entry> newEntries)
{
    if (newEntries.size() > maxRows)
        newEntries.erase (newEntries.begin() + static_cast<std::ptrdiff_t> (maxRows), newEntries.end());

    entries = std::move (newEntries);

    for (size_t i = 0; i < rows.size(); ++i)
    {
        if (i < entries.size())
            rows[i]->setRecord (entries[i]);

        rows[i]->setVisible (i < entries.size());
    }

    resized();

    if (entries.empty())
        return;

    setVisible (true);
    toFront (false);

    // The rows were filled while the panel was hidden, when their editor could not take the focus.
    rows.front()->valueEditor.grabKeyboardFocus();
}

void ControlEditorOverlay::refreshFromParameters()
{
    if (! isVisible())
        return;

    for (size_t i = 0; i < entries.size() && i < rows.size(); ++i)
        rows[i]->refreshFromParameter();
}

void ControlEditorOverlay::editFinished() { setVisible (false); }

void ControlEditorOverlay::globalFocusChanged (juce::Component* focusedComponent)
{
    // A window that gets the focus back from a popup (a menu chosen with the mouse) hands it to the
    // component that had it before the popup, even when the field took it meanwhile. Nothing under
    // the open panel can be clicked, so a component there holding the focus is that stale one.
    auto* editor = getParentComponent();

    if (focusedComponent == nullptr || editor == nullptr || entries.empty() || ! isShowing() ||
        isParentOf (focusedComponent) || ! editor->isParentOf (focusedComponent))
        return;

    const auto area = editor->getLocalArea (focusedComponent, focusedComponent->getLocalBounds());

    if (getBounds().intersects (area))
        rows.front()->valueEditor.grabKeyboardFocus();
}

void ControlEditorOverlay::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff003d52));
    g.fillRoundedRectangle (contentBounds.toFloat(), 0.015f * static_cast<float> (contentBounds.getHeight()));
}

juce::Rectangle<int> ControlEditorOverlay::getPanelBounds (int width, int height, size_t entryCount)
{
    if (entryCount == 0)
        return {};

    const auto n = static_cast<float> (entryCount);
    const auto dx = static_cast<int> (0.4f * static_cast<float> (width) / n);
    const auto dy = static_cast<int> (0.35f * static_cast<float> (height));
    return { dx, dy, std::max (width - 2 * dx, 0), std::max (height - 2 * dy, 0) };
}

void ControlEditorOverlay::resized()
{
    contentBounds = getPanelBounds (getWidth(), getHeight(), entries.size());
    const auto n = static_cast<int> (entries.size());

    for (int i = n - 1; i >= 0; --i)
        rows[static_cast<size_t> (i)]->setBounds (contentBounds.getX() + contentBounds.getWidth() * i / n,
                                                  contentBounds.getY(), contentBounds.getWidth() / n,
                                                  contentBounds.getHeight());
}
