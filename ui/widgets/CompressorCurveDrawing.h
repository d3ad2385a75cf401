#pragma once

#include <juce_graphics/juce_graphics.h>

/** Drawing shared by the compressor windows. Both map 60 dB onto each axis: input 0 dB at the
    right edge, output 0 dB at the top.
*/

/** The dashed reference diagonal (output equals input) from the bottom left to the top right:
    dashes and gaps of 5 line widths, stroked half a line wide.
*/
void drawReferenceDiagonal (juce::Graphics& g, float width, float height, juce::Colour colour);

/** Strokes the transfer curve a line wide, frames the view half a line wide, then shades the area
    under the curve from the left edge across `levelFraction` of the width (nothing at 0.01 and
    below) and frames it again over the shade. Leaves the graphics clipped to the area under the
    curve.
*/
void drawTransferCurve (juce::Graphics& g, juce::Path curve, float width, float height, juce::Colour curveColour,
                        juce::Colour frameColour, juce::Colour shadeColour, double levelFraction);
