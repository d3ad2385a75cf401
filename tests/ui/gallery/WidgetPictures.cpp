// Single widgets in their typical states, each as one picture.
#include "ui/gallery/Gallery.h"
#include "ui/support/PictureStrip.h"
#include "ui/support/TestProcessor.h"
#include "ui/support/UiTestSupport.h"

#include "engine/Parameter.h"
#include "engine/ParameterUI.h"
#include "ui/framework/ButtonLookAndFeel.h"
#include "ui/framework/DropdownListContainer.h"
#include "ui/widgets/GlimraViewContainer.h"
#include "ui/widgets/SimpleCurveContainer.h"

#include <array>
#include <atomic>
#include <utility>

namespace
{
using uitest::TestParameterList;
using Id = uitest::TestParameterList;

void glimraStates()
{
    uitest::TestProcessor processor;
    uitest::PictureStrip strip (300, 160, 3);

    struct State
    {
        float upper, lower, left, right;
        bool highlight;
    };

    const State states[] { { 0.0f, 0.0f, 445.0f, 1000.0f, false },
                           { 0.4f, 0.7f, 261.6f, 98.0f, false },
                           { 1.5f, 0.2f, 55.0f, 0.0f, true } };
    for (const auto& s : states)
    {
        GlimraViewContainer glimra (dynamic_cast<ParameterUI*> (processor.get (TestParameterList::peak)), "Glimra");
        // The first two atomics feed the wings and the last two feed the frequencies, through the
        // two pointers set below.
        std::array<std::atomic<float>, 4> display { s.upper, s.lower, s.left, s.right };
        glimra.wingSource = display.data();
        glimra.frequencySource = display.data() + 2;
        glimra.highlight = s.highlight;
        glimra.setBounds (0, 0, 300, 160);
        glimra.refreshFromParameter();
        strip.add (glimra);
    }

    strip.write ("glimra-view");
}

void simpleCurveStates()
{
    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
    uitest::PictureStrip strip (200, 170, 4);

    struct State
    {
        float amount, modulated, marker, choice;
        bool inactive;
    };

    // The fourth state repeats the first but inactive, so the two can be compared side by side.
    const State states[] { { 0.5f, 0.5f, 0.5f, 0.0f, false },
                           { 0.0f, 0.8f, 0.3f, 0.0f, false },
                           { 0.8f, 0.2f, -0.5f, 1.0f, false },
                           { 0.5f, 0.5f, 0.5f, 0.0f, true } };
    for (const auto& s : states)
    {
        // Depth and shape are set through the host parameters before the container exists, so it
        // picks them up on attach and refresh.
        for (auto [id, value] :
             { std::pair { TestParameterList::depth, s.amount }, std::pair { TestParameterList::shape, s.choice } })
        {
            auto* host = processor.getHostParameter (id);
            // `convertTo0to1` maps the plain value into the host's normalised range, which
            // `setValueNotifyingHost` expects.
            host->setValueNotifyingHost (host->convertTo0to1 (value));
        }

        SimpleCurveContainer curve (processor.getEngineParameter (TestParameterList::depth), "Curve",
                                    dynamic_cast<ParameterUI*> (processor.get (TestParameterList::peak)),
                                    processor.getEngineParameter (TestParameterList::shape));
        curve.attach (processor.state);
        // The curve view reads these through pointers, so they must live until the strip has the
        // picture.
        std::atomic<float> feedback { s.modulated };
        std::atomic<float> marker { s.marker };
        curve.curveView->curveValue = &feedback;
        curve.curveView->markerValues = &marker;
        curve.setInactive (s.inactive);
        curve.setBounds (0, 0, 200, 170);
        curve.refreshFromParameter();
        strip.add (curve);
    }

    strip.write ("simple-curve");
}

void dropdownsAndPopup()
{
    // For people to look at, at the size of a 1080-pixel editor: the dropdown active, inactive and
    // without arrows, then its popup with a selected, a hovered, a plain and a coloured item.
    uitest::ScopedMetrics large { 1080.0f, 1080.0f };
    uitest::TestProcessor processor;
    DropdownListContainer dropdown (processor.get (Id::shape), "lfo shape", { "Sine", "Triangle", "SawUp", "Square" },
                                    {});
    dropdown.setBounds (0, 0, 600, 150);
    dropdown.attach (processor.state);
    dropdown.refreshFromParameter();

    // Height 3 * 160 + 4 * 66 + 10 = 754: three 150-pixel dropdown rows 160 apart, a 10-pixel gap,
    // then four 66-pixel popup rows.
    juce::Image sheet (juce::Image::ARGB, 600, 3 * 160 + 4 * 66 + 10, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff1d1d1d));

    // The same dropdown is rendered three times, at y 0, 160 and 320, changing state between
    // renders.
    g.drawImageAt (uitest::render (dropdown), 0, 0);
    dropdown.setInactive (true);
    g.drawImageAt (uitest::render (dropdown), 0, 160);
    dropdown.setInactive (false);
    dropdown.arrowsShown = false;
    dropdown.previousButton.setVisible (false);
    dropdown.nextButton.setVisible (false);
    // Recomputes the layout now that the arrow buttons are hidden.
    dropdown.resized();
    g.drawImageAt (uitest::render (dropdown), 0, 320);

    // The popup starts at 490, below the three dropdown rows plus the 10-pixel gap.
    const auto top = 3 * 160 + 10;
    auto& lookAndFeel = dropdown.comboLookAndFeel;
    {
        // The saved state restores the origin, so later drawing is not shifted.
        juce::Graphics::ScopedSaveState saved (g);
        g.setOrigin (0, top);
        lookAndFeel.drawPopupMenuBackground (g, 600, 4 * 66);
    }

    const juce::Colour own { 0xffe06020 };
    struct Item
    {
        const char* text;
        bool ticked;
        bool highlighted;
        const juce::Colour* colour;
    };
    const Item items[] = { { "Sine (selected)", true, false, nullptr },
                           { "Triangle (hovered)", false, true, nullptr },
                           { "Saw Up", false, false, nullptr },
                           { "Coloured", false, false, &own } };

    for (int i = 0; i < 4; ++i)
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.setOrigin (0, top + i * 66);
        // Items are 60 pixels tall in 66-pixel rows. The arguments are: not a separator, active,
        // the item's highlight and tick flags, no submenu, no shortcut text and no icon. A null
        // colour leaves the look-and-feel's own text colour.
        lookAndFeel.drawPopupMenuItem (g, { 0, 0, 600, 60 }, false, true, items[i].highlighted, items[i].ticked, false,
                                       items[i].text, {}, nullptr, items[i].colour);
    }

    uitest::writePngIfAsked (sheet, "dropdowns");
}

/** Every named icon, off (above) and on (below). */
void namedIconSheet()
{
    // The names a toggle in icon mode draws an icon for.
    const auto names = juce::StringArray::fromTokens (
        "sin tri saw isaw sqr rand lowpass hipass bandpass notch lowshelf stop rampUpAndDown rampDown rampUp "
        "serial parallel2 parallel4 forward forward/forward forward/backward",
        false);
    uitest::ScopedMetrics metrics { 540.0f, 540.0f, 1.0f };
    // Each name gets a 60-pixel column; the off button sits at y 2 and the on button at y 62, each
    // 56 pixels square with a 2-pixel margin.
    juce::Image sheet (juce::Image::ARGB, 60 * names.size(), 120, true);
    juce::Graphics g (sheet);

    for (int i = 0; i < names.size(); ++i)
    {
        for (const auto on : { false, true })
        {
            // A new look-and-feel for each button, detached before both go out of scope.
            ButtonLookAndFeel lookAndFeel;
            lookAndFeel.iconMode = true;
            juce::ToggleButton button (names[i]);
            button.setLookAndFeel (&lookAndFeel);
            button.setBounds (0, 0, 56, 56);
            button.setToggleState (on, juce::dontSendNotification);
            g.drawImageAt (uitest::render (button), 60 * i + 2, on ? 62 : 2);
            button.setLookAndFeel (nullptr);
        }
    }

    uitest::writePngIfAsked (sheet, "named-icons");
}

const gallery::Registration pictures {
    { "GlimraView.States", glimraStates },
    { "SimpleCurve.States", simpleCurveStates },
    { "DropdownList.DropdownsAndPopup", dropdownsAndPopup },
    { "NamedIcons.Sheet", namedIconSheet },
};
} // namespace
