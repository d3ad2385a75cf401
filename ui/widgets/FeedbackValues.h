#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

class ParameterBase;

/** The engine's display values of a parameter, reached through the state's processor and its
    kernel: null when the processor is no `PluginProcessor`, the parameter is null or lies beyond
    the kernel's table, or the kernel keeps fewer than `minimumCount` values for it.
*/
std::atomic<float>* findFeedbackValues (juce::AudioProcessorValueTreeState& state, const ParameterBase* parameter,
                                        int minimumCount = 1);
