#pragma once

#include "plugin/MidiProcessorDelegate.h"
#include "plugin/PluginProcessor.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

class MidiKernel;

/** The processor of an instrument: it renders the kernel's output into the main output bus and
    mirrors the notes, the channel-1 pitch bend and the channel-1 mod wheel that the host plays to
    the editor's on-screen keyboard while one is attached.

    Threads: the keyboard is called only while the processor holds its callback lock. The audio
    thread merely tries the lock (a host's wrapper already holds it around the block, and the lock
    is recursive); when the editor is attaching or detaching its keyboard at that moment, the
    block's MIDI is not mirrored. The keyboard's own MIDI goes the other way through the kernel's
    lock-free queue (`postKeyboardMidi`).
*/
class InstrumentProcessor : public PluginProcessor
{
public:
    InstrumentProcessor (const BusesProperties& buses, std::unique_ptr<DSPKernel> dspKernel,
                         std::unique_ptr<PresetManager> manager, std::string product);
    ~InstrumentProcessor() override;

    bool supportsMPE() const override;
    bool hasKeyboard() const override;
    void handleMidi (const MidiSubBlock& subBlock) override;
    void renderBlock (juce::AudioBuffer<float>& buffer, int numSamples, int startSample) override;

    /** Releases every note in the kernel and every key of an attached keyboard. */
    void allNotesOff() override;

    /** CC 113 and 115 (which 0 and 1), scaled to -1..1; empty here. */
    virtual void auxControllerX (float value, int which);

    /** CC 114 and 116 (which 0 and 1), scaled to -1..1; empty here. */
    virtual void auxControllerY (float value, int which);

    /** Attaches or (with null) detaches the keyboard that mirrors host MIDI. Message thread. The
        change is made under the callback lock, so once it returns no block still uses the previous
        keyboard, and the caller may destroy it.
    */
    void setMidiDelegate (MidiProcessorDelegate* delegate);

    MidiProcessorDelegate* getMidiDelegate() const noexcept;

    /** Queues a short MIDI message from the on-screen keyboard or wheels for the kernel, which
        takes it up at the start of its next block. Message thread only (the queue has one
        producer); never blocks. False when the message was dropped (queue full, message too long,
        or a kernel without MIDI).
    */
    bool postKeyboardMidi (const uint8_t* bytes, std::size_t numBytes, int64_t timestamp) noexcept;

    /** The write pointers handed to the kernel; only mono and stereo layouts are accepted. */
    std::array<float*, 2> channelPointers {};

private:
    /** Calls `call` with the attached keyboard while holding the callback lock; does nothing when
        no keyboard is attached or the lock is taken elsewhere.
    */
    template <typename Call>
    void withKeyboard (Call&& call);

    void mirrorToKeyboard (MidiProcessorDelegate& keyboard, const uint8_t* bytes);

    std::atomic<MidiProcessorDelegate*> midiDelegate { nullptr };
    MidiKernel* const midiKernel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstrumentProcessor)
};
