#pragma once

#include "ui/framework/ParameterValueBinding.h"
#include "ui/widgets/DoubleCompressorWindow.h"
#include "ui/widgets/WindowContainer.h"

class Parameter;
class ParameterUI;

/** A two-threshold compressor's transfer curve (a `DoubleCompressorWindow`) on an upper and a
    lower threshold parameter (dB), shaded up to the level its display parameter publishes. The
    editor's timer polls it; a right-click edits both thresholds.
*/
class DoubleCompressorViewContainer : public WindowContainer<DoubleCompressorWindow>
{
public:
    DoubleCompressorViewContainer (ParameterUI* display, std::string titleText, Parameter* upper, Parameter* lower);
    ~DoubleCompressorViewContainer() override;

    void attach (juce::AudioProcessorValueTreeState& state) override;
    void refreshFromParameter() override;
    std::vector<ControlEditRecord> getControlEditRecords (const juce::MouseEvent& e) override;

    const std::atomic<float>* levelSource = nullptr;
    bool showLevel = true;
    Parameter* upperParameter = nullptr;
    Parameter* lowerParameter = nullptr;
    ParameterValueBinding upperBinding;
    ParameterValueBinding lowerBinding;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DoubleCompressorViewContainer)
};
