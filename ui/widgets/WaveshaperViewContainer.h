#pragma once

#include "ui/widgets/WaveshaperWindow.h"
#include "ui/widgets/WindowContainer.h"

class Parameter;

/** A waveshaper's transfer curve (a `WaveshaperWindow`) under the title, whose drags change the
    two parameters given (vertical, horizontal); without them it only draws. Not polled: it
    repaints when the editor or JUCE asks.
*/
class WaveshaperViewContainer : public WindowContainer<WaveshaperWindow>
{
public:
    WaveshaperViewContainer (Parameter* mainParameter, std::string titleText, Parameter* vertical = nullptr,
                             Parameter* horizontal = nullptr);
    ~WaveshaperViewContainer() override;

    void attach (juce::AudioProcessorValueTreeState& state) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveshaperViewContainer)
};
