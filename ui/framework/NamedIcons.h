#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

/** One of the named toggle icons: the lines to stroke and the shapes (dots, arrow heads) to fill
    in the same colour before the stroke.
*/
struct NamedIcon
{
    juce::Path stroke;
    juce::Path fill;
};

/** The icon a toggle in icon mode shows for its text, built for a drawing area of w × h measured
    from the button's top-left corner; `lineThickness` spaces the double arrows. The names are
    matched exactly: "sin", "tri", "saw", "isaw", "sqr", "rand", "lowpass", "hipass", "bandpass",
    "notch", "lowshelf", "stop", "rampUpAndDown", "rampDown", "rampUp", "serial", "parallel2",
    "parallel4", "forward", "forward/forward", "forward/backward". Any other text: no icon.
*/
std::optional<NamedIcon> createNamedIcon (const juce::String& name, float w, float h, float lineThickness);
