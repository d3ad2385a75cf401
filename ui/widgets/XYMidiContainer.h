#pragma once

#include "ui/framework/OnOffContainer.h"
#include "ui/framework/XYControlContainer.h"
#include "ui/widgets/XYMidiView.h"

#include <memory>

/** An XY pad for performance control with a "HOLD" switch over its bottom-right
   corner. While hold is on the pad stays where it is left; while it is off
   every release returns it to the middle of both ranges and writes both
   parameters, and switching hold from on to off does so at once. Without a hold
   parameter there is no switch and the pad always stays where it is left.

    The pad reads the hold state from the switch's binding, which may hear it on
   any thread; the pad returns home on the message thread, at the next
   `refreshFromParameter`.
   Attaching only takes the state over, so opening the editor writes nothing.
*/
class XYMidiContainer : public XYControlContainer<XYMidiView>
{
public:
    XYMidiContainer (Parameter* xParameter, Parameter* yParameter, Parameter* holdParameter, std::string titleText);
    ~XYMidiContainer() override;

    void resized() override;
    void attach (juce::AudioProcessorValueTreeState& state) override;
    void setAccentColour (juce::Colour colour) override;
    void setInactive (bool shouldBeInactive) override;
    void refreshFromParameter() override;

    std::unique_ptr<OnOffContainer> holdSwitch;

private:
    /** The hold state last received; on while there is no hold parameter to follow. */
    bool holdOn() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XYMidiContainer)
};
