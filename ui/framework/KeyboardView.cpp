/*
 * Builds the 128 keys, indexed by note, and places each one from getKeyBounds on every resize.
 */
#include "ui/framework/KeyboardView.h"

namespace
{
constexpr int keyCount = 128;

int countWhiteKeys()
{
    int count = 0;

    for (int note = 0; note < keyCount; ++note)
        if (! KeyboardKey::isBlackNote (note))
            ++count;

    return count;
}
} // namespace

KeyboardView::KeyboardView (KeyboardKeyDelegate* keyDelegate)
{
    keys.reserve (keyCount);

    for (int note = 0; note < keyCount; ++note)
        keys.push_back (std::make_unique<KeyboardKey> (note, keyDelegate));

    whiteKeyCount = static_cast<float> (countWhiteKeys());

    // White keys first, so that the black keys lie on top of them.
    for (auto& key : keys)
        if (! key->isBlack)
            addAndMakeVisible (*key);

    for (auto& key : keys)
        if (key->isBlack)
            addAndMakeVisible (*key);
}

KeyboardView::~KeyboardView() = default;

juce::Rectangle<int> KeyboardView::getKeyBounds (int note, int width, int height)
{
    // The 128 notes hold 75 white keys; the count is taken once.
    static const auto whiteKeys = static_cast<float> (countWhiteKeys());
    const auto w = static_cast<float> (width);
    const auto keyWidth = static_cast<int> ((1.0f / whiteKeys) * w);

    int whiteKeysBefore = 0;

    for (int n = 0; n < note; ++n)
        if (! KeyboardKey::isBlackNote (n))
            ++whiteKeysBefore;

    const auto a = static_cast<float> (whiteKeysBefore);

    // A black key starts half a white key before its slot: at width 750, note 61 has 36 white keys
    // before it, so x = 35.5 / 75 × 750 = 355 and width 10. It is centred on the 360 boundary
    // between notes 60 and 62, and 65% of the height.
    if (KeyboardKey::isBlackNote (note))
        return { static_cast<int> ((a - 0.5f) / whiteKeys * w), 0, keyWidth,
                 static_cast<int> (0.65f * static_cast<float> (height)) };

    return { static_cast<int> (a / whiteKeys * w), 0, keyWidth, height };
}

void KeyboardView::resized()
{
    for (auto& key : keys)
        key->setBounds (getKeyBounds (key->note, getWidth(), getHeight()));
}
