#pragma once

#include "ui/framework/IgnoresRightButton.h"
#include "ui/framework/UIView.h"
#include "ui/widgets/ThresholdDrag.h"

#include <utility>
#include <vector>

/** One band of a multiband compressor on a vertical dB scale (0 dB at the top, −`rangeDb` at the
    bottom): the region above the upper threshold and below the lower one shaded, optional guide
    lines beyond each threshold, the band's level as a bar and its second value as a marker.

    A vertical drag moves the threshold nearest the press (both when the press lies between them,
    more than 3 dB from each); the line a drag would move is drawn thicker under the mouse. The
    display options are the owning band container's flags, read through pointers.
*/
class MultibandCompressorBandView : public IgnoresRightButton<UIView>
{
public:
    enum class Target
    {
        upper,
        lower,
        both
    };

    struct GuideLine
    {
        float y;
        float alpha;
    };

    MultibandCompressorBandView (const bool* levelMuted, const bool* showThresholds, const bool* showUpper,
                                 const bool* showLower, const bool* dim, const bool* showGuides);
    ~MultibandCompressorBandView() override;

    /** The height of a value in dB: 0 dB at the top, −`rangeDb` and below at the bottom. */
    float yOf (float decibels) const;

    /** Which threshold a press at height `y` would move. */
    Target targetAt (float y) const;

    /** The guide lines beyond the upper threshold (or below the lower one) as they are drawn; none
        without a positive guide value.
    */
    std::vector<GuideLine> getGuideLines (bool upperRegion) const;

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void ownMouseDown (const juce::MouseEvent& e) override;
    void ownMouseDrag (const juce::MouseEvent& e) override;
    void ownMouseUp (const juce::MouseEvent& e) override;

    float level0 = 0.0f;
    float level1 = 0.0f;
    /** The upper and the lower threshold's bindings (dB) and `rangeDb`. */
    ThresholdDrag thresholds;
    /** The owner's bindings of the guides, or null. */
    const ParameterValueBinding* lowerGuide = nullptr;
    const ParameterValueBinding* upperGuide = nullptr;
    float fillAlpha = 0.4f;
    float dimFillAlpha = 0.1f;
    juce::Colour barColour { 0xff54bd61 };
    juce::Colour mutedBarColour;
    juce::Colour upperFillColour;
    juce::Colour lowerFillColour;
    const bool* levelMutedFlag = nullptr;
    const bool* showThresholdsFlag = nullptr;
    const bool* showUpperFlag = nullptr;
    const bool* showLowerFlag = nullptr;
    const bool* dimFlag = nullptr;
    const bool* showGuidesFlag = nullptr;
    float guideLineCount = 8.0f;
    bool hoverUpper = false;
    bool hoverLower = false;

private:
    float heightFraction (const juce::MouseEvent& e) const;
    void drawThreshold (juce::Graphics& g, bool upperRegion, float value, bool hovered) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultibandCompressorBandView)
};
