#pragma once

#include "ui/framework/KeyboardKeyDelegate.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

/** One key of the on-screen keyboard. A click holds it until the mouse is released, wherever that
    happens; the host's MIDI holds and releases it through the keyboard strip.

    Threads: `pressed`, `pressedBySecondSource` and `changed` are also written by the host-MIDI
    mirror (the processor's audio thread), so they are atomics; the editor's timer repaints a key
    whose `changed` is set. Everything else is message-thread only.
*/
class KeyboardKey : public juce::Component
{
public:
    KeyboardKey (int noteNumber, KeyboardKeyDelegate* keyDelegate);
    ~KeyboardKey() override;

    /** Whether a note of this number sits on a black key. */
    static bool isBlackNote (int noteNumber) noexcept;

    /** The colour the key is drawn in now. */
    juce::Colour getFillColour() const;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    KeyboardKeyDelegate* delegate = nullptr;
    const int note;
    const bool isBlack;
    bool hover = false;
    std::atomic<bool> pressed { false };
    std::atomic<bool> pressedBySecondSource { false };
    bool useOwnColour = false;
    juce::Colour ownColour { 0xffff6759 };
    std::atomic<bool> changed { false };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardKey)
};
