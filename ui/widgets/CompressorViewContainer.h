#pragma once

#include "ui/framework/UIContainer.h"
#include "ui/widgets/CompressorWindow.h"

#include <memory>

class Parameter;
class ParameterUI;

/** A single-threshold compressor's transfer curve (a `CompressorWindow`) drawn from five display
    values of its display parameter, whose drags change the two linked parameters. The editor's
    timer polls it; it repaints when a display value changes.
*/
class CompressorViewContainer : public UIContainer
{
public:
    CompressorViewContainer (ParameterUI* display, std::string titleText, Parameter* first, Parameter* second);
    ~CompressorViewContainer() override;

    void resized() override;
    void attach (juce::AudioProcessorValueTreeState& state) override;
    void setAccentColour (juce::Colour colour) override;
    void refreshFromParameter() override;

    std::unique_ptr<CompressorWindow> window;
    Parameter* firstParameter = nullptr;
    Parameter* secondParameter = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompressorViewContainer)
};
