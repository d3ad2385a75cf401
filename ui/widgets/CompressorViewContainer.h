#pragma once

#include "ui/widgets/CompressorWindow.h"
#include "ui/widgets/WindowContainer.h"

class Parameter;
class ParameterUI;

/** A single-threshold compressor's transfer curve (a `CompressorWindow`) drawn from five display
    values of its display parameter, whose drags change the two linked parameters. The editor's
    timer polls it; it repaints when a display value changes.
*/
class CompressorViewContainer : public WindowContainer<CompressorWindow>
{
public:
    CompressorViewContainer (ParameterUI* display, std::string titleText, Parameter* first, Parameter* second);
    ~CompressorViewContainer() override;

    void attach (juce::AudioProcessorValueTreeState& state) override;
    void refreshFromParameter() override;

    Parameter* firstParameter = nullptr;
    Parameter* secondParameter = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompressorViewContainer)
};
