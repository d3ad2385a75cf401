#pragma once

#include "engine/MidiKernel.h"
#include "engine/OrlanParameterList.h"
#include "plugin/InstrumentProcessor.h"
#include "plugin/PresetManager.h"
#include "plugin/PresetParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

/** A kernel with the instrument's parameter table that writes a log of what reaches it: "90/3c"
    for a MIDI message (status and first data byte in hex) and "[start,end)" for a rendered
    piece. It renders silence.
*/
class RecordingKernel : public MidiKernel
{
public:
    RecordingKernel()
    {
        bindParameterList (std::make_unique<OrlanParameterList>());

        for (auto* parameter : parameterList->parametersInOrder)
            setParameter (parameter->id, parameter->defaultValue, 0);

        applyPendingParameterChanges();
        defaultsApplied = true;
    }

    void resetSound() override { ++resets; }
    void parameterChanged (int, float) override {}

    void handleMidiMessage (const uint8_t* bytes, std::size_t numBytes, int64_t timestamp) override
    {
        const auto hex = [] (uint8_t byte)
        { return juce::String::toHexString (byte).paddedLeft ('0', 2).toStdString(); };
        log.push_back (hex (bytes[0]) + "/" + hex (numBytes > 1 ? bytes[1] : 0));
        messages.emplace_back (bytes, bytes + numBytes);
        timestamps.push_back (timestamp);
    }

    void process (uint32_t numSamples, uint64_t startSample, int32_t continuation) override
    {
        MidiKernel::process (numSamples, startSample, continuation);
        log.push_back ("[" + std::to_string (startSample) + "," + std::to_string (startSample + numSamples) + ")");
        transports.push_back ({ transport.ppqPosition, transport.timeInSamples });

        for (int32_t channel = 0; channel < outputChannelCount; ++channel)
            std::fill_n (outputChannels[channel] + startSample, numSamples, 0.0f);
    }

    void allNotesOff() override { log.push_back ("allNotesOff"); }

    std::string joinedLog() const
    {
        std::string text;

        for (const auto& entry : log)
            text += (text.empty() ? "" : " ") + entry;

        return text;
    }

    std::vector<std::string> log;
    /** Every MIDI message's bytes, in arrival order. */
    std::vector<std::vector<uint8_t>> messages;
    std::vector<int64_t> timestamps;
    /** The transport (quarter notes, host samples) each rendered span saw. */
    std::vector<std::pair<double, double>> transports;
    int resets = 0;
};

/** An instrument processor around a `RecordingKernel`, with a preset manager that has no factory
    archive and no start-up preset. Construct it inside a `TemporaryHome`.
*/
class RecordingInstrument : public InstrumentProcessor
{
public:
    RecordingInstrument()
        : InstrumentProcessor (
              BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true),
              std::make_unique<RecordingKernel>(),
              std::make_unique<PresetManager> ("orprs", nullptr, 0, "", std::make_unique<PresetParser>()), "test")
    {
    }

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

    RecordingKernel& recorder() { return static_cast<RecordingKernel&> (*kernel); }
};

/** Loads the factory preset named `name` (in any case) as the browser does. */
inline void loadFactoryPreset (PresetManager& manager, const juce::String& name)
{
    for (auto* preset : manager.getFilteredPresets())
    {
        if (preset->kind == PresetKind::archivePreset && preset->name.equalsIgnoreCase (name))
        {
            manager.loadPreset (preset);
            return;
        }
    }

    ADD_FAILURE() << "no factory preset " << name;
}

/** Sets a host parameter to a plain value as a host would. */
inline void setPlainValue (juce::AudioProcessorValueTreeState& state, const juce::String& id, float plainValue)
{
    auto* parameter = state.getParameter (id);

    if (parameter == nullptr)
    {
        ADD_FAILURE() << "no host parameter " << id;
        return;
    }

    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

/** What the host parameter holds after it is set to plainValue (curved ranges are quantised). */
inline float snappedPlainValue (juce::AudioProcessorValueTreeState& state, const juce::String& id, float plainValue)
{
    auto* parameter = state.getParameter (id);

    if (parameter == nullptr)
    {
        ADD_FAILURE() << "no host parameter " << id;
        return 0.0f;
    }

    return parameter->convertFrom0to1 (parameter->convertTo0to1 (plainValue));
}

/** Every host parameter's plain value, by ID. */
inline std::map<juce::String, float> plainValues (juce::AudioProcessorValueTreeState& state,
                                                  const juce::AudioProcessor& processor)
{
    std::map<juce::String, float> values;

    for (auto* p : processor.getParameters())
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p))
            values[parameter->paramID] = state.getRawParameterValue (parameter->paramID)->load();

    return values;
}
