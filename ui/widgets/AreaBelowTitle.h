#pragma once

#include <juce_graphics/juce_graphics.h>

class UIContainer;

/** The area a container's view fills: inside its margins and below its title strip, each edge
    truncated to whole pixels.
*/
juce::Rectangle<int> getAreaBelowTitle (const UIContainer& container);
