/*
 * Checks KeyboardView and KeyboardKey on their own, without a processor. The keyboard has one key
 * per MIDI note, laid out over its width like a piano. Each key is checked for its fill colour,
 * its painted shape and its mouse handling. Keys get a null delegate except where
 * RecordingKeyDelegate logs the notes a click presses and releases, which shows that only
 * mouseDown and mouseUp, not hover, reach the delegate.
 */
#include "ui/framework/KeyboardView.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Records each delegate call as "down N" or "up N" in the order it arrives, so a test can compare
// the whole sequence at once.
struct RecordingKeyDelegate : KeyboardKeyDelegate
{
    void keyPressed (int note) override { log.push_back ("down " + std::to_string (note)); }
    void keyReleased (int note) override { log.push_back ("up " + std::to_string (note)); }
    std::vector<std::string> log;
};
} // namespace

TEST (KeyboardView, HasAllMidiNotesWithSeventyFiveWhiteKeysAndBlackKeysOnTop)
{
    // A null delegate is enough here because no mouse events are sent.
    KeyboardView keyboard (nullptr);
    ASSERT_EQ (keyboard.keys.size(), 128u);
    // 128 notes hold 75 white keys: ten full octaves give 70, and notes 120 to 127 give five more.
    EXPECT_EQ (keyboard.whiteKeyCount, 75.0f);

    int whiteKeys = 0;

    for (size_t note = 0; note < keyboard.keys.size(); ++note)
    {
        EXPECT_EQ (keyboard.keys[note]->note, static_cast<int> (note));
        whiteKeys += keyboard.keys[note]->isBlack ? 0 : 1;
    }

    EXPECT_EQ (whiteKeys, 75);

    // Every black key is a later child than every white key, so it is drawn and hit on top.
    EXPECT_LT (keyboard.getIndexOfChildComponent (keyboard.keys[127].get()),
               keyboard.getIndexOfChildComponent (keyboard.keys[1].get()));
}

TEST (KeyboardView, LaysKeysOutLikeAPiano)
{
    struct Case
    {
        int note;
        juce::Rectangle<int> bounds;
    };

    // 750 x 100: white keys are 10 wide; a black key is as wide, centred on the next boundary.
    const std::vector<Case> cases {
        { 0, { 0, 0, 10, 100 } },    { 1, { 5, 0, 10, 65 } },      { 2, { 10, 0, 10, 100 } },
        { 4, { 20, 0, 10, 100 } },   { 5, { 30, 0, 10, 100 } },    { 6, { 35, 0, 10, 65 } },
        { 11, { 60, 0, 10, 100 } },  { 12, { 70, 0, 10, 100 } },   { 61, { 355, 0, 10, 65 } },
        { 126, { 735, 0, 10, 65 } }, { 127, { 740, 0, 10, 100 } },
    };

    // At 750 wide, each of the 75 white keys is 10 wide. Note 61 sits above white key 35 at x 350,
    // so it centres on 360 and starts at 355. Note 126 centres on 740, the left edge of note 127.
    KeyboardView keyboard (nullptr);
    keyboard.setSize (750, 100);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.note);
        EXPECT_EQ (keyboard.keys[static_cast<size_t> (c.note)]->getBounds(), c.bounds);
    }

    // A width that does not divide: positions truncate from the exact fraction, widths too.
    keyboard.setSize (1148, 69);
    // 1148 / 75 is about 15.31. Note 3 centres on 2 × 15.31 = 30.61, so it starts at 30.61 − 7.65
    // = 22.96, truncated to 22, and is 15 wide. Black heights of 44 of 69 and 65 of 100 both fit a
    // truncated 0.65 of the height.
    EXPECT_EQ (keyboard.keys[3]->getBounds(), juce::Rectangle<int> (22, 0, 15, 44));
    // Note 4 starts at that same 30.61, truncated to 30.
    EXPECT_EQ (keyboard.keys[4]->getBounds(), juce::Rectangle<int> (30, 0, 15, 69));
}

TEST (KeyboardKey, ColourFollowsKindHoverPressAndSecondSource)
{
    struct Case
    {
        const char* name;
        int note;
        bool hover, pressed, second, ownColour;
        juce::uint32 expected;
    };

    const std::vector<Case> cases {
        { "white", 60, false, false, false, false, 0xffeee2df },
        { "black", 61, false, false, false, false, 0xff000000 },
        { "white hovered darkens by 0.714", 60, true, false, false, false, 0xffaaa19f },
        { "black hovered brightens by 0.714", 61, true, false, false, false, 0xff484848 },
        { "pressed", 60, false, true, false, false, 0xff00b8f8 },
        { "pressed black hovered", 61, true, true, false, false, 0xff00b8f8 },
        { "second source wins", 60, true, true, true, false, 0xffffa600 },
        { "own colour", 60, false, false, false, true, 0xffff6759 },
        { "own colour hovered brightens by 0.833", 60, true, false, false, true, 0xffff8074 },
        { "own colour pressed darkens by 0.741", 60, false, true, false, true, 0xffbc4c41 },
        { "own colour second source", 61, false, true, true, true, 0xffffa600 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The flags are set directly rather than through mouse events, so each combination is
        // checked in isolation; the cases show pressedBySecondSource wins over both pressed and
        // useOwnColour.
        KeyboardKey key (c.note, nullptr);
        key.hover = c.hover;
        key.pressed = c.pressed;
        key.pressedBySecondSource = c.second;
        key.useOwnColour = c.ownColour;
        EXPECT_EQ (key.getFillColour().getARGB(), c.expected);
    }
}

TEST (KeyboardKey, PaintsARoundedKeyInsetAtTheSidesAndBottom)
{
    KeyboardKey key (64, nullptr);
    key.pressed = true;
    key.setSize (20, 100);

    // The key is (1, 0, 18, 99) with corners of 2.
    const auto image = uitest::render (key);
    uitest::writePngIfAsked (image, "KeyboardKey-pressed");

    // Pressed, so the fill is the lit colour. Columns 0 and 19 and row 99 lie outside the inset
    // key, and (1, 98) falls in the rounded bottom-left corner.
    EXPECT_TRUE (uitest::pixelIs (image, 10, 50, juce::Colour (0xff00b8f8)));
    EXPECT_TRUE (uitest::pixelIs (image, 1, 50, juce::Colour (0xff00b8f8)));
    EXPECT_TRUE (uitest::pixelIs (image, 0, 50, juce::Colours::transparentBlack));
    EXPECT_TRUE (uitest::pixelIs (image, 19, 50, juce::Colours::transparentBlack));
    EXPECT_TRUE (uitest::pixelIs (image, 10, 99, juce::Colours::transparentBlack));
    EXPECT_LT (image.getPixelAt (1, 98).getAlpha(), 255) << "rounded corner";
}

TEST (KeyboardKey, ClickTellsTheDelegateAndHoldsTheKeyUntilReleased)
{
    RecordingKeyDelegate delegate;
    KeyboardKey key (60, &delegate);
    key.setSize (10, 100);

    key.mouseDown (uitest::makePress (key, { 5.0f, 50.0f }, false));
    EXPECT_TRUE (key.pressed);
    // The release arrives at x 500, far outside the 10-wide key, and still clears pressed.
    key.mouseUp (uitest::makePress (key, { 500.0f, 50.0f }, false));
    EXPECT_FALSE (key.pressed) << "released wherever the mouse lets go";

    // Entering and leaving change only the hover flag; the log below shows neither reaches the
    // delegate.
    key.mouseEnter (uitest::makePress (key, { 5.0f, 50.0f }, false));
    EXPECT_TRUE (key.hover);
    key.mouseExit (uitest::makePress (key, { 50.0f, 50.0f }, false));
    EXPECT_FALSE (key.hover);

    EXPECT_EQ (delegate.log, (std::vector<std::string> { "down 60", "up 60" }));
}
