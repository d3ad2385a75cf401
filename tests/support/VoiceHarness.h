#pragma once

#include "dsp/VectorOps.h"
#include "engine/DSPKernel.h"
#include "engine/OrlanMonoSynth.h"
#include "engine/OrlanParameterIds.h"
#include "engine/OrlanParameterList.h"
#include "engine/ParameterBufferList.h"
#include "tests/support/NoteEvents.h"
#include "tests/support/ParameterRamps.h"

#include <array>
#include <memory>

namespace vantrel::test
{

/** One `OrlanMonoSynth` driven block by block the way the instrument drives it, for tests and
    benchmarks: the real parameter table and ramps (every parameter at its default), per-block
    parameter buffers with voice copies, channel ramps, and the container's per-voice steps.

    Immediate settings of the voice (unison count and target, FM destination, slot destinations,
    velocity levels, filter switches) are written to `voice` directly; continuous parameters go
    through `set`, in user units, and jump at the next block.
*/
class VoiceHarness : public DSPKernel
{
public:
    explicit VoiceHarness (double rate = 44100.0)
    {
        bindParameterList (std::make_unique<OrlanParameterList>());
        addModulatableVoiceCopies (buffers);

        // Every id gets its entry now, so no block allocates one.
        for (const auto* parameter : parameterList->parametersInOrder)
            buffers.ensureBuffer (parameter->id);

        for (const auto* parameter : parameterList->parametersInOrder)
            setParameter (parameter->id, parameter->defaultValue, 0);

        sampleRate = rate;
        channelRamps.sampleRate = rate;
        voice.setVoiceIndex (0, &buffers);
        voice.parameterList = parameterList.get();
        voice.channelRamps = &channelRamps;
        voice.prepare (1, rate);

        // The defaults of the immediate settings the voice reads.
        voice.envelopeSlots[0].destinationIndex = getDestinationList (1).indexOf ("FilterCutoff");
        voice.controllerSlots[0].destinationIndex = getDestinationList (2).indexOf ("VibratoAmount");
        voice.envelopeVelocityLevel = 20.0f;
        voice.ampVelocityLevel = 0.0f;
        voice.filterStage.mainFilter->activeStages = 1; // "DoubleFilter" off
    }

    void resetSound() override {}
    void parameterChanged (int, float) override {}

    void set (int id, float value) { setParameter (id, value, 0); }

    /** The costliest routing of the voice: 7 unison lanes on both oscillators, FM into both, both
        filter sections, and LFO 1 on the pitch. The amounts are left to the caller.
    */
    void routeHeaviest()
    {
        voice.unisonCount = 7;
        voice.unisonTarget = OrlanMonoSynth::OscillatorTarget::both;
        voice.fmDestination = OrlanMonoSynth::OscillatorTarget::both;
        voice.filterStage.mainFilter->activeStages = 2;
        voice.lfoSlots[0].destinationIndex = getDestinationList (0).indexOf ("Pitch");
    }

    /** Starts note at the offset of the next block (velocity 0: a release). */
    void play (int32_t note, int32_t velocity, int32_t offset = 0, int32_t channel = 0)
    {
        voice.takeNoteRecords ({ noteEvent (note, velocity, offset, velocity > 0 ? ++lastAge : 0, channel) });
    }

    /** Renders n samples (at most maxBlockSamples) of the voice into out; returns whether it was active. */
    bool renderBlock (float* out, uint64_t n)
    {
        process (static_cast<uint32_t> (n), 0, 0);
        renderParameterRamps (*parameterList, buffers, n);

        voice.glideTime = vantrel::test::samplesOf (buffers, 0, OrlanParameterIds::glide).data;
        voice.active = voice.isActive();
        vec::zero (voice.control->trigger.data, n);
        if (voice.active)
            voice.processNoteEvents (n);

        voice.vibrato = zeros.data();
        voice.modWheelBuffer = modWheel.data();
        voice.applyModulation (n);
        voice.prepareVoice (n);

        if (! voice.active)
        {
            vec::zero (out, n);
            return false;
        }

        voice.render (out, n, 0);
        return true;
    }

    ParameterBufferList buffers;
    ChannelControlRamps channelRamps;
    OrlanMonoSynth voice;
    std::array<float, maxBlockSamples> zeros {};
    std::array<float, maxBlockSamples> modWheel {};

private:
    uint64_t lastAge = 0;
};

} // namespace vantrel::test
