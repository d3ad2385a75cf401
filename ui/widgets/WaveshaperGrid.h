#pragma once

#include <juce_graphics/juce_graphics.h>

#include <initializer_list>

/** The grey grid both waveshaper windows draw behind their curves: full-height lines at `xs` and
    full-width lines at `ys`, stroked half a line wide. `grid` is the window's cache: it is built
    only while empty, so the window empties it when its size changes.
*/
void drawWaveshaperGrid (juce::Graphics& g, juce::Path& grid, float width, float height,
                         std::initializer_list<float> xs, std::initializer_list<float> ys);
