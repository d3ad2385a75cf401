#pragma once

#include "dsp/BiquadCoefficients.h"
#include "ui/framework/FilterResponse.h"

#include <juce_graphics/juce_graphics.h>

/** The two-filter display's maths: the combined magnitude response of two biquad sections in
    series (the voice's own design at the display's 44100 Hz), the axes of 11 octaves from 12 Hz
    across and ±24 dB up, the values' limits and the readout text. Pure functions of their
    arguments, shared by the view's paint and mouse handling and by the tests.
*/
namespace DoubleFilterResponse
{
inline constexpr float displaySampleRate = 44100.0f;
/** Highest cutoff drawn: the single filter display's, just below Nyquist at the display's rate. */
inline constexpr float maximumCutoff = FilterResponse::maximumCutoff;
inline constexpr float minimumFrequency = 12.0f;
/** The level drawn at the top edge (+) and the bottom edge (−), in dB. */
inline constexpr float levelLimit = 24.0f;

/** What one filter's response is drawn for. */
struct FilterSettings
{
    float cutoff = 12.0f;
    float resonance = 0.0f;
    float gain = 0.0f;
    int type = 0;
    bool enabled = false;
};

/** The magnitude |H| of a section at x, a fraction of the Nyquist frequency, in double precision. */
double sectionMagnitude (const BiquadCoefficients& c, double x);

/** The coefficients the display uses for a filter: cutoff and resonance limited as drawn. */
BiquadCoefficients designFilter (const FilterSettings& filter);

/** The closed response area for a view width × height: one point per pixel column, levels
    limited to ±levelLimit, an exact zero of the response at the bottom edge.
*/
juce::Path buildResponsePath (float width, float height, const FilterSettings& a, const FilterSettings& b);

/** x of a frequency and frequency of an x (11 octaves from 12 Hz across `width`). */
float frequencyToX (float hz, float width);
float xToFrequency (float x, float width);

/** y of a level in dB (+24 at the top, −24 at the bottom). */
float levelToY (float decibels, float height);

/** "1000 Hz", a line break, "0.0 dB", whatever the locale. */
juce::String readoutText (float cutoff, float resonance);

/** A cutoff limited to what the display draws: 12 ... 21940.298 Hz; 12 Hz when not finite. */
float limitCutoff (float hz);

/** A resonance or gain limited to ±24 dB; 0 when not finite. */
float limitLevel (float decibels);
} // namespace DoubleFilterResponse
