/*
 * Paints several widget containers (buttons, LEDs, a step sequencer and phaser views) into one
 * large image, which is written out only when asked. Gallery owns the image and a Graphics context
 * that draws into it. It places each component left to right at its own size with a caption above,
 * wrapping to a new row when the next one would cross the right edge. Each widget is painted at
 * the moment it is added, so a local widget may be destroyed right after. The fixture's set routes
 * values through the host parameter and its 0–1 conversion.
 */
#include "support/TestProcessor.h"
#include "support/UiTestSupport.h"
#include "ui/widgets/LEDContainer.h"
#include "ui/widgets/PhaserViewContainer.h"
#include "ui/widgets/SimpleButtonContainer.h"
#include "ui/widgets/StepSequencerContainer.h"

#include "engine/Parameter.h"
#include "engine/ParameterUI.h"

#include <functional>

namespace
{
using uitest::TestParameterList;

/** Draws widgets side by side on the editor's background, each under a caption, into one image
    for people to look at.
*/
class Gallery
{
public:
    // The Graphics member is declared after image, so it is built after it and can draw into it;
    // the whole image is first filled with the background colour.
    Gallery (int width, int height)
        : image (juce::Image::ARGB, width, height, true)
        , g (image)
    {
        g.fillAll (juce::Colour (0xff1d1d1d));
    }

    /** Paints the component at its size in the next cell of the current row. */
    void add (juce::Component& component, const juce::String& caption)
    {
        constexpr int gap = 16;
        constexpr int captionHeight = 18;

        // Wraps when the component would cross the right edge. For example, a 320-wide view at x =
        // 1000 in a 1200-wide image wraps, since 1320 > 1200.
        if (x + component.getWidth() > image.getWidth())
            newRow();

        g.setColour (juce::Colour (0xff808080));
        g.setFont (getUIFont (14.0f));
        g.drawText (caption, x, y, component.getWidth(), captionHeight, juce::Justification::centredLeft);

        {
            // Saving the state limits setOrigin to this one component, so the next caption is
            // drawn in image coordinates again.
            juce::Graphics::ScopedSaveState saved (g);
            g.setOrigin (x, y + captionHeight);
            component.paintEntireComponent (g, true);
        }

        x += component.getWidth() + gap;
        // The row height is the tallest cell so far, caption and gap included: a 160-tall widget
        // gives 160 + 18 + 16 = 194.
        rowHeight = std::max (rowHeight, component.getHeight() + captionHeight + gap);
    }

    // Moves below the tallest cell of the current row; on a row with nothing added, rowHeight is 0
    // and y does not move.
    void newRow()
    {
        x = 16;
        y += rowHeight;
        rowHeight = 0;
    }

    juce::Image image;

private:
    juce::Graphics g;
    int x = 16;
    int y = 16;
    int rowHeight = 0;
};

struct FurtherWidgetsGallery : testing::Test
{
    // Converts the plain value to the host's 0–1 range and sets it with notification, so listeners
    // hear it as they would a host change.
    void set (TestParameterList::Id id, float plain)
    {
        auto* host = processor.getHostParameter (id);
        host->setValueNotifyingHost (host->convertTo0to1 (plain));
    }

    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
    // Declared after metrics and processor, so it is constructed after both.
    Gallery gallery { 1200, 900 };
};

TEST_F (FurtherWidgetsGallery, WritesTheGallery)
{
    const juce::Colour green (0xff54bd61);
    const juce::Colour orange (0xffffa600);

    // Simple buttons and LEDs.
    SimpleButtonContainer button (processor.getEngineParameter (TestParameterList::enable), "Reset");
    button.setBounds (0, 0, 120, 44);
    gallery.add (button, "simple button");
    SimpleButtonContainer inactiveButton (processor.getEngineParameter (TestParameterList::enable), "Reset");
    inactiveButton.setBounds (0, 0, 120, 44);
    inactiveButton.setAccentColour (orange);
    inactiveButton.setInactive (true);
    gallery.add (inactiveButton, "inactive, orange");

    // One value shared by the three LEDs. Each LED is refreshed right after the value is written,
    // so it captures its own level before the next write.
    std::atomic<float> display { 0.0f };

    for (auto level : { 0.0f, 0.5f, 1.0f })
    {
        LEDContainer led (dynamic_cast<ParameterUI*> (processor.get (TestParameterList::peak)), "Led");
        led.setAccentColour (green);
        led.view->source = &display;
        display = level;
        led.refreshFromParameter();
        led.setBounds (0, 0, 60, 80);
        gallery.add (led, "LED " + juce::String (level, 1));
    }

    // Step sequencers.
    gallery.newRow();
    auto* mix = processor.getEngineParameter (TestParameterList::mix);
    auto* level = processor.getEngineParameter (TestParameterList::depth);
    auto* gain = processor.getEngineParameter (TestParameterList::gain);
    set (TestParameterList::mix, 75.0f);
    set (TestParameterList::depth, 0.2f);
    set (TestParameterList::gain, 6.0f);
    std::vector<Parameter*> steps;

    // Nineteen steps cycling through three parameters: indices 0, 3, 6, … use depth, 1, 4, … use
    // gain, and 2, 5, … use mix.
    for (int i = 0; i < 19; ++i)
        steps.push_back (i % 3 == 0 ? level : (i % 3 == 1 ? gain : mix));

    StepSequencerContainer sequencer (mix, steps, "Steps");
    sequencer.attach (processor.state);
    sequencer.setBounds (0, 0, 420, 160);
    // Step 3 is a depth step, and it is the only one marked as pulsing.
    sequencer.steps[3]->pulseActive = true;
    sequencer.refreshFromParameter();
    sequencer.refreshFromParameter();
    gallery.add (sequencer, "step sequencer, step 3 pulsing");

    // Phaser view, bare and with notches.
    PhaserViewContainer phaser (mix, processor.getEngineParameter (TestParameterList::cutoff), "Phaser");
    phaser.setBounds (0, 0, 320, 160);
    gallery.add (phaser, "phaser view");
    PhaserViewContainer notched (mix, processor.getEngineParameter (TestParameterList::cutoff), "Phaser");
    // Two notches, with note and level paired by index.
    const float notes[] { 50.0f, 95.0f };
    const float levels[] { 6.0f, 18.0f };
    notched.notchNotes = notes;
    notched.notchLevels = levels;
    notched.stageCount = 4;
    notched.setBounds (0, 0, 320, 160);
    gallery.add (notched, "phaser view, four stages");

    // Writes the image only when asked; the test itself asserts nothing.
    uitest::writePngIfAsked (gallery.image, "FurtherWidgetsGallery");
}
} // namespace
