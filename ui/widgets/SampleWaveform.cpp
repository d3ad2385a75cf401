/*
 * Turns one channel's samples into a waveform outline for the visible range and paints it twice:
 * grey across the whole width, then with a gradient clipped to the region. `setSamples` stores the
 * owner's pointer and builds the peak summary, then `computePeaks` places `pointCount` sample
 * positions over the visible range and fills each point's minimum and maximum. With fewer than two
 * samples per point it switches to interpolated values and a single line. `paint` rebuilds the
 * path from the peaks only while `pathDirty` is set; both `computePeaks` and `resized` set it.
 */
#include "ui/widgets/SampleWaveform.h"

#include "dsp/BlockHelpers.h"
#include "dsp/VectorOps.h"
#include "ui/framework/UIMetrics.h"

#include <algorithm>
#include <cmath>

namespace
{
// Spans shorter than this are searched directly; longer ones through the summary.
constexpr uint64_t directSearchLimit = 64;
} // namespace

SampleWaveform::SampleWaveform()
    : positions (pointCount, 0.0f)
    , maxima (pointCount, 0.0f)
    , minima (pointCount, 0.0f)
{
    setInterceptsMouseClicks (false, true);
}

SampleWaveform::~SampleWaveform() = default;

void SampleWaveform::setSamples (const float* channelSamples, uint64_t count)
{
    samples = channelSamples;
    sampleCount = count;
    // Building the summary here lets spans of `directSearchLimit` samples or more be answered from
    // it instead of scanning every sample.
    summary.build (samples, sampleCount);
    computePeaks();
}

void SampleWaveform::computePeaks()
{
    // The path also depends on the visible range, so it is rebuilt even without samples.
    pathDirty = true;
    needsRepaint = true;

    if (samples == nullptr || sampleCount == 0 || pointCount == 0)
        return;

    // The buffers follow `pointCount`, which the owner may change between calls.
    if (positions.size() != pointCount)
    {
        positions.assign (pointCount, 0.0f);
        maxima.assign (pointCount, 0.0f);
        minima.assign (pointCount, 0.0f);
    }

    const auto total = static_cast<float> (sampleCount);
    // Samples per point: with 48000 samples, a visible range of 0.25 … 0.75 and 800 points this is
    // 0.5 × 48000 / 800 = 30.
    const auto perPoint = (visibleEnd - visibleStart) * total / static_cast<float> (pointCount);

    // In reverse the ramp runs downwards from the mirrored start. With visibleStart 0 it begins at
    // the last sample's end and steps back by perPoint.
    if (reversed)
        vec::ramp (total * (1.0f - visibleStart), -perPoint, positions.data(), pointCount);
    else
        vec::ramp (total * visibleStart, perPoint, positions.data(), pointCount);

    // Only `maxima` is filled in this mode; `paint` then draws a single line and never reads
    // `minima`.
    if (! (perPoint >= 2.0f)) // also a visible range that is empty, reversed or not a number
    {
        interpolated = true;
        QuorinDSP::interpolatedLookup (positions.data(), samples, sampleCount, maxima.data(), pointCount);
        return;
    }

    interpolated = false;
    // Truncating and capping the span keeps `lastStart` non-negative, so every span lies inside
    // the data.
    const auto spanLength = std::min (static_cast<uint64_t> (perPoint), sampleCount);
    const auto lastStart = static_cast<double> (sampleCount - spanLength);

    // The summary is rebuilt if the pointer or count changed without a call to `setSamples`.
    if (! summary.isBuiltFor (samples, sampleCount))
        summary.build (samples, sampleCount);

    for (uint64_t i = 0; i < pointCount; ++i)
    {
        // A point's span is read forwards from its lower end: in reverse that is a span before
        // its position, so the first point never reads past the end of the data.
        auto from = static_cast<double> (reversed ? positions[i] - perPoint : positions[i]);
        // Reverse example: 48000 samples, visibleStart 0, perPoint 60. The first position is
        // 48000, so from = 47940 and lastStart = 47940, and samples 47940 … 47999 are read.
        from = std::isfinite (from) ? std::clamp (std::floor (from), 0.0, lastStart) : 0.0;
        const auto start = static_cast<uint64_t> (from);

        if (spanLength < directSearchLimit)
        {
            minima[i] = vec::findMin (samples + start, spanLength);
            maxima[i] = vec::findMax (samples + start, spanLength);
        }
        else
        {
            // The summary's answer comes back as a pair of minimum and maximum.
            const auto range = summary.findRange (start, spanLength);
            minima[i] = range.first;
            maxima[i] = range.second;
        }
    }
}

void SampleWaveform::resized()
{
    // The x positions of the path scale with the width, so a new size needs a new path.
    pathDirty = true;
    repaint();
}

void SampleWaveform::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const auto centre = height * 0.5f;
    // Guards against `pointCount` having changed since the buffers were last sized.
    const auto count = std::min<uint64_t> (pointCount, std::min (maxima.size(), minima.size()));
    const auto line =
        juce::PathStrokeType (getScaledLineThickness(), juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    if (pathDirty && count > 0)
    {
        path.clear();
        // A sample of ±1 at gain 1 reaches the top or bottom edge.
        const auto amplitude = centre * gain;
        const auto x0 = width * visibleStart;
        // Points start at the left edge of the visible range. With width 800, range 0 … 1 and 800
        // points, dx = 1 pixel.
        const auto dx = (visibleEnd - visibleStart) * width / static_cast<float> (count);
        auto x = [&] (uint64_t i) { return static_cast<float> (i) * dx + x0; };

        path.startNewSubPath (x0, centre - amplitude * maxima[0]);

        for (uint64_t i = 1; i < count; ++i)
            path.lineTo (x (i), centre - amplitude * maxima[i]);

        // The band's lower edge runs back from right to left along the minima, so the closed path
        // encloses the area between both edges.
        if (! interpolated)
        {
            for (uint64_t i = count; i-- > 0;)
                path.lineTo (x (i), centre - amplitude * minima[i]);

            path.closeSubPath();
        }

        pathDirty = false;
    }

    g.setColour (juce::Colour (0xff555555));
    if (! interpolated)
        g.fillPath (path);
    g.strokePath (path, line);

    // Clamping the width at 0 leaves an empty clip when regionEnd lies before regionStart.
    g.reduceClipRegion (static_cast<int> (width * regionStart), 0,
                        static_cast<int> (width * std::max (regionEnd - regionStart, 0.0f)), getHeight());
    // Blue at 0.2 of the height above and below the centre, shading to a light colour at the
    // centre line.
    juce::ColourGradient gradient (juce::Colour (0xff00b8f8), 0.0f, centre - 0.2f * height, juce::Colour (0xff00b8f8),
                                   0.0f, centre + 0.2f * height, false);
    gradient.addColour (0.5, juce::Colour (0xffeee2df));
    g.setGradientFill (gradient);
    if (! interpolated)
        g.fillPath (path);
    g.strokePath (path, line);
}
