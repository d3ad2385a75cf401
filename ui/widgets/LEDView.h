#pragma once

#include "ui/framework/UIView.h"

#include <atomic>
#include <vector>

/** A column of round lamps, one per display value, each lit by its level: an unlit lamp shows the
    view colour at 40 % alpha and a fully lit one at 100 %.

    `source` points at the engine's display values (`count` of them) once the owning container is
    attached. In pulse mode every new value lights a lamp, which then fades out over a few ticks.
*/
class LEDView : public UIView
{
public:
    LEDView();
    ~LEDView() override;

    void paint (juce::Graphics& g) override;

    /** Takes the display values into `levels`; in pulse mode a value is taken once (the engine's
        value is set back to 0) and a lamp without a new value decays. Returns whether any lamp
        changed. Message thread.
    */
    bool updateLevels();

    /** One decay step of a pulsing lamp: v − (1.2 − v⁴) × 0.6, floored at 0, from v limited to 0 ... 1
        (a level above about 1.05 would otherwise grow without bound).
    */
    static float decayedLevel (float level);

    /** The lamp's alpha for a level: level × 0.6 + 0.4, limited to 0 ... 1. */
    static float alphaForLevel (float level);

    std::atomic<float>* source = nullptr;
    bool pulseMode = false;
    std::vector<float> levels;
    int count = 1;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LEDView)
};
