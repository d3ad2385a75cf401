#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

/** The filter display's maths: the magnitude response of the voice's own biquad design drawn as a
    path, the pad's cutoff mapping and the readout text. Pure functions of their arguments, shared by
    the view's paint and mouse handling and by the tests.
*/
namespace FilterResponse
{
/** Highest cutoff the display designs for: just below Nyquist at the display's 44100 Hz. */
inline constexpr float maximumCutoff = 21940.2985f;

/** The readout's upper cutoff limit (the same limit as the readout has always shown). */
inline constexpr float maximumReadoutCutoff = 21940.299f;

inline constexpr float resonanceLimit = 24.0f;

/** A level drawn for a magnitude of 0 (an exact notch) or below: far under the view, yet finite. */
inline constexpr double floorDecibels = -240.0;

/** What a response curve is drawn for. */
struct Settings
{
    int32_t filterType = 0; // 0 low-pass, 1 high-pass, 2 band-pass, 3 notch
    int32_t stageCount = 1; // identical sections in series
    float minFrequency = 12.0f;
    int64_t octaves = 11;
    float decibelRange = 24.0f;
};

/** 20 × log10(magnitude^stageCount), capped at +decibelRange; a magnitude of 0 (or one that is not
    a number) gives floorDecibels instead of −∞.
*/
double levelForMagnitude (double magnitude, const Settings& settings);

/** The level in dB of `stageCount` sections designed for cutoff and resonance (clamped as the
    display clamps them) at `frequency`, capped at +decibelRange and never below floorDecibels.
*/
double levelAt (float cutoff, float resonance, const Settings& settings, double frequency);

/** The frequency of pixel column `column` in a view `width` pixels wide. */
double columnFrequency (int column, float width, const Settings& settings);

/** The closed response area for a view of width × height: one point per pixel column, 0 dB at
    mid-height, +decibelRange at the top; other types than low-pass return to mid-height at the
    right edge before closing along the bottom. Non-finite inputs draw the lowest cutoff and 0 dB.
*/
juce::Path buildPath (float width, float height, float cutoff, float resonance, const Settings& settings);

/** The cutoff written for a pad position v (0..1): interpolated between the range's ends in the
    MIDI-note domain, so the pad sweeps it exponentially.
*/
float cutoffFromNormalised (float v, float minValue, float maxValue);

/** "F: 6000Hz / Q: -6.00dB": the cutoff clamped to minFrequency..maximumReadoutCutoff with no
    decimals, the resonance clamped to ±resonanceLimit with two.
*/
juce::String readoutText (float cutoff, float resonance, float minFrequency);
} // namespace FilterResponse
