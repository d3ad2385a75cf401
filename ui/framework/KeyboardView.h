#pragma once

#include "ui/framework/KeyboardKey.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** The 128 keys of the on-screen keyboard, laid out as a piano: white keys side by side, each black
    key as wide as a white one and centred on the boundary before the next white key, on top.
*/
class KeyboardView : public juce::Component
{
public:
    explicit KeyboardView (KeyboardKeyDelegate* keyDelegate);
    ~KeyboardView() override;

    /** The bounds of a key for a keyboard of the given size; `note` is 0..127. */
    static juce::Rectangle<int> getKeyBounds (int note, int width, int height);

    void resized() override;

    /** Index = note. */
    std::vector<std::unique_ptr<KeyboardKey>> keys;
    float numKeys = 128.0f;
    float whiteKeyCount = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardView)
};
