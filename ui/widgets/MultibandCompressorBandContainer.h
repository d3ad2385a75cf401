#pragma once

#include "ui/framework/ParameterValueBinding.h"
#include "ui/framework/UIContainer.h"
#include "ui/widgets/MultibandCompressorBandView.h"

#include <array>
#include <atomic>
#include <memory>

/** One band of a multiband compressor: a `MultibandCompressorBandView` under the band's name on a
    lower and an upper threshold parameter (and, given four parameters, a lower and an upper guide
    parameter), showing two display values of the engine. Its owner attaches and refreshes it.
*/
class MultibandCompressorBandContainer : public UIContainer
{
public:
    MultibandCompressorBandContainer (std::vector<ParameterBase*> parameters, std::string titleText);
    ~MultibandCompressorBandContainer() override;

    void resized() override;
    void attach (juce::AudioProcessorValueTreeState& state) override;
    void refreshFromParameter() override;
    void setAccentColour (juce::Colour colour) override;
    void setInactive (bool shouldBeInactive) override;
    std::vector<ControlEditRecord> getControlEditRecords (const juce::MouseEvent& e) override;

    bool fourParameters = false;
    const std::atomic<float>* levelSource = nullptr;
    bool levelMuted = false;
    bool showThresholds = true;
    bool showUpper = true;
    bool showLower = true;
    bool dim = false;
    bool showGuides = false;
    std::unique_ptr<MultibandCompressorBandView> view;
    ParameterBase* lowerThreshold = nullptr;
    ParameterBase* upperThreshold = nullptr;
    ParameterBase* lowerGuide = nullptr;
    ParameterBase* upperGuide = nullptr;

    /** The lower and upper thresholds', then the guides'. A change heard on any thread repaints the
        view at the next refresh.
    */
    std::array<ParameterValueBinding, 4> bindings;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultibandCompressorBandContainer)
};
