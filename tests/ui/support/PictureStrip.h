#pragma once

#include "ui/support/UiTestSupport.h"

#include <string>

namespace uitest
{
/** Several states of one widget painted side by side on the editor's background, written as one
    PNG when PNGs are asked for.
*/
class PictureStrip
{
public:
    PictureStrip (int cellWidth, int cellHeight, int cells)
        : image (juce::Image::ARGB, cells * (cellWidth + gap) + gap, cellHeight + 2 * gap, true)
        , graphics (image)
        , step (cellWidth + gap)
    {
        graphics.fillAll (juce::Colour (0xff1d1d1d));
    }

    /** Paints the component (at its size) into the next cell. */
    void add (juce::Component& component)
    {
        juce::Graphics::ScopedSaveState saved (graphics);
        graphics.setOrigin (gap + cell * step, gap);
        component.paintEntireComponent (graphics, true);
        ++cell;
    }

    void write (const std::string& name) const { writePngIfAsked (image, name); }

private:
    static constexpr int gap = 10;
    juce::Image image;
    juce::Graphics graphics;
    int step;
    int cell = 0;
};
} // namespace uitest
