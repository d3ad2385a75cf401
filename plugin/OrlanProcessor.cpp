/*
 * Assembles the product's processor from a stereo output bus, its DSP kernel and a preset manager
 * over the embedded factory preset archive. It makes the editor through an externally set factory,
 * or JUCE's generic editor when no factory is set.
 */
#include "plugin/OrlanProcessor.h"

#include "engine/OrlanDSPKernel.h"
#include "plugin/PresetParser.h"

#include <VantrelBinaryData.h>

namespace
{
std::unique_ptr<DSPKernel> createInstrumentKernel() { return std::make_unique<OrlanDSPKernel>(); }

std::unique_ptr<PresetManager> createPresetManager()
{
    return std::make_unique<PresetManager> ("orprs", VantrelBinaryData::FactoryPresets_zip,
                                            static_cast<size_t> (VantrelBinaryData::FactoryPresets_zipSize),
                                            "Electricity", std::make_unique<PresetParser>(), true);
}
} // namespace

juce::AudioProcessor::BusesProperties OrlanProcessor::makeBuses()
{
    return BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

OrlanProcessor::OrlanProcessor()
    : InstrumentProcessor (makeBuses(), createInstrumentKernel(), createPresetManager(), "qornvantrel")
{
    currentPage = 1;
}

OrlanProcessor::~OrlanProcessor() { holdMessageThreadForTeardown(); }

juce::AudioProcessorEditor* OrlanProcessor::createEditor()
{
    if (editorFactory != nullptr)
        return editorFactory (*this);
    return new juce::GenericAudioProcessorEditor (*this);
}

// This is JUCE's plug-in entry point; each call creates a new, independent processor instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new OrlanProcessor(); }
