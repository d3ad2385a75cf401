/*
 * Shows a two-state parameter as one toggle button that never flips itself. A click calls toggle,
 * which writes the opposite of the last received value through the binding. refreshFromParameter
 * later lights or darkens the button from whatever change the binding took in.
 */
#include "ui/framework/OnOffContainer.h"

#include "engine/Parameter.h"

#include <cmath>

OnOffContainer::OnOffContainer (Parameter* shownParameter, std::string titleText, std::vector<std::string> options)
    : ButtonContainer (shownParameter, std::move (titleText))
{
    addAndMakeVisible (button);

    // With any option count other than one or two, the look-and-feel keeps the texts it already
    // has.
    if (options.size() == 2)
    {
        buttonLookAndFeel.onText = juce::String (options[0]);
        buttonLookAndFeel.offText = juce::String (options[1]);
    }
    else if (options.size() == 1)
    {
        buttonLookAndFeel.onText = buttonLookAndFeel.offText = juce::String (options[0]);
    }

    button.setLookAndFeel (&buttonLookAndFeel);

    // The button shows the parameter, never its own clicks: one click, one write.
    button.setClickingTogglesState (false);
    button.onClick = [this] { toggle(); };
    needsPolling = true;
}

// Detaches the look-and-feel so that the button no longer refers to it while the members are
// destroyed.
OnOffContainer::~OnOffContainer() { button.setLookAndFeel (nullptr); }

void OnOffContainer::attach (juce::AudioProcessorValueTreeState& newState) { binding.bind (newState, parameter); }

// Rounds to the nearest integer: 0.4 shows off, while 0.5 and −0.6 show on.
bool OnOffContainer::showsOn (float plainValue) const { return std::lround (plainValue) != 0; }

bool OnOffContainer::isOn() const { return showsOn (binding.latestValue()); }

void OnOffContainer::refreshFromParameter()
{
    // Only a new change updates the button. dontSendNotification keeps onClick from firing, so
    // showing a value never writes it back.
    if (const auto value = binding.takeChange())
        button.setToggleState (showsOn (*value), juce::dontSendNotification);
}

// Writes plain 0 or 1; the button changes only when that write comes back through
// refreshFromParameter.
void OnOffContainer::toggle() { binding.set (isOn() ? 0.0f : 1.0f); }

void OnOffContainer::resized()
{
    UIContainer::resized();
    const float t = getTitleHeight();
    button.setBounds (static_cast<int> (getLeftMargin()), static_cast<int> (t + getTopMargin()),
                      static_cast<int> (static_cast<float> (getWidth()) - (getLeftMargin() + getRightMargin())),
                      static_cast<int> ((static_cast<float> (getHeight()) - t) - (getTopMargin() + getBottomMargin())));
}
