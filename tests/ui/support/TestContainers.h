#pragma once

#include "ui/framework/ButtonLookAndFeel.h"
#include "ui/framework/UIContainer.h"

#include <utility>
#include <vector>

namespace uitest
{
/** The smallest real container: the base with nothing bound. */
class PlainContainer : public UIContainer
{
public:
    using UIContainer::UIContainer;

    void attach (juce::AudioProcessorValueTreeState&) override {}
};

/** Keeps every request to open the control editor. */
struct RecordingDelegate : UIContainerDelegate
{
    void showControlEditor (std::vector<ControlEditRecord> records) override { calls.push_back (std::move (records)); }

    std::vector<std::vector<ControlEditRecord>> calls;
};
/** A toggle under the title, drawn by its own button look, standing in for the real switches. */
class ToggleContainer : public UIContainer
{
public:
    ToggleContainer (std::string titleText, juce::String buttonText, bool on)
        : UIContainer (std::move (titleText))
    {
        button.setButtonText (buttonText);
        button.setToggleState (on, juce::dontSendNotification);
        button.setLookAndFeel (&lookAndFeel);
        addAndMakeVisible (button);
    }

    ~ToggleContainer() override { button.setLookAndFeel (nullptr); }

    void attach (juce::AudioProcessorValueTreeState&) override {}

    void setAccentColour (juce::Colour colour) override
    {
        UIContainer::setAccentColour (colour);
        lookAndFeel.accentColour = colour;
    }

    void resized() override
    {
        UIContainer::resized();
        const auto t = showTitle ? titleHeight : 0.0f;
        button.setBounds (static_cast<int> (getLeftMargin()), static_cast<int> (t + getTopMargin()),
                          static_cast<int> (static_cast<float> (getWidth()) - getLeftMargin() - getRightMargin()),
                          static_cast<int> (static_cast<float> (getHeight()) - t - getTopMargin() - getBottomMargin()));
    }

    juce::ToggleButton button;
    ButtonLookAndFeel lookAndFeel;
};
} // namespace uitest
