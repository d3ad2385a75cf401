/*
 * Looks up a parameter's display values through the state's processor. It returns them only when
 * at least minimumCount exist, so a caller that reads that many stays within them.
 */
#include "ui/widgets/FeedbackValues.h"

#include "ui/framework/EngineDisplayValues.h"

std::atomic<float>* EditorHelpers::findFeedbackValues (juce::AudioProcessorValueTreeState& state,
                                                       const ParameterBase* parameter, int minimumCount)
{
    const auto display = EditorHelpers::findDisplayValues (state.processor, parameter);
    return display.count >= minimumCount ? display.values : nullptr;
}
