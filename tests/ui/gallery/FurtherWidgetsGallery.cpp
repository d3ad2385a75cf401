/*
 * Renders one reference picture of many widgets in ordinary, inactive and recoloured states:
 * buttons, LEDs, a step sequencer, phaser views, button groups, double sliders and filters, XY
 * pads and a mutable container. Gallery paints each widget into the next cell of a shared image as
 * soon as it is added, wrapping to a new row at the right edge or on request, so the widgets can
 * be locals that go away afterwards. All widgets read one TestProcessor, and each section sets
 * plain values just before building its widgets; later changes do not alter cells already painted.
 * The registration at the end runs the drawing under a name, and the image is written as a PNG
 * only when asked.
 */
#include "ui/gallery/Gallery.h"
#include "ui/support/TestProcessor.h"
#include "ui/support/UiTestSupport.h"
#include "ui/widgets/BitFlagsGroupContainer.h"
#include "ui/widgets/DoubleFilterContainer.h"
#include "ui/widgets/DoubleSliderContainer.h"
#include "ui/widgets/LEDContainer.h"
#include "ui/widgets/MutableContainer.h"
#include "ui/widgets/OnOffGroupContainer.h"
#include "ui/widgets/PhaserViewContainer.h"
#include "ui/widgets/SimpleButtonContainer.h"
#include "ui/widgets/StepSequencerContainer.h"
#include "ui/widgets/StilloXYControlContainer.h"
#include "ui/widgets/XYMidiContainer.h"

#include "engine/Parameter.h"
#include "engine/ParameterUI.h"
#include "ui/framework/KnobContainer.h"
#include "ui/framework/SliderContainer.h"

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
    // The true argument clears the new image, and the fill then paints the background over all of
    // it.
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

        // Only the width is checked against the image, so the caller must make the image tall
        // enough for every row, as 1400 by 1380 is here.
        if (x + component.getWidth() > image.getWidth())
            newRow();

        g.setColour (juce::Colour (0xff808080));
        g.setFont (getUIFont (14.0f));
        // The caption sits in an 18-pixel band above the component and is as wide as the
        // component.
        g.drawText (caption, x, y, component.getWidth(), captionHeight, juce::Justification::centredLeft);

        {
            // Restores the origin after painting, so the next caption and cell are placed in image
            // coordinates.
            juce::Graphics::ScopedSaveState saved (g);
            g.setOrigin (x, y + captionHeight);
            // Paints the component and its children right away, so the component need not outlive
            // this call.
            component.paintEntireComponent (g, true);
        }

        x += component.getWidth() + gap;
        // A row is as tall as its tallest cell plus caption and gap, which is how far newRow moves
        // down.
        rowHeight = std::max (rowHeight, component.getHeight() + captionHeight + gap);
    }

    // If called twice in a row, the second call moves nothing because rowHeight is already 0.
    void newRow()
    {
        x = 16;
        y += rowHeight;
        rowHeight = 0;
    }

    juce::Image image;

private:
    // Built from image, which is declared before it and so exists first.
    juce::Graphics g;
    // Position of the next cell, starting one gap in from the top-left corner.
    int x = 16;
    int y = 16;
    int rowHeight = 0;
};

struct FurtherWidgetsGallery
{

    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
    Gallery gallery { 1400, 1380 };

    void writesTheGallery();
};

void FurtherWidgetsGallery::writesTheGallery()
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

    // Shared level that the LEDs read through their source pointer; it outlives every LED drawn
    // below.
    std::atomic<float> display { 0.0f };

    // Each LED is built, given its level, refreshed and painted within one pass, so setting the
    // next level does not change LEDs already drawn.
    for (auto level : { 0.0f, 0.5f, 1.0f })
    {
        LEDContainer led (dynamic_cast<ParameterUI*> (processor.get (TestParameterList::peak)), "Led");
        led.setAccentColour (green);
        led.view->source = &display;
        display = level;
        led.refreshFromParameter();
        led.setBounds (0, 0, 60, 80);
        // The one-decimal format gives the captions "LED 0.0", "LED 0.5" and "LED 1.0".
        gallery.add (led, "LED " + juce::String (level, 1));
    }

    // Step sequencers.
    gallery.newRow();
    auto* mix = processor.getEngineParameter (TestParameterList::mix);
    auto* level = processor.getEngineParameter (TestParameterList::depth);
    auto* gain = processor.getEngineParameter (TestParameterList::gain);
    processor.setPlainValue (TestParameterList::mix, 75.0f);
    processor.setPlainValue (TestParameterList::depth, 0.2f);
    processor.setPlainValue (TestParameterList::gain, 6.0f);
    std::vector<Parameter*> steps;

    // Steps cycle through depth, gain and mix: i of 0, 3, 6 and so on use depth, so the pulsing
    // step 3 is a depth step, and the 19 steps end on depth at step 18.
    for (int i = 0; i < 19; ++i)
        steps.push_back (i % 3 == 0 ? level : (i % 3 == 1 ? gain : mix));

    StepSequencerContainer sequencer (mix, steps, "Steps");
    sequencer.attach (processor.state);
    sequencer.setBounds (0, 0, 420, 160);
    // Set before the refreshes so the pulse shows in the picture.
    sequencer.steps[3]->pulseActive = true;
    sequencer.refreshFromParameter();
    sequencer.refreshFromParameter();
    gallery.add (sequencer, "step sequencer, step 3 pulsing");

    // Phaser view, bare and with notches.
    PhaserViewContainer phaser (mix, processor.getEngineParameter (TestParameterList::cutoff), "Phaser");
    phaser.setBounds (0, 0, 320, 160);
    gallery.add (phaser, "phaser view");
    PhaserViewContainer notched (mix, processor.getEngineParameter (TestParameterList::cutoff), "Phaser");
    // The notch arrays are locals of this function and stay alive through the paint in add.
    const float notes[] { 50.0f, 95.0f };
    const float levels[] { 6.0f, 18.0f };
    notched.notchNotes = notes;
    notched.notchLevels = levels;
    notched.stageCount = 4;
    notched.setBounds (0, 0, 320, 160);
    gallery.add (notched, "phaser view, four stages");

    // Button groups.
    gallery.newRow();
    processor.setPlainValue (TestParameterList::enable, 1.0f);
    processor.setPlainValue (TestParameterList::highEnable, 0.0f);
    // Three cells from two parameters, with enable first and last and only two captions; enable is
    // 1 and highEnable is 0 from the lines above.
    OnOffGroupContainer group ({ processor.getEngineParameter (TestParameterList::enable),
                                 processor.getEngineParameter (TestParameterList::highEnable),
                                 processor.getEngineParameter (TestParameterList::enable) },
                               "Switches", { "LOW", "HIGH" });
    group.attach (processor.state);
    group.refreshFromParameter();
    group.setBounds (0, 0, 180, 130);
    gallery.add (group, "on/off group, three cells");

    // 5 is 1 + 4, so among the cells labelled 1, 2 and 4 the first and third match set bits.
    processor.setPlainValue (TestParameterList::flags, 5.0f);
    BitFlagsGroupContainer flags (processor.getEngineParameter (TestParameterList::flags), "Flags", { "1", "2", "4" });
    flags.columns = 3;
    flags.attach (processor.state);
    flags.refreshFromParameter();
    flags.setBounds (0, 0, 240, 80);
    flags.setAccentColour (orange);
    gallery.add (flags, "bit flags 5, three columns");

    // Double sliders.
    processor.setPlainValue (TestParameterList::cutoff, 200.0f);
    processor.setPlainValue (TestParameterList::highCutoff, 2000.0f);
    DoubleSliderContainer band (processor.getEngineParameter (TestParameterList::cutoff),
                                processor.getEngineParameter (TestParameterList::highCutoff), "Band", {});
    band.attach (processor.state);
    band.refreshFromParameter();
    band.setBounds (0, 0, 360, 70);
    gallery.add (band, "double slider 200 - 2000 Hz");
    DoubleSliderContainer inactiveBand (processor.getEngineParameter (TestParameterList::cutoff),
                                        processor.getEngineParameter (TestParameterList::highCutoff), "Band", {});
    inactiveBand.attach (processor.state);
    inactiveBand.setInactive (true);
    inactiveBand.refreshFromParameter();
    inactiveBand.setBounds (0, 0, 360, 70);
    gallery.add (inactiveBand, "inactive");

    // Double filters.
    gallery.newRow();
    // Each filter gets its own cutoff and resonance; enabling the high one here turns both on,
    // since enable is still 1 from the button groups.
    processor.setPlainValue (TestParameterList::cutoff, 4000.0f);
    processor.setPlainValue (TestParameterList::resonance, 9.0f);
    processor.setPlainValue (TestParameterList::highCutoff, 150.0f);
    processor.setPlainValue (TestParameterList::highResonance, 3.0f);
    processor.setPlainValue (TestParameterList::highEnable, 1.0f);
    const FilterParameters lowPass { processor.getEngineParameter (TestParameterList::cutoff),
                                     processor.getEngineParameter (TestParameterList::resonance), nullptr,
                                     processor.getEngineParameter (TestParameterList::enable) };
    const FilterParameters highPass { processor.getEngineParameter (TestParameterList::highCutoff),
                                      processor.getEngineParameter (TestParameterList::highResonance), nullptr,
                                      processor.getEngineParameter (TestParameterList::highEnable) };
    DoubleFilterContainer filters (lowPass, highPass, "Filters");
    filters.attach (processor.state);
    filters.setBounds (0, 0, 420, 220);
    filters.refreshFromParameter();
    filters.refreshFromParameter();
    gallery.add (filters, "double filter, both on");
    DoubleFilterContainer greyFilters (lowPass, highPass, "Filters");
    greyFilters.attach (processor.state);
    greyFilters.setAccentColour (green);
    greyFilters.setInactive (true);
    greyFilters.setBounds (0, 0, 420, 220);
    greyFilters.refreshFromParameter();
    gallery.add (greyFilters, "inactive, green");

    // XY pads.
    gallery.newRow();
    // Depth serves as the engage parameter of both Stillo pads and is 0 for the idle one.
    processor.setPlainValue (TestParameterList::depth, 0.0f);
    StilloXYControlContainer stillo (mix, gain, "Stillo");
    stillo.setEngageParameter (level);
    stillo.attach (processor.state);
    stillo.setBounds (0, 0, 300, 200);
    stillo.refreshFromParameter();
    gallery.add (stillo, "Stillo pad, idle");
    StilloXYControlContainer engaged (mix, gain, "Stillo");
    engaged.setEngageParameter (level);
    engaged.attach (processor.state);
    engaged.setBounds (0, 0, 300, 200);
    // The press at (200, 40) changes the pad before the refresh and the paint.
    engaged.view.mouseDown (uitest::makePress (engaged.view, { 200.0f, 40.0f }, false));
    engaged.refreshFromParameter();
    gallery.add (engaged, "Stillo pad, pressed");
    // The same component is painted a second time with its progress changed, which gives a second
    // cell.
    engaged.view.progress = 0.6f;
    gallery.add (engaged, "pressed, progress 0.6");

    // Hold is on, so the MIDI pad starts held.
    processor.setPlainValue (TestParameterList::enable, 1.0f);
    XYMidiContainer midiPad (mix, gain, processor.getEngineParameter (TestParameterList::enable), "XY MIDI");
    midiPad.attach (processor.state);
    midiPad.setBounds (0, 0, 300, 200);
    midiPad.refreshFromParameter();
    gallery.add (midiPad, "XY MIDI with hold");

    gallery.newRow();

    // A mutable container in an owner's mode: a slider over a knob, the knob greyed while the
    // slider's parameter is 0.
    MutableModeRange percent { 0.0f, 0.0f, 100.0f, "%", nullptr, nullptr, 1 };
    MutableModeRange decibels { 0.0f, -24.0f, 24.0f, " dB", nullptr, nullptr, -1 };
    MutableModeCell amount { "AMOUNT", &percent };
    MutableModeCell boost { "BOOST", &decibels };
    // A single mode, "Volume", with the two cells above; modeTable only points at it, and modes is
    // declared before the container so it outlives it.
    MutableContainer::ModeTable modes { { "Volume", { &amount, &boost } } };
    MutableContainer mutableContainer ({ mix, gain, level }, "Mutable");
    mutableContainer.attach (processor.state);
    mutableContainer.modeTable = &modes;
    // The layout cells pair slider1 with index 1 and knob2 with index 2, and both are made visible
    // by hand.
    mutableContainer.cells.push_back (
        std::make_unique<MutableLayoutCell> (MutableLayoutCell { mutableContainer.slider1.get(), 1 }));
    mutableContainer.cells.push_back (
        std::make_unique<MutableLayoutCell> (MutableLayoutCell { mutableContainer.knob2.get(), 2 }));
    mutableContainer.slider1->setVisible (true);
    mutableContainer.knob2->setVisible (true);
    mutableContainer.setBounds (0, 0, 160, 240);
    // These late values affect only this container, since every earlier cell is already painted.
    processor.setPlainValue (TestParameterList::mix, 0.0f);
    processor.setPlainValue (TestParameterList::gain, 12.0f);
    mutableContainer.refreshFromParameter();
    gallery.add (mutableContainer, "mutable: slider 0 %, knob greyed");

    // Writes only when the run asks for pictures, under this name.
    uitest::writePngIfAsked (gallery.image, "FurtherWidgetsGallery");
}

// Each run builds a fresh fixture, so values set in one run never carry into the next.
const gallery::Registration pictures {
    { "FurtherWidgetsGallery.WritesTheGallery", [] { FurtherWidgetsGallery().writesTheGallery(); } },
};
} // namespace
