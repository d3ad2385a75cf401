#pragma once

#include "ui/framework/UIContainer.h"
#include "ui/widgets/WaveshaperWindow.h"

#include <memory>

class Parameter;

/** A waveshaper's transfer curve (a `WaveshaperWindow`) under the title, whose drags change the
    two parameters given (vertical, horizontal); without them it only draws. Not polled: it
    repaints when the editor or JUCE asks.
*/
class WaveshaperViewContainer : public UIContainer
{
public:
    WaveshaperViewContainer (Parameter* mainParameter, std::string titleText, Parameter* vertical = nullptr,
                             Parameter* horizontal = nullptr);
    ~WaveshaperViewContainer() override;

    void resized() override;
    void attach (juce::AudioProcessorValueTreeState& state) override;
    void setAccentColour (juce::Colour colour) override;
    void setInactive (bool shouldBeInactive) override;

    std::unique_ptr<WaveshaperWindow> window;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveshaperViewContainer)
};
