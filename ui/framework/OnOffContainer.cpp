#include "ui/framework/OnOffContainer.h"

#include "engine/Parameter.h"
#include "ui/framework/HostParameterGesture.h"
#include "ui/framework/ParameterListening.h"

#include <cmath>

OnOffContainer::OnOffContainer (Parameter* shownParameter, std::string titleText, std::vector<std::string> options)
    : ButtonContainer (shownParameter, std::move (titleText))
{
    addAndMakeVisible (button);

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

OnOffContainer::~OnOffContainer()
{
    registration.reset();
    button.setLookAndFeel (nullptr);
}

void OnOffContainer::attach (juce::AudioProcessorValueTreeState& newState)
{
    hostParameter = EditorHelpers::findHostParameter (newState, parameter);
    state = &newState;
    registration = EditorHelpers::listenToParameter (newState, parameter, *this);
}

void OnOffContainer::parameterChanged (const juce::String&, float newValue)
{
    isOn.store (std::lround (newValue) != 0, std::memory_order_relaxed);
    pendingChange.store (true, std::memory_order_release);
}

void OnOffContainer::refreshFromParameter()
{
    if (pendingChange.exchange (false, std::memory_order_acquire))
        button.setToggleState (isOn.load (std::memory_order_relaxed), juce::dontSendNotification);
}

void OnOffContainer::toggle()
{
    const bool nowOn = ! isOn.load (std::memory_order_relaxed);
    isOn.store (nowOn, std::memory_order_relaxed);

    if (state != nullptr && hostParameter != nullptr)
        EditorHelpers::writeHostParameter (*state, *hostParameter, nowOn ? 1.0f : 0.0f);
}

void OnOffContainer::resized()
{
    UIContainer::resized();
    const float t = getTitleHeight();
    button.setBounds (static_cast<int> (getLeftMargin()), static_cast<int> (t + getTopMargin()),
                      static_cast<int> (static_cast<float> (getWidth()) - (getLeftMargin() + getRightMargin())),
                      static_cast<int> ((static_cast<float> (getHeight()) - t) - (getTopMargin() + getBottomMargin())));
}
