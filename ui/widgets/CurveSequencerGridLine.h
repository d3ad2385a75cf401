#pragma once

#include <juce_core/juce_core.h>

/** One labelled horizontal value line of the curve sequencer's grid. */
struct CurveSequencerGridLine
{
    float value = 0.0f;
    juce::String label;
    bool labelBelow = false;
    float alpha = 0.4f;
};
