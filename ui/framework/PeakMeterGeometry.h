#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where a peak meter draws its tracks and bars: pure functions of the view's size, its flags and
    the displayed value, shared by the view's paint and the tests.
*/
namespace PeakMeterGeometry
{
/** How a meter maps its values. */
struct Style
{
    bool twoBars = false;
    bool narrow = true;
    bool bipolar = false;
    bool decibelScale = true;
    bool fromBottom = false;
};

/** The bar's level for a display value u: with the decibel scale 1.5 × (1 − (u − 20) / 80)
    clamped to 0..1 (u is a level in dB + 100); otherwise u clamped to −1..1 (bipolar) or 0..1.
    A value that is not a number draws as an empty bar.
*/
float level (float u, const Style& style);

/** The track of bar `index` (0 or 1) in a view of width × height; lineThickness is the scaled
    line thickness, the gap between two bars being twice that.
*/
juce::Rectangle<float> track (int index, float width, float height, float lineThickness, const Style& style);

/** The lit part of bar `index` for a display value u, inside its track. */
juce::Rectangle<float> bar (int index, float width, float height, float lineThickness, float u, const Style& style);
} // namespace PeakMeterGeometry
