#pragma once

#include "ui/framework/ButtonContainer.h"
#include "ui/framework/ParameterValueBinding.h"

#include <string>
#include <vector>

class Parameter;

/** A two-state parameter shown as one toggle button.

    A click writes the parameter (one change gesture, one undo step) and does not change the button
    itself: the button follows the parameter, so host automation, preset loads and undo show the
    same way as clicks. The binding keeps what arrives from any thread (host automation arrives on
    the audio thread), and `refreshFromParameter`, called by the editor's timer, shows it.
*/
class OnOffContainer : public ButtonContainer
{
public:
    /** Two options are the on and off texts; one option is both; otherwise "ON" and "OFF". */
    OnOffContainer (Parameter* parameter, std::string title, std::vector<std::string> options);
    ~OnOffContainer() override;

    void attach (juce::AudioProcessorValueTreeState& state) override;
    void refreshFromParameter() override;
    void resized() override;

    /** The click: writes the opposite of the state last received; nothing when unbound. */
    virtual void toggle();

    /** Whether a plain value of the parameter shows the button lit. */
    virtual bool showsOn (float plainValue) const;

    /** The state last received. */
    bool isOn() const;

    juce::ToggleButton button;
    ParameterValueBinding binding;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OnOffContainer)
};
