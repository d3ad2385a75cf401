#pragma once

#include "ui/framework/UIContainer.h"
#include "ui/widgets/MultibandCompressorBandContainer.h"

#include <memory>
#include <vector>

class Parameter;
class ParameterUI;

/** Three compressor bands side by side, "LOW", "MID" and "HIGH", each on its share of the linked
    parameters: two thresholds (lower, upper) a band, or with twelve linked parameters four (lower
    and upper threshold, lower and upper guide). Band i shows display values 2i and 2i + 1 of the
    display parameter. The editor's timer polls it; it forwards attach, refresh, colour and
    inactive state to its bands.
*/
class MultibandCompressorContainer : public UIContainer
{
public:
    /** Needs at least six linked parameters; fewer raise std::out_of_range. */
    MultibandCompressorContainer (ParameterUI* display, std::vector<Parameter*> linked, std::string titleText);
    ~MultibandCompressorContainer() override;

    void resized() override;
    void attach (juce::AudioProcessorValueTreeState& state) override;
    void setAccentColour (juce::Colour colour) override;
    void setInactive (bool shouldBeInactive) override;
    void refreshFromParameter() override;

    static constexpr int bandCount = 3;

    std::vector<std::unique_ptr<MultibandCompressorBandContainer>> bands;
    bool fourParameters = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultibandCompressorContainer)
};
