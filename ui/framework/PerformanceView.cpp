/*
 * Carries the host's notes and wheel moves from the audio thread to the message thread. noteOn and
 * noteOff set a key's pressed flag and its changed flag, and the wheel calls store a pending
 * position. takeHostChanges, run on the editor's timer, repaints each changed key and hands each
 * wheel its pending value. The keyboard and both wheels are owned here and laid out side by side.
 */
#include "ui/framework/PerformanceView.h"

PerformanceView::PerformanceView (KeyboardKeyDelegate* keyDelegate, WheelViewDelegate* wheelDelegate)
    : keyboard (std::make_unique<KeyboardView> (keyDelegate))
    , pitchWheel (std::make_unique<WheelView> (0, wheelDelegate))
    , modWheel (std::make_unique<WheelView> (1, wheelDelegate))
{
    addAndMakeVisible (*keyboard);
    addAndMakeVisible (*pitchWheel);
    addAndMakeVisible (*modWheel);
}

PerformanceView::~PerformanceView() = default;

void PerformanceView::takeHostChanges()
{
    // exchange clears each flag as it reads it, so a key changed twice between ticks repaints
    // once; the acquire pairs with the release in setKeyHeld.
    for (auto& key : keyboard->keys)
        if (key->changed.exchange (false, std::memory_order_acquire))
            key->repaint();

    pitchWheel->takePendingValue();
    modWheel->takePendingValue();
}

KeyboardKey* PerformanceView::findKey (int note) const noexcept
{
    // Notes below 0 or at or beyond the keyboard's key count are dropped, so host MIDI never
    // indexes past keys.
    if (note < 0 || static_cast<float> (note) >= keyboard->numKeys)
        return nullptr;

    return keyboard->keys[static_cast<size_t> (note)].get();
}

void PerformanceView::setKeyHeld (int note, bool fromSecondSource, bool held) noexcept
{
    if (auto* key = findKey (note))
    {
        (fromSecondSource ? key->pressedBySecondSource : key->pressed).store (held, std::memory_order_relaxed);
        // changed is stored after the pressed flag, with release ordering, so the timer's acquire
        // also sees the new pressed state.
        key->changed.store (true, std::memory_order_release);
    }
}

void PerformanceView::noteOn (int note, bool fromSecondSource) { setKeyHeld (note, fromSecondSource, true); }

void PerformanceView::noteOff (int note, bool fromSecondSource) { setKeyHeld (note, fromSecondSource, false); }

void PerformanceView::pitchWheelMoved (float position) { pitchWheel->setPendingValue (position); }

void PerformanceView::modWheelMoved (float position) { modWheel->setPendingValue (position); }

void PerformanceView::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto m = margin;

    // Each wheel slot is 2 % of the width; e.g. width 1200 gives 24, wheels 20 wide after margins
    // of 2, and a keyboard at x 50 that is 1148 wide.
    wheelWidth = static_cast<int> (0.02f * static_cast<float> (w));
    pitchWheel->setBounds (m, 2 * m, wheelWidth - 2 * m, h - 3 * m);
    modWheel->setBounds (m + wheelWidth, 2 * m, wheelWidth - 2 * m, h - 3 * m);
    keyboard->setBounds (m + 2 * wheelWidth, 2 * m, w - 2 * (m + wheelWidth), h - 3 * m);
}
