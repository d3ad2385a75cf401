/*
 * Checks LEDContainer and its LEDView. The fixture points the view's source at a local atomic that
 * holds the engine's display value, and each tick refreshes from it as the editor's timer would.
 * In pulse mode the first tick takes the value out of the atomic and later ticks fade it; in plain
 * mode the view follows the value and leaves it unchanged. Rendering tests check the size of the
 * lamp and the alpha of an unlit one.
 */
#include "ui/widgets/LEDContainer.h"
#include "support/TestProcessor.h"
#include "support/UiTestSupport.h"

#include "engine/ParameterUI.h"

#include <array>

namespace
{
using uitest::TestParameterList;

struct LEDFixture : testing::Test
{
    LEDFixture()
    {
        led.attach (processor.state);
        led.view->source = &display;
        led.setBounds (0, 0, 40, 60);
    }

    /** One tick of the editor's timer; returns the level shown afterwards. */
    float tick()
    {
        led.refreshFromParameter();
        return led.view->levels[0];
    }

    uitest::TestProcessor processor;
    // processor is declared first, so it exists before this initializer reads its peak parameter;
    // display comes later but is only used from the constructor body.
    LEDContainer led { dynamic_cast<ParameterUI*> (processor.get (TestParameterList::peak)), "Led" };
    std::atomic<float> display { 0.0f };
};

TEST_F (LEDFixture, PulseIsTakenOnceAndDecaysOverFourTicks)
{
    led.view->pulseMode = true;
    display = 1.0f;

    // The ratios 0.88 / 1 and 0.5198 / 0.88 differ, so the fade is not one constant factor per
    // tick.
    const std::array<float, 4> expected { 1.0f, 0.88f, 0.5198f, 0.0f };

    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_NEAR (tick(), expected[i], 1.0e-4f);
        EXPECT_EQ (display.load(), 0.0f); // the engine's value is taken on the first tick
    }

    EXPECT_FALSE (led.view->updateLevels()); // both at 0: nothing changes, nothing repaints
}

TEST_F (LEDFixture, PulseAboveOneIsLimitedAndStillFadesOut)
{
    // Unlimited, a level above about 1.05 grows under the decay and the lamp never goes out.
    for (auto pulse : { 1.06f, 5.0f, 1.0e30f })
    {
        SCOPED_TRACE (pulse);
        led.view->pulseMode = true;
        display = pulse;
        // Any pulse above 1 shows as 1 and then follows the same fade as a pulse of exactly 1.
        EXPECT_EQ (tick(), 1.0f);
        EXPECT_NEAR (tick(), 0.88f, 1.0e-6f);
        tick();
        EXPECT_EQ (tick(), 0.0f);
    }
}

TEST_F (LEDFixture, SmallPulseLastsOneTick)
{
    led.view->pulseMode = true;
    display = 0.5f;
    // A pulse of 0.5 shows once and is 0 on the next tick, unlike the four-tick fade from 1.
    EXPECT_EQ (tick(), 0.5f);
    EXPECT_EQ (tick(), 0.0f);
}

TEST_F (LEDFixture, PlainModeFollowsTheValueAndReportsOnlyChanges)
{
    display = 0.3f;
    EXPECT_TRUE (led.view->updateLevels());
    EXPECT_FLOAT_EQ (led.view->levels[0], 0.3f);
    // The unlit test draws level 0 at alpha 0.4, and 0.58 at level 0.3 is consistent with 0.4 +
    // 0.6 × 0.3.
    EXPECT_FLOAT_EQ (LEDView::alphaForLevel (0.3f), 0.58f);
    EXPECT_FALSE (led.view->updateLevels());
    EXPECT_EQ (display.load(), 0.3f); // plain mode never writes back
}

TEST_F (LEDFixture, LampDiameterFollowsTheNarrowerSide)
{
    struct Case
    {
        int width, height;
        float diameter;
    };

    const juce::Colour colour (0xff54bd61);

    for (auto c : { Case { 100, 20, 20.0f }, Case { 20, 100, 12.0f } })
    {
        SCOPED_TRACE (c.width);
        LEDView view;
        view.accentColour = colour;
        view.levels[0] = 1.0f;
        view.setBounds (0, 0, c.width, c.height);
        const auto image = uitest::render (view);
        const auto cx = c.width / 2;
        const auto cy = c.height / 2;
        const auto r = static_cast<int> (c.diameter / 2.0f);
        EXPECT_TRUE (uitest::pixelIs (image, cx, cy, colour));
        // The probes sit 2 pixels inside and 2 outside the radius, so edge antialiasing does not
        // decide the result. For 100 × 20, r is 10, so x 58 is lit and x 62 is clear.
        EXPECT_TRUE (uitest::pixelIs (image, cx + r - 2, cy, colour));
        EXPECT_TRUE (uitest::pixelIs (image, cx + r + 2, cy, juce::Colour (0x00000000)));
    }
}

TEST_F (LEDFixture, UnlitLampIsDrawnAtFortyPercent)
{
    const juce::Colour colour (0xffff6759);
    led.setAccentColour (colour);
    // resized places the view inside the container before rendering; pixelNear allows for blending
    // at 40 % alpha.
    led.resized();
    const auto image = uitest::render (*led.view);
    EXPECT_TRUE (
        uitest::pixelNear (image, led.view->getWidth() / 2, led.view->getHeight() / 2, colour.withAlpha (0.4f)));
}
} // namespace
