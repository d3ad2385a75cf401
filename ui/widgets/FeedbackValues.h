#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

class ParameterBase;

namespace EditorHelpers
{
/** The engine's display values of a parameter (`findDisplayValues`) when it keeps at least
    `minimumCount` of them for it; null otherwise, so a view that reads that many never reads past
    them.
*/
std::atomic<float>* findFeedbackValues (juce::AudioProcessorValueTreeState& state, const ParameterBase* parameter,
                                        int minimumCount = 1);
} // namespace EditorHelpers
