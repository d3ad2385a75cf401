#include "engine/MidiKernel.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint8_t maxDataByte = 0x7F;

/** 0 -> -1, 64 -> 0, 127 -> +1, with a steeper lower half so that both ends are reached. */
float bipolar (uint8_t v)
{
    const double centred = static_cast<double> (v) - 64.0;
    return static_cast<float> (v < 64 ? centred / 64.0 : centred / 63.0);
}

float unipolar (uint8_t v) { return static_cast<float> (static_cast<double> (v) / 127.0); }

/** Bytes a channel message of this status needs, including the status byte; 0 for the kinds that
    are not handled (polyphonic aftertouch, program change, system messages).
*/
std::size_t handledMessageLength (uint8_t status)
{
    switch (status & 0xF0)
    {
        case 0x80:
        case 0x90:
        case 0xB0:
        case 0xE0:
            return 3;
        case 0xD0:
            return 2;
        default:
            return 0;
    }
}
} // namespace

MidiKernel::MidiKernel() = default;

MidiKernel::~MidiKernel() = default;

bool MidiKernel::postMidiMessage (const uint8_t* bytes, std::size_t numBytes, int64_t timestamp) noexcept
{
    return keyboardMessages.push (bytes, numBytes, timestamp);
}

void MidiKernel::handleMidiMessage (const uint8_t* bytes, std::size_t numBytes, int64_t timestamp)
{
    if (! isMidiEnabled() || bytes == nullptr || numBytes == 0)
        return;

    const auto status = bytes[0];
    const auto length = handledMessageLength (status);

    // A first byte below 0x80 is a data byte of running status: without its status byte the
    // message cannot be read, so it is dropped like a truncated one.
    if (status <= maxDataByte || length == 0 || numBytes < length)
        return;

    const auto channel = static_cast<uint8_t> (status & 0x0F);
    const auto data1 = bytes[1];
    const auto data2 = length > 2 ? bytes[2] : uint8_t { 0 };

    switch (status & 0xF0)
    {
        case 0x80:
            handleNoteOff (channel, data1, data2, timestamp);
            return;
        case 0x90:
            handleNoteOn (channel, data1, data2, timestamp);
            return;
        default:
            break;
    }

    // For every other kind a byte above 127 is a status byte: the message is broken, not a value.
    if (data1 > maxDataByte || data2 > maxDataByte)
        return;

    switch (status & 0xF0)
    {
        case 0xB0:
            handleController (channel, data1, data2);
            break;
        case 0xD0:
        {
            const auto p = unipolar (data1);
            channelPressure[channel] = p * p;
            pressureChanged();
            break;
        }
        case 0xE0:
            handlePitchBend (channel, data1, data2);
            break;
        default:
            break;
    }
}

void MidiKernel::handleNoteOff (uint8_t channel, uint8_t note, uint8_t velocity, int64_t timestamp)
{
    if (note > maxDataByte || velocity > maxDataByte)
        return;

    notesState.noteOff (note, false);
    noteOffReceived (timestamp);
    notesDirty = true;
    releaseVelocity[channel] = unipolar (velocity);
    releaseVelocityReceived();
}

void MidiKernel::handleNoteOn (uint8_t channel, uint8_t note, uint8_t velocity, int64_t timestamp)
{
    // A new note starts with a neutral timbre and no release velocity, even when its data bytes
    // turn out to be unusable.
    timbre[channel] = 0.0f;
    timbreChanged();
    releaseVelocity[channel] = 0.0f;
    releaseVelocityReceived();
    slideChanged();

    if (note > maxDataByte || velocity > maxDataByte)
        return;

    if (velocity > 0)
    {
        notesState.noteOn (note, velocity, channel, 0);
        noteOnReceived (timestamp);
    }
    else
    {
        notesState.noteOff (note, false);
        noteOffReceived (timestamp);
    }

    notesDirty = true;
}

void MidiKernel::handleController (uint8_t channel, uint8_t controller, uint8_t value)
{
    switch (controller)
    {
        case 1:
            modWheel = unipolar (value);
            modWheelChanged();
            break;
        case 64:
            notesState.setSustain (unipolar (value) > 0.5f);
            notesDirty = true;
            break;
        case 74:
            slide[channel] = std::clamp (unipolar (value), 0.0f, 1.0f);
            slideChanged();
            break;
        case 75:
        {
            const auto hasNoteOnChannel =
                std::any_of (notesState.records.begin(), notesState.records.end(),
                             [channel] (const NoteRecord& r) { return r.channel == channel; });
            if (hasNoteOnChannel)
            {
                timbre[channel] = bipolar (value);
                timbreChanged();
            }
            break;
        }
        case 120: // all sound off: no pedal holds the notes
        case 123: // all notes off: as a note-off for every key, so a held pedal keeps them
            notesState.releaseAll (controller == 120);
            notesDirty = true;
            break;
        case 113:
            controller113 = bipolar (value);
            controller113Changed();
            break;
        case 114:
            controller114 = bipolar (value);
            controller114Changed();
            break;
        default:
            break;
    }
}

void MidiKernel::handlePitchBend (uint8_t channel, uint8_t lsb, uint8_t msb)
{
    if (channel == 0)
    {
        // Channel 1 follows the most significant byte alone.
        pitchBend = bipolar (msb);
        pitchBendChanged();
        return;
    }

    const auto position = static_cast<double> (msb * 128 + lsb) * std::ldexp (1.0, -14);
    channelPitchBend[channel] = static_cast<float> ((position - 0.5) * 2.0 * channelBendRangeSemitones);
    channelPitchBendChanged();
}

void MidiKernel::dropHeldNotes()
{
    notesState.records.clear();
    notesState.heldKeys.clear();
    notesState.changed = true;
    notesState.sustain = false;
    notesDirty = true;
}

void MidiKernel::prepare()
{
    if (isMidiEnabled())
        dropHeldNotes();
}

void MidiKernel::allNotesOff()
{
    if (! isMidiEnabled())
        return;

    dropHeldNotes();
    resetSound();
}

void MidiKernel::process (uint32_t numSamples, uint64_t startSample, int32_t continuation)
{
    DSPKernel::process (numSamples, startSample, continuation);

    if (outputChannels != nullptr)
    {
        for (int32_t c = 0; c < outputChannelCount; ++c)
            if (auto* channelData = outputChannels[c])
                std::fill_n (channelData + startSample, numSamples, 0.0f);
    }

    beginMidiBlock (continuation);
}

void MidiKernel::beginMidiBlock (int32_t continuation)
{
    if (continuation > 0)
        return;

    MidiMessageFifo::Message message;
    while (keyboardMessages.pop (message))
        handleMidiMessage (message.bytes.data(), message.numBytes, message.timestamp);

    if (! isMidiEnabled() || ! notesDirty)
        return;

    notesChanged();
    channelPitchBendChanged();
    pressureChanged();
    slideChanged();
    notesDirty = false;
}

void MidiKernel::noteOnReceived (int64_t) {}
void MidiKernel::noteOffReceived (int64_t) {}
void MidiKernel::releaseVelocityReceived() {}
void MidiKernel::pitchBendChanged() {}
void MidiKernel::channelPitchBendChanged() {}
void MidiKernel::slideChanged() {}
void MidiKernel::pressureChanged() {}
void MidiKernel::timbreChanged() {}
void MidiKernel::modWheelChanged() {}
void MidiKernel::controller113Changed() {}
void MidiKernel::controller114Changed() {}
void MidiKernel::notesChanged() {}
bool MidiKernel::isMidiEnabled() { return true; }
