#pragma once

#include "engine/DSPKernel.h"
#include "engine/MidiMessageFifo.h"
#include "engine/NotesState.h"

#include <array>
#include <cstddef>
#include <cstdint>

/** The kernel layer that turns MIDI into engine state: the held notes with the sustain pedal, the
    channel-1 pitch bend and mod wheel, controllers 113 and 114, and the per-channel (MPE) pitch
    bend, pressure, slide (CC74) and timbre (CC75). After storing a value it calls the matching
    hook, which the instrument fills.

    Threads: host MIDI arrives through `handleMidiMessage` on the audio thread, between blocks. The
    on-screen keyboard and wheels (message thread) call `postMidiMessage` instead; their messages
    queue in a lock-free FIFO and are handled at the start of the next block, so the held notes,
    the controller fields and every hook belong to the audio thread alone.

    Each message is one complete message of `numBytes` bytes starting with its status byte.
    Truncated messages, messages without a status byte (running status), system messages and
    data bytes above 127 are ignored; nothing is read beyond `numBytes`.
*/
class MidiKernel : public DSPKernel
{
public:
    static constexpr int numMidiChannels = 16;
    /** Range of the per-channel pitch bend of channels 2-16, in semitones either way. */
    static constexpr float channelBendRangeSemitones = 48.0f;

    MidiKernel();
    ~MidiKernel() override;

    void handleMidiMessage (const uint8_t* bytes, std::size_t numBytes, int64_t timestamp) override;
    void prepare() override;
    void allNotesOff() override;
    void process (uint32_t numSamples, uint64_t startSample, int32_t continuation) override;

    /** Queues a message from the one non-audio thread that plays the instrument (the on-screen
        keyboard and wheels). Returns false, dropping the message, when it is longer than a short
        message or the queue is full.
    */
    bool postMidiMessage (const uint8_t* bytes, std::size_t numBytes, int64_t timestamp) noexcept;

    // Hooks, each called after the corresponding state has been stored; empty here.

    /** After a note-on has been added to the held notes. */
    virtual void noteOnReceived (int64_t timestamp);

    /** After a note-off (or a note-on with velocity 0) has been applied. */
    virtual void noteOffReceived (int64_t timestamp);

    /** After the channel's release velocity has been stored. */
    virtual void releaseVelocityReceived();

    /** After the channel-1 pitch bend has been stored. */
    virtual void pitchBendChanged();

    /** After a per-channel pitch bend (channels 2-16), and at a block whose held notes changed. */
    virtual void channelPitchBendChanged();

    /** After a per-channel slide (CC74), at every note-on, and at a block whose held notes changed. */
    virtual void slideChanged();

    /** After a channel pressure, and at a block whose held notes changed. */
    virtual void pressureChanged();

    /** After a per-channel CC75, and at every note-on. */
    virtual void timbreChanged();

    /** After CC1. */
    virtual void modWheelChanged();

    /** After CC113. */
    virtual void controller113Changed();

    /** After CC114. */
    virtual void controller114Changed();

    /** At the start of a block whose held notes changed. */
    virtual void notesChanged();

    /** When false, MIDI input, preparation, all-notes-off and the block-start note update do nothing. */
    virtual bool isMidiEnabled();

    NotesState notesState;
    /** Channel 1, -1 ... +1. */
    float pitchBend = 0.0f;
    /** CC1 / 127. */
    float modWheel = 0.0f;
    /** CC113 and CC114, -1 ... +1. */
    float controller113 = 0.0f;
    float controller114 = 0.0f;
    /** The held notes changed since the last block start. */
    bool notesDirty = false;
    /** Per channel: note-off velocity / 127, 0 after a note-on. */
    std::array<float, numMidiChannels> releaseVelocity {};
    /** Per channel (2-16): pitch bend in semitones. */
    std::array<float, numMidiChannels> channelPitchBend {};
    /** Per channel: (pressure / 127)². */
    std::array<float, numMidiChannels> channelPressure {};
    /** Per channel: CC74 / 127. */
    std::array<float, numMidiChannels> slide {};
    /** Per channel: CC75, -1 ... +1. */
    std::array<float, numMidiChannels> timbre {};

protected:
    /** The block-start MIDI work: handles the queued keyboard messages and, when the held notes
        changed, calls `notesChanged`, `channelPitchBendChanged`, `pressureChanged` and
        `slideChanged`. Only at the start of a block (continuation ≤ 0). Audio thread.
    */
    void beginMidiBlock (int32_t continuation);

private:
    void handleNoteOff (uint8_t channel, uint8_t note, uint8_t velocity, int64_t timestamp);
    void handleNoteOn (uint8_t channel, uint8_t note, uint8_t velocity, int64_t timestamp);
    void handleController (uint8_t channel, uint8_t controller, uint8_t value);
    void handlePitchBend (uint8_t channel, uint8_t lsb, uint8_t msb);
    void dropHeldNotes();

    MidiMessageFifo keyboardMessages;
};
