/*
 * Checks PerformanceView's layout of two wheels beside a keyboard, and how it takes host notes and
 * wheel moves. noteOn and noteOff set a key's pressed flags at once and mark the key changed.
 * Wheel moves are held until takeHostChanges, which applies them and clears the changed flags, as
 * a timer tick would. A render then checks the colours of held and unheld keys.
 */
#include "ui/framework/PerformanceView.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

TEST (PerformanceView, PlacesTheWheelsAtTheLeftAndTheKeyboardBesideThem)
{
    struct Case
    {
        int width, height, wheelWidth;
        juce::Rectangle<int> pitch, modulation, keyboard;
    };

    // margin 2; wheels 2% of the width; the keyboard takes the rest.
    const std::vector<Case> cases {
        { 1200, 75, 24, { 2, 4, 20, 69 }, { 26, 4, 20, 69 }, { 50, 4, 1148, 69 } },
        { 600, 37, 12, { 2, 4, 8, 31 }, { 14, 4, 8, 31 }, { 26, 4, 572, 31 } },
    };

    // Built with two null arguments, the view still creates its wheels and keyboard, and
    // wheelWidth is 24 before any layout.
    PerformanceView strip (nullptr, nullptr);
    EXPECT_EQ (strip.wheelWidth, 24) << "before the first layout";

    // At 1200 × 75 the wheels take 2 % of 1200 = 24 each. The wheel bodies are 20 wide at x 2 and
    // x 26, and the keyboard runs from x 50 to x 1198.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        strip.setSize (c.width, c.height);
        EXPECT_EQ (strip.wheelWidth, c.wheelWidth);
        EXPECT_EQ (strip.pitchWheel->getBounds(), c.pitch);
        EXPECT_EQ (strip.modWheel->getBounds(), c.modulation);
        EXPECT_EQ (strip.keyboard->getBounds(), c.keyboard);
    }

    EXPECT_EQ (strip.pitchWheel->wheelIndex, 0);
    EXPECT_EQ (strip.modWheel->wheelIndex, 1);
}

TEST (PerformanceView, HostNotesHoldKeysUntilTheTimerRepaintsThem)
{
    PerformanceView strip (nullptr, nullptr);
    auto& keys = strip.keyboard->keys;

    // The second argument picks the source: false sets pressed, true sets pressedBySecondSource.
    strip.noteOn (64, false);
    strip.noteOn (65, true);
    EXPECT_TRUE (keys[64]->pressed);
    EXPECT_FALSE (keys[64]->pressedBySecondSource);
    EXPECT_TRUE (keys[65]->pressedBySecondSource);
    EXPECT_TRUE (keys[64]->changed);

    strip.takeHostChanges();
    EXPECT_FALSE (keys[64]->changed);
    EXPECT_FALSE (keys[65]->changed);

    // A note-off releases a key whoever held it: mouse and host share the flag.
    keys[60]->pressed = true;
    strip.noteOff (60, false);
    EXPECT_FALSE (keys[60]->pressed);
    EXPECT_TRUE (keys[60]->changed);

    strip.noteOff (65, true);
    EXPECT_FALSE (keys[65]->pressedBySecondSource);

    // Notes outside the keyboard change nothing.
    strip.takeHostChanges();
    strip.noteOn (128, false);
    strip.noteOn (-1, false);
    strip.noteOff (200, false);

    // Every key is checked, so an out-of-range note that marked any key changed would fail here.
    for (auto& key : keys)
        EXPECT_FALSE (key->changed) << key->note;
}

TEST (PerformanceView, HostWheelsMoveAtTheNextTick)
{
    PerformanceView strip (nullptr, nullptr);

    // Wheel moves are stored but not applied: the mod wheel's slider still reads 0 until
    // takeHostChanges.
    strip.pitchWheelMoved (8192.0f / 16383.0f);
    strip.modWheelMoved (1.0f);
    EXPECT_EQ (strip.modWheel->slider.getValue(), 0.0);

    strip.takeHostChanges();
    EXPECT_FLOAT_EQ (static_cast<float> (strip.pitchWheel->slider.getValue()), 8192.0f / 16383.0f);
    EXPECT_EQ (strip.modWheel->slider.getValue(), 1.0);
}

TEST (PerformanceView, DrawsHeldKeysInTheAccentAndSecondSourceKeysInOrange)
{
    PerformanceView strip (nullptr, nullptr);
    strip.setSize (1200, 75);
    strip.noteOn (60, false);
    strip.noteOn (61, false);
    strip.noteOn (64, true);
    strip.modWheelMoved (0.75f);
    strip.takeHostChanges();

    const auto image = uitest::render (strip);
    uitest::writePngIfAsked (image, "PerformanceView-held-keys");

    // Moves a key's bounds into strip coordinates by adding the keyboard's position, then picks
    // the point at yFraction of the key's height.
    const auto centreOf = [&strip] (int note, float yFraction)
    {
        const auto bounds =
            strip.keyboard->keys[static_cast<size_t> (note)]->getBounds() + strip.keyboard->getPosition();
        return juce::Point<int> (bounds.getCentreX(),
                                 bounds.getY() + static_cast<int> (yFraction * bounds.getHeight()));
    };

    struct Probe
    {
        int note;
        float yFraction;
        juce::uint32 colour;
    };

    // White keys are probed below the black keys.
    for (const auto& p :
         { Probe { 60, 0.9f, 0xff00b8f8 }, Probe { 61, 0.5f, 0xff00b8f8 }, Probe { 64, 0.9f, 0xffffa600 },
           Probe { 62, 0.9f, 0xffeee2df }, Probe { 63, 0.5f, 0xff000000 } })
    {
        // Notes 60 and 61 are held from the first source and must show the accent, and 64 is held
        // from the second source. Notes 62 and 63 are not held and show the plain white-key and
        // black-key colours.
        SCOPED_TRACE (p.note);
        const auto at = centreOf (p.note, p.yFraction);
        EXPECT_TRUE (uitest::pixelIs (image, at.x, at.y, juce::Colour (p.colour)));
    }
}
