#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** One threshold a vertical drag moves: its host parameter and its position (0 … 1 on the dB
    axis) when the drag began.
*/
struct GrabbedParameter
{
    juce::RangedAudioParameter* parameter = nullptr;
    float start = 0.0f;
};
