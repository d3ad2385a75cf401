#pragma once

#include "ui/framework/InstrumentEditor.h"

class FilterView;
class OrlanProcessor;

/** The instrument's window: the framework's instrument editor built from `OrlanDesign`, with the
    product's touches on single controls (waveform icons, icon buttons, the output and LFO meters,
    menus without arrows, square switches, titles shown or hidden) and a filter display that follows
    the filter type and the double-filter switch.
    Threads: the message thread only. Filter type and double-filter changes, from any thread, are
    taken up by the framework's timer (`parameterChangedInTimer`); the display is redrawn at the end
    of that tick.
*/
class OrlanEditor : public InstrumentEditor
{
public:
    explicit OrlanEditor (InstrumentProcessor& p);
    ~OrlanEditor() override;

    void timerCallback() override;

    /** The biquad type the display draws for a FilterType value: 1, 2 or 3 after rounding (halves
        away from zero), else low-pass (0), also for a value that is not a number.
    */
    static int filterTypeForValue (float value) noexcept;
    /** One section when the DoubleFilter value rounds to 0, else two (also for not a number). */
    static int stageCountForValue (float value) noexcept;

    /** The filter pad's view, or null without the pad. */
    FilterView* getFilterView() const;

    /** Makes hosts of `OrlanProcessor` get this editor instead of JUCE's generic one. */
    static void registerAsProductEditor();

protected:
    void parameterChangedInTimer (int id, float value) override;

private:
    void adjustContainers();
    void takeFilterValue (int id, float value);
    void applyFilterDisplay();

    bool filterDisplayDirty = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrlanEditor)
};
