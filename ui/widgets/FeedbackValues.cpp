#include "ui/widgets/FeedbackValues.h"

#include "ui/framework/EngineDisplayValues.h"

std::atomic<float>* findFeedbackValues (juce::AudioProcessorValueTreeState& state, const ParameterBase* parameter,
                                        int minimumCount)
{
    const auto display = findDisplayValues (state.processor, parameter);
    return display.count >= minimumCount ? display.values : nullptr;
}
