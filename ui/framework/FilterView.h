#pragma once

#include "ui/framework/FilterResponse.h"
#include "ui/framework/XYControlView.h"

#include <cstdint>

/** The filter pad: the magnitude response of the voice's filter for the current cutoff (X) and
    resonance (Y), the response under the engine's modulation, and a readout of both values.

    Dragging sweeps the cutoff exponentially (in the note domain) and the resonance linearly; the
    pad never springs back. The curves are cached and rebuilt only when a parameter, a display
    value, the type, the stage count or the size changed.
*/
class FilterView : public XYControlView
{
public:
    FilterView();
    ~FilterView() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void refresh() override;
    void setParameterFromNormalised (float v, ParameterValueBinding* axisValue, const XYAxisInfo& axis) override;

    /** The response area for cutoff f and resonance q in this view's pixels. */
    juce::Path buildResponsePath (float f, float q) const;

    /** Shows the host parameters' current cutoff and resonance in the readout. */
    void updateReadout();

    /** The curve settings from the members below. */
    FilterResponse::Settings getSettings() const;

    int32_t filterType = 0;
    int32_t stageCount = 1;
    float minFrequency = 12.0f;
    int64_t octaves = 11;
    float decibelRange = 24.0f;

    juce::Label readout;
    juce::Path responsePath;
    juce::Path modulatedPath;

private:
    /** The current value of an axis in its parameter's own units; `fallback` without one. */
    static float currentValue (const ParameterValueBinding* axisValue, float fallback);

    bool showsModulation() const noexcept { return ! inactive && xDisplayPtr != nullptr; }
    void rebuildCurves();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterView)
};
