#pragma once

#include "ui/framework/UIView.h"
#include "ui/widgets/SamplePeakSummary.h"

#include <cstdint>
#include <vector>

/** One channel of the sample view: the visible part of the channel's samples as a band between
    the minimum and maximum of each of `pointCount` spans, or with fewer than two samples per
    point as one line through the interpolated samples; grey outside the region between cursors
    0 and 1, a blue-white gradient inside it.

    The owner supplies the samples (`setSamples`); the view never reads outside them, also when the
    visible range is shown reversed. Message thread only.
*/
class SampleWaveform : public UIView
{
public:
    SampleWaveform();
    ~SampleWaveform() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Points the waveform at a channel's samples (kept by the owner) and summarises them; call it
        again whenever the samples change. Recomputes the peaks.
    */
    void setSamples (const float* channelSamples, uint64_t count);

    /** The peaks of the visible range (nothing without samples or points); marks the path for
        rebuilding and the waveform for the owner's next repaint.
    */
    void computePeaks();

    const float* samples = nullptr;
    uint64_t sampleCount = 0;
    float gain = 1.0f;
    bool reversed = false;
    uint64_t pointCount = 800;
    std::vector<float> positions;
    std::vector<float> maxima;
    std::vector<float> minima;
    bool interpolated = false;
    float visibleStart = 0.0f;
    float visibleEnd = 1.0f;
    float regionStart = 0.0f;
    float regionEnd = 1.0f;
    juce::Path path;
    bool needsRepaint = false;
    bool pathDirty = true;

private:
    SamplePeakSummary summary;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleWaveform)
};
