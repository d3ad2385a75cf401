#pragma once

#include "ui/framework/ButtonContainer.h"
#include "ui/framework/ParameterListening.h"

#include <atomic>
#include <string>
#include <vector>

class Parameter;

/** A two-state parameter shown as one toggle button.

    A click writes the parameter (one change gesture, one undo step) and does not change the button
    itself: the button follows the parameter, so host automation, preset loads and undo show the
    same way as clicks. The parameter listener may run on any thread (host automation arrives on the
    audio thread); it only stores the state in atomics, and `refreshFromParameter`, called by the
    editor's timer, shows it.
*/
class OnOffContainer : public ButtonContainer, public juce::AudioProcessorValueTreeState::Listener
{
public:
    /** Two options are the on and off texts; one option is both; otherwise "ON" and "OFF". */
    OnOffContainer (Parameter* parameter, std::string title, std::vector<std::string> options);
    ~OnOffContainer() override;

    void attach (juce::AudioProcessorValueTreeState& state) override;
    void refreshFromParameter() override;
    void resized() override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** The click: writes the opposite of the state last shown or received. */
    virtual void toggle();

    juce::ToggleButton button;
    juce::AudioProcessorValueTreeState* state = nullptr;
    juce::RangedAudioParameter* hostParameter = nullptr;
    std::atomic<bool> pendingChange { false };
    std::atomic<bool> isOn { false };

private:
    ParameterListenerHandle registration;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OnOffContainer)
};
