#include "plugin/OrlanProcessor.h"

#include "engine/MidiKernel.h"
#include "engine/OrlanParameterList.h"
#include "plugin/PresetParser.h"

#include <VantrelBinaryData.h>

#include <algorithm>

namespace
{
/** Stands in for the instrument's kernel until it exists: the instrument's parameter table with
    its defaults applied, and silence.
*/
class SilentInstrumentKernel : public MidiKernel
{
public:
    SilentInstrumentKernel()
    {
        bindParameterList (std::make_unique<OrlanParameterList>());

        for (auto* parameter : parameterList->parametersInOrder)
            setParameter (parameter->id, parameter->defaultValue, 0);

        applyPendingParameterChanges();
        defaultsApplied = true;
    }

    void resetSound() override {}
    void parameterChanged (int, float) override {}

    void process (uint32_t numSamples, uint64_t startSample, int32_t continuation) override
    {
        MidiKernel::process (numSamples, startSample, continuation);

        for (int32_t channel = 0; channel < outputChannelCount; ++channel)
            std::fill_n (outputChannels[channel] + startSample, numSamples, 0.0f);
    }
};

std::unique_ptr<DSPKernel> createInstrumentKernel() { return std::make_unique<SilentInstrumentKernel>(); }

std::unique_ptr<PresetManager> createPresetManager()
{
    return std::make_unique<PresetManager> ("orprs", VantrelBinaryData::FactoryPresets_zip,
                                            static_cast<size_t> (VantrelBinaryData::FactoryPresets_zipSize),
                                            "Electricity", std::make_unique<PresetParser>());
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

OrlanProcessor::~OrlanProcessor() = default;

// The product editor comes later; until then hosts show the generic one.
juce::AudioProcessorEditor* OrlanProcessor::createEditor() { return new juce::GenericAudioProcessorEditor (*this); }

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new OrlanProcessor(); }
