#include "ui/framework/DoubleFilterResponse.h"

#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace DoubleFilterResponse
{
namespace
{
constexpr double pi = 3.141592653589793;

/** The value in fixed notation with that many decimals, whatever the locale. */
juce::String fixedText (float value, int decimals)
{
    std::ostringstream text;
    text.imbue (std::locale::classic());
    text << std::fixed << std::setprecision (decimals) << value;
    return juce::String (text.str());
}
} // namespace

float limitCutoff (float hz) { return std::isfinite (hz) ? juce::jlimit (minimumFrequency, maximumCutoff, hz) : 12.0f; }

float limitLevel (float decibels)
{
    return std::isfinite (decibels) ? juce::jlimit (-levelLimit, levelLimit, decibels) : 0.0f;
}

float frequencyToX (float hz, float width) { return std::log2 (hz / 12.0f) * width / 11.0f; }

float xToFrequency (float x, float width) { return 12.0f * std::exp2 (11.0f * x / width); }

float levelToY (float decibels, float height) { return height - (decibels + 24.0f) * height / 48.0f; }

juce::String readoutText (float cutoff, float resonance)
{
    return fixedText (cutoff, 0) + " Hz\n" + fixedText (resonance, 1) + " dB";
}

double sectionMagnitude (const BiquadCoefficients& c, double x)
{
    const double omega = pi * x;
    const double sin1 = std::sin (omega);
    const double sin2 = std::sin (2.0 * omega);
    const double b0 = c.b0;
    const double b1 = c.b1;
    const double b2 = c.b2;
    const double a1 = c.a1;
    const double a2 = c.a2;

    // The real parts b0 cos 2ω + b1 cos ω + b2 and cos 2ω + a1 cos ω + a2, written with
    // cos 2ω = 1 − 2 sin² ω and cos ω = 1 − 2 sin² (ω / 2): near 0 Hz a resonant low-pass's sums
    // nearly cancel, and the coefficient sums (exact in double) keep the digits the cosines lose.
    const double sinSquared = sin1 * sin1;
    const double sinHalf = std::sin (0.5 * omega);
    const double sinHalfSquared = sinHalf * sinHalf;
    const double numeratorRe = (b0 + b1 + b2) - 2.0 * b0 * sinSquared - 2.0 * b1 * sinHalfSquared;
    const double numeratorIm = b0 * sin2 + b1 * sin1;
    const double denominatorRe = (1.0 + a1 + a2) - 2.0 * sinSquared - 2.0 * a1 * sinHalfSquared;
    const double denominatorIm = sin2 + a1 * sin1;

    return std::sqrt (numeratorRe * numeratorRe + numeratorIm * numeratorIm) /
           std::sqrt (denominatorRe * denominatorRe + denominatorIm * denominatorIm);
}

BiquadCoefficients designFilter (const FilterSettings& filter)
{
    BiquadCoefficients coefficients;
    coefficients.sampleRate = displaySampleRate;
    coefficients.calculate (limitCutoff (filter.cutoff), limitLevel (filter.resonance), limitLevel (filter.gain),
                            filter.type);
    return coefficients;
}

juce::Path buildResponsePath (float width, float height, const FilterSettings& a, const FilterSettings& b)
{
    juce::Path path;

    if (! (width > 0.0f && height > 0.0f))
        return path;

    const auto coefficientsA = designFilter (a);
    const auto coefficientsB = designFilter (b);
    const double nyquist = static_cast<double> (displaySampleRate) * 0.5;
    const auto columns = static_cast<int> (width);

    path.startNewSubPath (0.0f, height);

    for (int column = 0; column < columns; ++column)
    {
        const auto hz = limitCutoff (12.0f * std::exp2 (static_cast<float> (column) / (width / 11.0f)));
        double magnitude = 1.0;

        if (a.enabled)
            magnitude *= sectionMagnitude (coefficientsA, hz / nyquist);

        if (b.enabled)
            magnitude *= sectionMagnitude (coefficientsB, hz / nyquist);

        // An exact zero of the response has no level: it is drawn at the bottom
        // limit.
        const double level = magnitude > 0.0 ? 20.0 * std::log10 (magnitude) : -levelLimit;
        const auto limited = static_cast<float> (juce::jlimit (-24.0, 24.0, std::isfinite (level) ? level : -24.0));
        path.lineTo (static_cast<float> (column), levelToY (limited, height));
    }

    path.lineTo (width, height);
    path.closeSubPath();
    return path;
}
} // namespace DoubleFilterResponse
