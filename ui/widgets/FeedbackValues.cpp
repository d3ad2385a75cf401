#include "ui/widgets/FeedbackValues.h"

#include "engine/ParameterBase.h"
#include "plugin/PluginProcessor.h"

std::atomic<float>* findFeedbackValues (juce::AudioProcessorValueTreeState& state, const ParameterBase* parameter,
                                        int minimumCount)
{
    auto* processor = dynamic_cast<PluginProcessor*> (&state.processor);

    if (processor == nullptr || processor->kernel == nullptr || parameter == nullptr || parameter->id < 0 ||
        parameter->feedbackCount < minimumCount)
        return nullptr;

    auto& values = processor->kernel->feedbackValues;
    const auto index = static_cast<size_t> (parameter->id);
    return index < values.size() ? values[index].get() : nullptr;
}
