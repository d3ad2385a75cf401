#pragma once

#include "dsp/BlockHelpers.h"
#include "dsp/ProcessBlock.h"
#include "dsp/ScratchBuffer.h"
#include "dsp/VectorOps.h"
#include "engine/ChannelControlRamps.h"
#include "engine/NoteRecord.h"
#include "engine/NotesState.h"
#include "engine/NotesStateArpeggiatorOut.h"
#include "engine/ParameterBufferList.h"
#include "engine/TransportState.h"
#include "engine/ValueRamp.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

/** The voice container: owns the voices and what they share (the mod-wheel and channel-1 bend
    ramps, the per-channel MPE ramps, the pitch offset common to all voices), assigns held notes to
    its voice and runs the control-rate part of every block. The owner then renders every active
    voice into `voiceOut` and sums them, scaled by `voiceGain`.

    Notes are assigned monophonically: from held keys the newest key plays, and releasing it returns
    to the key held before it without a release; from an event list (the arpeggiator's output) every
    event passes, in order, so that none is lost whatever the block size.

    Threads: everything runs on the audio thread, including `setParameter`-style settings, which the
    kernel applies at block start. Controller values arrive through the ramps' `postTarget`. Nothing
    allocates after construction.
*/
template <typename Voice>
class PolySynth : public ProcessBlock
{
public:
    /** Ramp lengths of the two controllers when they take up a new value. */
    static constexpr double modWheelRampSeconds = 0.02;
    static constexpr double bendRampSeconds = 0.045;

    PolySynth (uint64_t numVoices, ParameterBufferList* buffers)
        : modWheelRamp (std::make_unique<ValueRamp>())
        , bendRamp (std::make_unique<ValueRamp>())
        , channelRamps (std::make_unique<ChannelControlRamps>())
        , bufferList (buffers)
        , voiceCount (numVoices)
    {
        assignment.reserve (NotesState::maxRecords);
        for (uint64_t i = 0; i < numVoices; ++i)
        {
            voices.push_back (std::make_unique<Voice>());
            voices.back()->setVoiceIndex (i, buffers);
        }
    }

    void prepare (int32_t newNumChannels, double newSampleRate) override
    {
        ProcessBlock::prepare (newNumChannels, newSampleRate);
        for (auto& voice : voices)
        {
            voice->prepare (newNumChannels, newSampleRate);
            voice->channelRamps = channelRamps.get();
        }
        channelRamps->sampleRate = newSampleRate;
    }

    virtual void setTransport (const TransportState& transport, bool playing, uint64_t startSample)
    {
        for (auto& voice : voices)
            voice->setTransport (transport, playing, startSample);
    }

    /** The control-rate part of a block of n (at most maxBlockSamples) samples. */
    virtual void process (uint64_t n) = 0;

    /** Hands the notes to voice 0 when they changed, then clears their changed flag (which empties
        an event list). Without a held key the voice gets the release record of the last key.
    */
    void assignNotes (NotesState& notes)
    {
        if (! notes.changed)
            return;

        assignment.clear();
        if (dynamic_cast<const NotesStateArpeggiatorOut*> (&notes) != nullptr)
        {
            assignment.insert (assignment.end(), notes.records.begin(), notes.records.end());
        }
        else if (notes.records.empty())
        {
            NoteRecord release;
            release.note = notes.lastNote;
            release.velocity = 0;
            release.channel = notes.lastChannel;
            assignment.push_back (release);
        }
        else
        {
            const auto newest = notes.records.back().note;
            for (const auto& record : notes.records)
                if (record.note == newest)
                    assignment.push_back (record);
        }

        if (! assignment.empty() && ! voices.empty())
            voices.front()->takeNoteRecords (assignment);

        updateCurrentVoice();
        notes.clearChanged();
    }

    void applyRetrigger()
    {
        for (auto& voice : voices)
        {
            voice->retrigger = retrigger;
            voice->applyRetrigger();
        }
    }

    /** Sets controller slot `slot` of every voice; a slot outside the voice's slots is ignored. */
    void setControllerSlotDestination (int slot, int index)
    {
        for (auto& voice : voices)
            if (slot >= 0 && static_cast<size_t> (slot) < std::size (voice->controllerSlots))
                voice->controllerSlots[static_cast<size_t> (slot)].destinationIndex = index;
    }

    std::unique_ptr<ValueRamp> modWheelRamp;

    /** Channel-1 pitch bend, −1 ... +1. */
    std::unique_ptr<ValueRamp> bendRamp;

    std::unique_ptr<ChannelControlRamps> channelRamps;
    bool retrigger = false;

    /** In whole semitones. */
    float bendRange = 2.0f;

    /** Pitch offset common to all voices, in semitones. */
    ScratchBuffer pitchMod;

    /** Where the owner renders each voice before summing. */
    ScratchBuffer voiceOut;

    const float* modWheelOut = nullptr;
    /** Whether `modWheelOut` is known to be 0 in every sample of the block (its ramp holds still
        at 0); false means not known.
    */
    bool modWheelRests = false;
    ParameterBufferList* bufferList = nullptr;
    std::vector<std::unique_ptr<Voice>> voices;
    float voiceGain = 0.501f;
    const float* glideTimeBuffer = nullptr;
    uint64_t voiceCount = 1;

protected:
    /** Starts a block of the buffer list, so that each voice's first fetch in this block refills
        a copy that modulation wrote into (or whose ramp output may have changed) and no modulation
        carries over from the block before, whether or not the ramp changed.
    */
    void refreshVoiceCopies() noexcept
    {
        if (bufferList != nullptr)
            bufferList->startBlock();
    }

    /** Takes up a posted mod-wheel value over 20 ms and renders n samples into `modWheelOut`. */
    void renderModWheel (uint64_t n) noexcept
    {
        bool changed = false;
        modWheelRamp->startPendingRamp (rampLength (modWheelRampSeconds));
        modWheelOut = modWheelRamp->render (n, changed);
        modWheelRests = modWheelRamp->holdsStill (n) && modWheelOut[0] == 0.0f;
    }

    /** Takes up a posted bend over 45 ms; `pitchMod` = bend × `bendRange`, plus `offset` (a common
        detune, in semitones) in the same pass when there is one.
    */
    void renderPitchBend (uint64_t n, const float* offset = nullptr) noexcept
    {
        bool changed = false;
        bendRamp->startPendingRamp (rampLength (bendRampSeconds));
        const float* bend = bendRamp->render (n, changed);
        if (offset != nullptr)
            QuorinDSP::multiplyAddScalar (bend, bendRange, offset, pitchMod.data, n);
        else
            vec::multiplyConstant (bend, bendRange, pitchMod.data, n);
    }

    /** Each voice's note events for the block: glide time, activity, a cleared trigger, the events
        turned into control signals, and the common pitch offset added to its pitch.
    */
    void processVoiceNotes (uint64_t n) noexcept
    {
        for (auto& voice : voices)
        {
            voice->glideTime = glideTimeBuffer;
            voice->active = voice->isActive();
            auto& control = *voice->control;
            if (control.triggerEnd > 0)
            {
                vec::zero (control.trigger.data, control.triggerEnd);
                control.triggerEnd = 0;
            }
            if (voice->active)
            {
                voice->pitchOffset = pitchMod.data;
                voice->processNoteEvents (n);
            }
        }
    }

private:
    uint64_t rampLength (double seconds) const noexcept { return static_cast<uint64_t> (sampleRate * seconds); }

    /** The sounding voice with the newest note becomes the one whose values the editor shows. */
    void updateCurrentVoice() noexcept
    {
        const Voice* newest = nullptr;
        for (const auto& voice : voices)
            if (voice->currentNote.velocity > 0 &&
                (newest == nullptr || voice->currentNote.age > newest->currentNote.age))
                newest = voice.get();

        if (newest != nullptr && bufferList != nullptr)
            bufferList->currentVoice = newest->voiceIndex;
    }

    std::vector<NoteRecord> assignment;
};
