/*
 * Draws a band on a decibel scale mapped to height by `ThresholdDrag::position` over
 * `thresholds.rangeDb`. Thresholds appear as lines with filled regions beyond them and optional
 * guide lines, under a level bar with a marker. Mouse movement uses `targetAt` to choose which
 * threshold a drag would move, for hover emphasis. The own mouse handlers pass height fractions to
 * `thresholds` to run the drag. Display flags are read through pointers, each checked for null, so
 * every paint sees their current values.
 */
#include "ui/widgets/MultibandCompressorBandView.h"

#include "ui/framework/UIMetrics.h"

#include <cmath>

MultibandCompressorBandView::MultibandCompressorBandView (const bool* levelMuted, const bool* showThresholds,
                                                          const bool* showUpper, const bool* showLower, const bool* dim,
                                                          const bool* showGuides)
    : mutedBarColour (juce::Colour (0xffeee2df).darker (0.4f))
    , upperFillColour (accentColour.darker (0.4f))
    , lowerFillColour (accentColour.brighter (0.4f))
    , levelMutedFlag (levelMuted)
    , showThresholdsFlag (showThresholds)
    , showUpperFlag (showUpper)
    , showLowerFlag (showLower)
    , dimFlag (dim)
    , showGuidesFlag (showGuides)
{
}

MultibandCompressorBandView::~MultibandCompressorBandView() = default;

float MultibandCompressorBandView::yOf (float decibels) const
{
    // Inverts the position so a higher position draws nearer the top: position 1 maps to y 0 and
    // position 0 to the bottom.
    return (1.0f - ThresholdDrag::position (decibels, thresholds.rangeDb)) * static_cast<float> (getHeight());
}

MultibandCompressorBandView::Target MultibandCompressorBandView::targetAt (float y) const
{
    const auto range = thresholds.rangeDb;
    // Linear inverse, clamped: the top is 0 dB and the bottom −range. Example: range 60, height
    // 200 and y 50 give 60 × 0.75 − 60 = −15 dB.
    const auto d = juce::jlimit (-range, 0.0f, range * (1.0f - y / static_cast<float> (getHeight())) - range);
    const auto upper = ThresholdDrag::plainValue (*thresholds.upper);
    const auto lower = ThresholdDrag::plainValue (*thresholds.lower);

    // Tested first, so where both thresholds lie within 3 dB the upper wins. Example: upper −10,
    // lower −12 and pointer −11 give upper.
    if (d > upper || std::abs (d - upper) < 3.0f)
        return Target::upper;

    if (d < lower || std::abs (d - lower) < 3.0f)
        return Target::lower;

    // Between the thresholds and more than 3 dB from each, a drag moves both.
    return Target::both;
}

std::vector<MultibandCompressorBandView::GuideLine> MultibandCompressorBandView::getGuideLines (bool upperRegion) const
{
    std::vector<GuideLine> lines;
    const auto* guide = upperRegion ? upperGuide : lowerGuide;
    auto* threshold = upperRegion ? thresholds.upper : thresholds.lower;

    if (guide == nullptr || threshold == nullptr)
        return lines;

    // The guide value divides the region beyond the threshold into that many parts; a value of 0
    // or less has no parts to draw.
    const auto parts = ThresholdDrag::plainValue (*guide);
    // Written as a negated comparison so a NaN guide value also draws nothing.
    if (! (parts > 0.0f))
        return lines;

    const auto y = yOf (ThresholdDrag::plainValue (*threshold));
    // The upper region spans from the top down to the line, the lower from the line to the bottom.
    // Example: line at y 60 with 3 parts gives a step of 20 and lines at 40, 20 and 0.
    const auto step = (upperRegion ? y : static_cast<float> (getHeight()) - y) / parts;
    const auto alpha = dimFlag != nullptr && *dimFlag ? 0.4f : 0.8f;

    // Line f fades as alpha / f, for example 0.8, 0.4, 0.27 undimmed. `guideLineCount` sets how
    // many lines are drawn whatever `parts` is, so extra lines may fall outside the view.
    for (int f = 1; static_cast<float> (f) <= guideLineCount; ++f)
        lines.push_back ({ upperRegion ? y - static_cast<float> (f) * step : y + static_cast<float> (f) * step,
                           alpha / static_cast<float> (f) });

    return lines;
}

void MultibandCompressorBandView::drawThreshold (juce::Graphics& g, bool upperRegion, float value, bool hovered) const
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const auto line = getScaledLineThickness();
    const auto y = yOf (value);
    const auto alpha = dimFlag != nullptr && *dimFlag ? dimFillAlpha : fillAlpha;

    if (upperRegion)
    {
        g.setColour (upperFillColour.withAlpha (alpha));
        // The upper fill runs from the top down to the threshold line.
        g.fillRect (0.0f, 0.0f, width, y);
    }
    else
    {
        g.setColour (lowerFillColour.withAlpha (alpha));
        // The height is position × height and y is (1 − position) × height, so the fill ends
        // exactly at the bottom edge.
        g.fillRect (0.0f, y, width, height * ThresholdDrag::position (value, thresholds.rangeDb));
    }

    // Hover doubles the line width, but not while inactive, where the line is also
    // half-transparent.
    const auto emphasised = hovered && ! inactive;
    g.setColour (inactive ? juce::Colour (0x80ffffff) : juce::Colour (0xffffffff));
    g.drawLine (0.0f, y, width, y, emphasised ? 2.0f * line : line);

    if (showGuidesFlag != nullptr && *showGuidesFlag)
    {
        for (const auto& guide : getGuideLines (upperRegion))
        {
            g.setColour (juce::Colour (0xffeee2df).withAlpha (guide.alpha));
            g.drawLine (0.0f, guide.y, width, guide.y, 0.25f * line);
        }
    }
}

void MultibandCompressorBandView::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const auto line = getScaledLineThickness();

    if (showThresholdsFlag != nullptr && *showThresholdsFlag)
    {
        // Each threshold is drawn only when its flag is set and its binding exists.
        if (showUpperFlag != nullptr && *showUpperFlag && thresholds.upper != nullptr)
            drawThreshold (g, true, ThresholdDrag::plainValue (*thresholds.upper), hoverUpper);

        if (showLowerFlag != nullptr && *showLowerFlag && thresholds.lower != nullptr)
            drawThreshold (g, false, ThresholdDrag::plainValue (*thresholds.lower), hoverLower);
    }

    // The level bar and marker are hidden entirely while inactive.
    if (! inactive)
    {
        const auto muted = levelMutedFlag != nullptr && *levelMutedFlag;
        const auto barWidth = 8.0f * line;
        const auto x = (width - barWidth) * 0.5f;
        g.setColour (muted ? mutedBarColour : barColour);
        // Same arithmetic as the lower fill: the `level1` bar reaches from its y to the bottom,
        // and `level0` is a marker two lines tall.
        g.fillRect (x, yOf (level1), barWidth, height * ThresholdDrag::position (level1, thresholds.rangeDb));
        g.setColour (muted ? juce::Colour (0x80ffa600) : juce::Colour (0xffffa600));
        g.fillRect (x, yOf (level0), barWidth, 2.0f * line);
    }

    g.setColour (juce::Colour (0xffffffff));
    // The border is drawn last so it lies over the fills and the bar.
    g.drawRect (getLocalBounds().toFloat(), 0.5f * line);
}

float MultibandCompressorBandView::heightFraction (const juce::MouseEvent& e) const
{
    // 0 at the bottom, 1 at the top; values outside this range occur while dragging beyond the
    // view.
    return 1.0f - e.position.y / static_cast<float> (getHeight());
}

void MultibandCompressorBandView::mouseMove (const juce::MouseEvent& e)
{
    // Zero height is excluded because `targetAt` divides by it.
    if (! thresholds.canDrag() || getHeight() <= 0)
        return;

    const auto target = targetAt (e.position.y);
    // A `both` target lights both lines; `upper` or `lower` lights only that one.
    const auto upper = target != Target::lower;
    const auto lower = target != Target::upper;

    // Repaints only when the hover state changes, not on every move.
    if (upper != hoverUpper || lower != hoverLower)
    {
        hoverUpper = upper;
        hoverLower = lower;
        repaint();
    }
}

void MultibandCompressorBandView::mouseExit (const juce::MouseEvent&)
{
    // Each lit line is cleared, and a repaint is requested only if something was lit.
    for (auto* flag : { &hoverUpper, &hoverLower })
    {
        if (*flag)
        {
            *flag = false;
            repaint();
        }
    }
}

void MultibandCompressorBandView::ownMouseDown (const juce::MouseEvent& e)
{
    if (! thresholds.canDrag() || getHeight() <= 0)
        return;

    const auto target = targetAt (e.position.y);
    // The two flags say which thresholds the drag moves: both for `Target::both`, one otherwise.
    thresholds.begin (target != Target::lower, target != Target::upper, heightFraction (e));
}

void MultibandCompressorBandView::ownMouseDrag (const juce::MouseEvent& e)
{
    // The height guard keeps `heightFraction` from dividing by zero.
    if (getHeight() > 0)
        thresholds.dragTo (heightFraction (e));
}

// Ends any drag, whichever threshold it moved.
void MultibandCompressorBandView::ownMouseUp (const juce::MouseEvent&) { thresholds.end(); }
