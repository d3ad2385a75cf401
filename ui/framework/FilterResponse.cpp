/*
 * Draws the filter display's response curve. The voice's biquad is designed at a fixed 44.1 kHz
 * display rate, and its magnitude is evaluated on the unit circle once per pixel column, with
 * column frequencies spread logarithmically over the octave range. Levels are scaled by the stage
 * count and kept between floorDecibels and the decibel range, so the path stays finite. Pad
 * positions map to cutoffs in the note domain.
 */
#include "ui/framework/FilterResponse.h"

#include "dsp/BiquadCoefficients.h"
#include "dsp/NoteFrequency.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <iomanip>
#include <locale>
#include <sstream>

namespace
{
constexpr double displaySampleRate = 44100.0;
constexpr double pi = 3.141592653589793;

// Replaces NaN and infinity before clamping, because std::clamp passes NaN through unchanged.
float finiteOr (float value, float fallback) noexcept { return std::isfinite (value) ? value : fallback; }

BiquadCoefficients design (float cutoff, float resonance, const FilterResponse::Settings& settings)
{
    BiquadCoefficients coefficients;
    coefficients.sampleRate = static_cast<float> (displaySampleRate);
    coefficients.calculate (
        std::clamp (finiteOr (cutoff, settings.minFrequency), settings.minFrequency, FilterResponse::maximumCutoff),
        std::clamp (finiteOr (resonance, 0.0f), -FilterResponse::resonanceLimit, FilterResponse::resonanceLimit), 0.0f,
        settings.filterType);
    return coefficients;
}

double levelFor (const BiquadCoefficients& c, const FilterResponse::Settings& settings, double frequency)
{
    // Normalised angular frequency, omega = pi·f/(fs/2). So 11025 Hz gives pi/2, and Nyquist gives
    // pi.
    const double omega = pi * frequency / (displaySampleRate * 0.5);
    const std::complex<double> z1 = std::polar (1.0, omega);
    const std::complex<double> z2 = std::polar (1.0, 2.0 * omega);
    // Evaluates |H| with numerator and denominator multiplied through by z², as |b0 z² + b1 z +
    // b2| / |z² + a1 z + a2|, with a0 taken as 1.
    const double numerator =
        std::abs (static_cast<double> (c.b0) * z2 + static_cast<double> (c.b1) * z1 + static_cast<double> (c.b2));
    const double denominator = std::abs (z2 + static_cast<double> (c.a1) * z1 + static_cast<double> (c.a2));
    return FilterResponse::levelForMagnitude (numerator / denominator, settings);
}
} // namespace

namespace FilterResponse
{
double columnFrequency (int column, float width, const Settings& settings)
{
    // f = minFrequency · 2^(column·octaves/width). With the defaults of 12 Hz and 11 octaves, the
    // middle column of a 200-pixel view is 12·2^5.5 ≈ 543 Hz, and the top of the range is clamped
    // to maximumCutoff.
    const double f = static_cast<double> (settings.minFrequency) *
                     std::pow (2.0, static_cast<double> (column) * static_cast<double> (settings.octaves) /
                                        static_cast<double> (width));
    return std::clamp (f, static_cast<double> (settings.minFrequency), static_cast<double> (maximumCutoff));
}

double levelForMagnitude (double magnitude, const Settings& settings)
{
    const double cap = static_cast<double> (settings.decibelRange);

    // An exact notch gives 0 and its logarithm −∞: keep the point finite, far below the view.
    if (std::isnan (magnitude) || magnitude <= 0.0)
        return floorDecibels;

    // Scaling the dB level by the stage count equals the dB of magnitude^stageCount, the response
    // of that many identical sections in series.
    const double level = 20.0 * std::log10 (magnitude) * static_cast<double> (settings.stageCount);
    return std::isfinite (level) ? std::clamp (level, floorDecibels, cap) : cap;
}

double levelAt (float cutoff, float resonance, const Settings& settings, double frequency)
{
    return levelFor (design (cutoff, resonance, settings), settings, frequency);
}

juce::Path buildPath (float width, float height, float cutoff, float resonance, const Settings& settings)
{
    juce::Path path;
    if (! (width > 0.0f && height > 0.0f))
        return path;

    const auto coefficients = design (cutoff, resonance, settings);
    const double range = static_cast<double> (settings.decibelRange);
    // The view spans -range to +range dB, and y = height − pixelsPerDecibel·(range + level). With
    // a height of 100 and a range of 24, +24 dB lands at y 0, 0 dB at 50, and floorDecibels at
    // 550, below the view.
    const double pixelsPerDecibel = static_cast<double> (height) / (2.0 * range);

    path.startNewSubPath (0.0f, height);
    const int columns = static_cast<int> (width);
    for (int column = 0; column < columns; ++column)
    {
        const double level = levelFor (coefficients, settings, columnFrequency (column, width, settings));
        const double y = static_cast<double> (height) - pixelsPerDecibel * (range + level);
        path.lineTo (static_cast<float> (column), static_cast<float> (y));
    }

    if (settings.filterType != 0)
        path.lineTo (width, height * 0.5f);

    path.lineTo (width, height);
    path.closeSubPath();
    return path;
}

float cutoffFromNormalised (float v, float minValue, float maxValue)
{
    // Interpolating in note numbers rather than hertz makes equal pad distances equal musical
    // intervals.
    const float low = frequencyToNote (minValue);
    return noteToFrequency (low + (frequencyToNote (maxValue) - low) * v);
}

juce::String readoutText (float cutoff, float resonance, float minFrequency)
{
    const float c = std::clamp (finiteOr (cutoff, minFrequency), minFrequency, maximumReadoutCutoff);
    const float r = std::clamp (finiteOr (resonance, 0.0f), -resonanceLimit, resonanceLimit);

    std::ostringstream text;
    // The classic locale keeps the decimal separator a period whatever the user's locale is.
    text.imbue (std::locale::classic());
    text << std::fixed << "F: " << std::setprecision (0) << c << "Hz / Q: " << std::setprecision (2) << r << "dB";
    return juce::String (text.str());
}
} // namespace FilterResponse
