#pragma once

#include <juce_graphics/juce_graphics.h>

/** A small vector icon: its outline for a box of the given size. The icon is built in the box
    (0, 0, width, height) whatever x and y are; the caller places it.
*/
class IconPath
{
public:
    virtual ~IconPath() = default;

    virtual juce::Path getPath (float x, float y, float width, float height) = 0;
};
