#pragma once

#include "dsp/ProcessBlock.h"
#include "dsp/ScratchBuffer.h"
#include "engine/ChannelControlRamps.h"
#include "engine/NoteRecord.h"
#include "engine/NotesState.h"
#include "engine/StepBuffer.h"
#include "engine/TransportState.h"
#include "engine/ValueRamp.h"
#include "engine/VoiceControl.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class ParameterBufferList;

/** The generic voice: it keeps the note events handed to it and turns them, block by block, into
    per-sample control signals (`VoiceControl`: gate, velocity, pitch with glide, the note-start
    trigger) and into the MPE pitch bend, pressure and slide of the note's channel.

    Pitch stays in note numbers. Glide is a linear ramp in notes whose length is the "Glide" time
    at the moment a note arrives; a glide time of 0 makes every note a jump.

    Call order per block, on the audio thread (the voice container drives it): `takeNoteRecords`
    whenever notes are assigned, then `processNoteEvents` (n) for a block of n ≤ maxBlockSamples
    samples, then the derived voice's own work and `render`. An event whose offset lies at or
    beyond the block waits for the next block with its offset reduced by n.
*/
class MonoSynth : public ProcessBlock
{
public:
    /** The most note events a voice holds between two blocks; more are dropped. */
    static constexpr std::size_t maxPendingEvents = NotesState::maxRecords;

    MonoSynth();
    ~MonoSynth() override;

    /** Drops pending events, clears the control signals and marks the current note released; the
        next note fires the trigger, even the one that fired it last.
    */
    void reset() override;

    virtual void setVoiceIndex (uint64_t index, ParameterBufferList* list);

    /** Writes n samples of the voice to out; laneOffset selects its oscillator lanes. */
    virtual void render (float* out, uint64_t n, uint64_t laneOffset) = 0;

    virtual void setTransport (const TransportState& transport, bool playing, uint64_t startSample);
    virtual void applyRetrigger();
    virtual bool isActive() = 0;

    /** The last record becomes the current note and sets the MPE channel; all are queued in order. */
    void takeNoteRecords (const std::vector<NoteRecord>& records);

    /** Turns the queued events into this block's control signals. Only while `active`. */
    void processNoteEvents (uint64_t n);

    /** count samples of the glide into `pitch` from offset, plus the note's channel bend and the
        pitch offset.
    */
    void renderPitch (uint64_t count, uint64_t offset);

    /** Per-sample MPE pitch bend of the note's channel, in semitones. */
    ScratchBuffer noteBend;

    /** Null, or a per-sample pitch offset in semitones that the owner adds to every voice (its bend
        and detune): `renderPitch` adds it in the same pass as the glide and the bend.
    */
    const float* pitchOffset = nullptr;
    ParameterBufferList* bufferList = nullptr;
    float lastVelocity = 0.0f;
    bool retrigger = false;
    std::vector<NoteRecord> pendingEvents;
    bool active = true;
    /** The note channel's pressure and slide for the block. */
    ScratchBuffer pressure;
    ScratchBuffer slide;
    /** How often `noteBend`, `pressure` and `slide` (by their kind of channel control) were written
        into: a count that has not moved since a look says the buffer is as it was then.
    */
    std::array<uint64_t, 3> channelControlWrites {};
    uint64_t voiceIndex = 0;
    /** The record the voice plays or last played. */
    NoteRecord currentNote;
    std::unique_ptr<VoiceControl> control;
    /** Set by the container's preparation; without it the MPE signals stay 0. */
    ChannelControlRamps* channelRamps = nullptr;
    /** MIDI channel whose MPE controllers the voice follows. */
    int32_t channel = 0;
    /** Age of the last note that fired the trigger. */
    uint64_t lastAge = 0;
    /** The "Glide" buffer in ms, set by the container before every block; null counts as 0. */
    const float* glideTime = nullptr;
    /** Pitch glide in note numbers. It starts at note 0, so a first note with a glide slides up. */
    std::unique_ptr<ValueRamp> glideRamp;
    /** While set, every note starts at its own pitch, without a glide: a change of the whole sound
        brings no glide from the pitch that played before it. The instrument's kernel sets it for
        each block, while the new sound fades in.
    */
    bool jumpToNotes = false;

private:
    uint64_t glideLengthSamples() const noexcept;
    void renderChannelControls (int32_t fromChannel, uint64_t offset, uint64_t count) noexcept;
    void copyChannelControl (ChannelControlRamps::Kind kind, int32_t fromChannel, float* dst, uint64_t offset,
                             uint64_t count) noexcept;

    /** Per kind of channel control, the ramp buffer last copied whole into the voice's buffer (from
        sample 0) and its length; null once a copy from a later sample overwrote part of it.
    */
    struct WholeCopy
    {
        const float* source = nullptr;
        uint64_t length = 0;
    };
    std::array<WholeCopy, 3> wholeCopies {};

    std::vector<StepBuffer::Change> gateChanges;
    std::vector<StepBuffer::Change> velocityChanges;
};
