#pragma once

#include "ui/framework/PeakMeterGeometry.h"
#include "ui/framework/UIView.h"

#include <array>
#include <atomic>

/** One or two level bars of a display value the engine publishes (the output peak, the LFO).

    The owning container copies the engine's values into `lastValues` on its refresh and repaints
    only when they changed; paint draws what was copied.
*/
class PeakMeterView : public UIView
{
public:
    PeakMeterView();
    ~PeakMeterView() override;

    void paint (juce::Graphics& g) override;

    /** Draws bar `index` of `count` from `lastValues`. */
    void drawBar (juce::Graphics& g, int index) const;

    /** The flags as the geometry takes them. */
    PeakMeterGeometry::Style getStyle() const;

    /** Copies the engine's values (and `twoBars`) into what paint draws. Returns whether anything
        changed, so the caller repaints only then.
    */
    bool takeValues();

    bool twoBars = false;
    bool narrow = true;
    bool bipolar = false;
    bool decibelScale = true;
    bool fromBottom = false;

    /** The engine's display values of the parameter, read with relaxed loads; null until attached. */
    const std::atomic<float>* values = nullptr;

    /** How many consecutive display values `values` points to; a second bar over a single value
        shows that value again instead of reading past it.
    */
    int valueCount = 0;

    std::array<float, 2> lastValues { -1.0f, -1.0f };
    bool lastTwoBars = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PeakMeterView)
};
