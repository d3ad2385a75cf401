/*
 * Mirrors the host's MIDI to an attached on-screen keyboard and renders the kernel's output into
 * at most two output channels. The base handles each block's MIDI before anything is mirrored. The
 * keyboard pointer is atomic and is changed only under the callback lock. The audio thread only
 * tries that lock, so it skips mirroring rather than waiting. CC 113 to 116 go to the virtual
 * aux-controller hooks rather than the keyboard.
 */
#include "plugin/InstrumentProcessor.h"

#include "engine/MidiKernel.h"

#include <algorithm>

InstrumentProcessor::InstrumentProcessor (const BusesProperties& buses, std::unique_ptr<DSPKernel> dspKernel,
                                          std::unique_ptr<PresetManager> manager, std::string product)
    : PluginProcessor (buses, std::move (dspKernel), std::move (manager), std::move (product))
    , midiKernel (dynamic_cast<MidiKernel*> (kernel.get()))
{
}

InstrumentProcessor::~InstrumentProcessor() = default;

bool InstrumentProcessor::supportsMPE() const { return true; }

bool InstrumentProcessor::hasKeyboard() const { return true; }

void InstrumentProcessor::handleMidi (const MidiSubBlock& subBlock)
{
    PluginProcessor::handleMidi (subBlock);

    withKeyboard (
        [this, &subBlock] (MidiProcessorDelegate& keyboard)
        {
            for (auto it = subBlock.firstMessage; it != subBlock.endMessage; ++it)
            {
                const auto event = *it;

                // Shorter messages are read with zeros for their missing data bytes.
                std::array<uint8_t, 3> bytes {};
                // Longer messages, such as SysEx, are cut to their first three bytes, which is all
                // `mirrorToKeyboard` reads.
                std::copy_n (event.data, std::min (event.numBytes, 3), bytes.begin());
                mirrorToKeyboard (keyboard, bytes.data());
            }
        });
}

template <typename Call>
void InstrumentProcessor::withKeyboard (Call&& call)
{
    // This relaxed check only avoids touching the lock when nothing is attached. The pointer is
    // read again under the lock, because it may change in between.
    if (midiDelegate.load (std::memory_order_relaxed) == nullptr)
        return;

    // Never waits: a host's wrapper already holds this (recursive) lock around the block, and
    // otherwise only the editor holds it, briefly, while it attaches or detaches its keyboard.
    const juce::ScopedTryLock lock (getCallbackLock());

    if (! lock.isLocked())
        return;

    if (auto* keyboard = midiDelegate.load (std::memory_order_acquire))
        call (*keyboard);
}

void InstrumentProcessor::mirrorToKeyboard (MidiProcessorDelegate& keyboard, const uint8_t* bytes)
{
    const auto status = bytes[0];
    const auto type = status & 0xf0;
    const auto d1 = bytes[1];
    const auto d2 = bytes[2];

    // A note-on with velocity 0 counts as a note-off, on any channel. Pitch bend and the mod wheel
    // compare the whole status byte, so only channel 1 reaches them. Pitch bend d1=0, d2=64 gives
    // 8192/16383, about 0.50003.
    if (type == 0x90 && d2 != 0)
        keyboard.noteOn (d1, false);
    else if (type == 0x80 || type == 0x90)
        keyboard.noteOff (d1, false);
    else if (status == 0xe0)
        keyboard.pitchWheelMoved (static_cast<float> (d2 * 128 + d1) / 16383.0f);
    else if (status == 0xb0 && d1 == 1)
        keyboard.modWheelMoved (static_cast<float> (d2) / 127.0f);

    // This check is separate from the chain above and uses the type nibble, so CC 113 to 116 act
    // on any channel. d2=0 gives -1, d2=127 gives 1. CC 113 and 114 map to which 0, CC 115 and 116
    // to which 1. Odd numbers go to X and even numbers to Y.
    if (type == 0xb0 && d1 >= 113 && d1 <= 116)
    {
        const auto value = static_cast<float> (d2) / 127.0f * 2.0f - 1.0f;
        const auto which = d1 >= 115 ? 1 : 0;

        if (d1 % 2 == 1)
            auxControllerX (value, which);
        else
            auxControllerY (value, which);
    }
}

void InstrumentProcessor::renderBlock (juce::AudioBuffer<float>& buffer, int numSamples, int startSample)
{
    const auto numChannels =
        std::min ({ getTotalNumOutputChannels(), buffer.getNumChannels(), static_cast<int> (channelPointers.size()) });

    // Never more channels than the buffer really has, whatever the host prepared.
    if (numChannels <= 0)
        return;

    for (int i = 0; i < numChannels; ++i)
        channelPointers[static_cast<size_t> (i)] = buffer.getWritePointer (i);

    // Entries past `numChannels` keep older pointers; `outputChannelCount` keeps the kernel from
    // using them.
    kernel->outputChannelCount = numChannels;
    kernel->outputChannels = channelPointers.data();
    kernel->process (static_cast<uint32_t> (numSamples), static_cast<uint64_t> (startSample), 0);
}

void InstrumentProcessor::allNotesOff()
{
    PluginProcessor::allNotesOff();

    withKeyboard (
        [] (MidiProcessorDelegate& keyboard)
        {
            // Every key is released whether or not it is down, since the keyboard's state is not
            // consulted.
            for (int key = 0; key < 128; ++key)
                keyboard.noteOff (key, false);
        });
}

// Both hooks are deliberately empty; a subclass overrides them to use the aux controllers.
void InstrumentProcessor::auxControllerX (float, int) {}

void InstrumentProcessor::auxControllerY (float, int) {}

void InstrumentProcessor::setMidiDelegate (MidiProcessorDelegate* delegate)
{
    // This lock blocks, unlike the one in `withKeyboard`, so a block running under the lock always
    // finishes before the pointer changes.
    const juce::ScopedLock lock (getCallbackLock());
    midiDelegate.store (delegate, std::memory_order_release);
}

MidiProcessorDelegate* InstrumentProcessor::getMidiDelegate() const noexcept
{
    return midiDelegate.load (std::memory_order_acquire);
}

bool InstrumentProcessor::postKeyboardMidi (const uint8_t* bytes, std::size_t numBytes, int64_t timestamp) noexcept
{
    // Returns false without queueing when the kernel has no MIDI.
    return midiKernel != nullptr && midiKernel->postMidiMessage (bytes, numBytes, timestamp);
}
