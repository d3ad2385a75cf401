#pragma once

#include "ui/support/UiTestSupport.h"

#include <string>

namespace uitest
{
/** Writes the component as the editor shows it, over the editor's background colour, when PNGs
    are asked for (pixel probes use `render`, over transparency).
*/
inline void writePngOnEditorBackground (juce::Component& component, const std::string& name)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()),
                       true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff1d1d1d));
    component.paintEntireComponent (g, true);
    writePngIfAsked (image, name);
}
} // namespace uitest
