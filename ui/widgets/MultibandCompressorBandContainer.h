#pragma once

#include "ui/framework/ParameterListening.h"
#include "ui/framework/UIContainer.h"
#include "ui/widgets/MultibandCompressorBandView.h"

#include <array>
#include <atomic>
#include <memory>

/** One band of a multiband compressor: a `MultibandCompressorBandView` under the band's name on a
    lower and an upper threshold parameter (and, given four parameters, a lower and an upper guide
    parameter), showing two display values of the engine. Its owner attaches and refreshes it.
*/
class MultibandCompressorBandContainer : public UIContainer, public juce::AudioProcessorValueTreeState::Listener
{
public:
    MultibandCompressorBandContainer (std::vector<ParameterBase*> parameters, std::string titleText);
    ~MultibandCompressorBandContainer() override;

    void resized() override;
    void attach (juce::AudioProcessorValueTreeState& state) override;
    void refreshFromParameter() override;
    void setAccentColour (juce::Colour colour) override;
    void setInactive (bool shouldBeInactive) override;
    void mouseDown (const juce::MouseEvent& e) override;

    /** Any thread: only marks the view for a repaint at the next refresh. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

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
    std::atomic<bool> repaintPending { false };

private:
    /** The lower and upper thresholds', then the guides'. */
    std::array<ParameterListenerHandle, 4> registrations;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultibandCompressorBandContainer)
};
