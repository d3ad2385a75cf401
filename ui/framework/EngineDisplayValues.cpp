/*
 * Looks up the display cells the engine publishes for one parameter. The processor is cast to the
 * plug-in processor, and the id then indexes the kernel's feedback array, parameter list and
 * live-flag array. Each array is bounds-checked on its own, so a missing or short one leaves only
 * that field empty.
 */
#include "ui/framework/EngineDisplayValues.h"

#include "engine/DSPKernel.h"
#include "engine/ParameterBase.h"
#include "plugin/PluginProcessor.h"

#include <algorithm>

EngineDisplayValues EditorHelpers::findDisplayValues (juce::AudioProcessor& processor, int parameterId)
{
    EngineDisplayValues display;
    const auto* plugin = dynamic_cast<PluginProcessor*> (&processor);
    if (plugin == nullptr || plugin->kernel == nullptr || parameterId < 0)
        return display;

    const auto& kernel = *plugin->kernel;
    const auto index = static_cast<size_t> (parameterId);

    if (index < kernel.feedbackValues.size() && kernel.feedbackValues[index] != nullptr &&
        kernel.parameterList != nullptr && index < kernel.parameterList->parametersById.size())
    {
        // The kernel sized the array from the same entry's count.
        const auto& entry = kernel.parameterList->parametersById[index];
        display.values = kernel.feedbackValues[index].get();
        // The count is at least 1. A null entry, or an entry whose feedback count is 0 or less,
        // still reports the single cell the pointer addresses.
        display.count = entry != nullptr ? std::max (1, static_cast<int> (entry->feedbackCount)) : 1;
    }

    // The live flag is looked up separately from the feedback cells, so a parameter without
    // feedback cells can still report that it is being modulated.
    if (index < kernel.liveFlags.size())
        display.liveFlag = kernel.liveFlags[index].get();

    return display;
}

EngineDisplayValues EditorHelpers::findDisplayValues (juce::AudioProcessor& processor, const ParameterBase* parameter)
{
    return parameter != nullptr ? EditorHelpers::findDisplayValues (processor, static_cast<int> (parameter->id))
                                : EngineDisplayValues {};
}
