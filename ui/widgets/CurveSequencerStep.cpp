/*
 * Keeps one sequencer step's level and shape, which its bindings may update from any thread, and
 * paints its curve, fill, handle, pulse overlay and playhead from them. Levels are stored as 0 ...
 * 1 and mapped to and from the level parameter's range by levelOf and plainValueOf. The shape
 * picks the curve: 1 runs straight to endLevel, 2 rises to the top, 3 falls from the top to the
 * level, 4 eases to endLevel, and any other value stays flat. New values reach the screen only
 * through needsRepaint, which the owning container consumes.
 */
#include "ui/widgets/CurveSequencerStep.h"

#include "engine/Parameter.h"
#include "ui/framework/ParameterListening.h"
#include "ui/framework/UIMetrics.h"

#include <cmath>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

/** The start and end heights of a shape's curve. */
std::pair<float, float> curveEnds (int shape, float level, float endLevel)
{
    switch (shape)
    {
        case 1:
        case 4:
            return { level, endLevel };
        case 2:
            return { level, 1.0f };
        case 3:
            // Shape 3 starts at the top, which is why the container sets the preceding step's
            // endLevel to 1 for a step with this shape.
            return { 1.0f, level };
        default:
            return { level, level };
    }
}
} // namespace

CurveSequencerStep::CurveSequencerStep (int stepIndex, Parameter* levelSource, Parameter* shapeSource)
    : footer (std::make_unique<CurveSequencerStepFooter>())
    , levelParameter (levelSource)
    , shapeParameter (shapeSource)
    , index (stepIndex)
{
    if (levelSource != nullptr)
    {
        // A level parameter of another range than 0 ... 1 shows and writes its own range.
        if (levelSource->maxValue > levelSource->minValue)
        {
            levelMin = levelSource->minValue;
            levelMax = levelSource->maxValue;
        }
    }

    // Any thread: the bindings only store the new level or shape and mark the step.
    levelBinding.onValue = [this] (float value)
    {
        setLevel (levelOf (value));
        needsRepaint.store (true, std::memory_order_release);
    };
    shapeBinding.onValue = [this] (float value)
    {
        // Non-finite values are ignored; others round to the nearest shape number.
        if (! std::isfinite (value))
            return;

        setShape (static_cast<int> (std::lround (value)));
        needsRepaint.store (true, std::memory_order_release);
    };

    // Clicks pass through the step to the grid over it.
    setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*footer);
}

CurveSequencerStep::~CurveSequencerStep() = default;

void CurveSequencerStep::attach (juce::AudioProcessorValueTreeState& newState)
{
    levelBinding.bind (newState, levelParameter);
    shapeBinding.bind (newState, shapeParameter);
    footer->setShape (getShape());
    // So the first refresh repaints the step and tells the delegate, which sets the previous
    // step's end level.
    needsRepaint = true;
}

float CurveSequencerStep::levelOf (float plainValue) const
{
    // A non-finite value keeps the current level.
    if (! std::isfinite (plainValue))
        return getLevel();

    // Example: in a range −24 ... 0, a plain −6 gives 18 / 24 = 0.75; values outside the range
    // clamp to 0 or 1.
    return juce::jlimit (0.0f, 1.0f, (plainValue - levelMin) / (levelMax - levelMin));
}

float CurveSequencerStep::plainValueOf (float levelValue) const
{
    // The inverse of levelOf, without a clamp: 0.75 in −24 ... 0 gives −6.
    return (levelMax - levelMin) * levelValue + levelMin;
}

juce::Colour CurveSequencerStep::handleColour (juce::Colour stepColour)
{
    const auto lighten = [] (juce::uint8 c)
    { return static_cast<juce::uint8> (255.0f - static_cast<float> (255 - c) * 0.7692308f); };
    return juce::Colour (lighten (stepColour.getRed()), lighten (stepColour.getGreen()), lighten (stepColour.getBlue()),
                         static_cast<juce::uint8> (0xb2));
}

juce::Path CurveSequencerStep::buildCurve (int curveShape, float startLevel, float nextLevel, float width, float height)
{
    const auto [start, end] = curveEnds (curveShape, startLevel, nextLevel);
    juce::Path path;
    // Heights are flipped: level 1 is y = 0, level 0 is y = height.
    path.startNewSubPath (0.0f, (1.0f - start) * height);

    if (curveShape == 4)
    {
        for (int i = 0; i <= 20; ++i)
        {
            // e runs from 0 to 1 along half a cosine over 21 points, reaching 0.5 at i = 10, so
            // the curve leaves and arrives flat.
            const auto e = std::sin (pi * static_cast<float> (i) / 20.0f - pi / 2.0f) * 0.5f + 0.5f;
            path.lineTo ((static_cast<float> (i) / 20.0f) * width,
                         ((1.0f - e) * (1.0f - start) + e * (1.0f - end)) * height);
        }
    }

    // Every other shape is one straight line between its ends; for shape 4 this repeats the last
    // point.
    path.lineTo (width, (1.0f - end) * height);
    return path;
}

void CurveSequencerStep::resized()
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    // With heightScale 0.88 and a height of 100, the curve area is 88 high and the footer starts
    // at y = 88 with a height of 12.
    curveArea = { 0.0f, 0.0f, width, heightScale * height };
    footer->setBounds (0, static_cast<int> (heightScale * height), getWidth(),
                       static_cast<int> ((1.0f - heightScale) * height));
}

void CurveSequencerStep::paint (juce::Graphics& g)
{
    const auto w = curveArea.getWidth();
    const auto h = curveArea.getHeight();
    const auto lineThickness = getScaledLineThickness();
    const auto shown = getLevel();
    auto curve = buildCurve (getShape(), shown, endLevel, w, h);

    g.setColour (inactive ? colour.withAlpha (static_cast<juce::uint8> (0x33)) : colour);
    g.strokePath (
        curve, juce::PathStrokeType (1.5f * lineThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // The fill closes down to the baseline, which at 0 is the bottom of the curve area.
    const auto baseY = (1.0f - baseline) * h;
    curve.lineTo (w, baseY);
    curve.lineTo (0.0f, baseY);
    curve.closeSubPath();
    // Fades from alpha 0x33 at mid-height to 0x80 at the bottom (0x0d when inactive).
    g.setGradientFill (
        juce::ColourGradient::vertical (colour.withAlpha (static_cast<juce::uint8> (0x33)), h / 2.0f,
                                        colour.withAlpha (static_cast<juce::uint8> (inactive ? 0x0d : 0x80)), h));
    g.fillPath (curve);

    if (pulseLevel > 0.0f)
    {
        g.setColour (juce::Colours::white.withAlpha (pulseLevel));
        g.fillRect (getLocalBounds());
    }

    // Inactive steps show no handle and no playhead.
    if (inactive)
        return;

    const auto y = (1.0f - shown) * h;
    // The handle spans spread × h in total, centred on the level.
    const auto s = h * spread / 2.0f;
    g.setColour (handleColour (colour));

    // A handle without spread is a dot: a stroke of no length draws nothing.
    if (s > 0.0f)
    {
        juce::Path handle;
        handle.startNewSubPath (w / 2.0f, y + s);
        handle.lineTo (w / 2.0f, y - s);
        g.strokePath (handle, juce::PathStrokeType (8.0f * lineThickness, juce::PathStrokeType::curved,
                                                    juce::PathStrokeType::rounded));
    }
    else
    {
        const auto d = 8.0f * lineThickness;
        g.fillEllipse (w / 2.0f - d / 2.0f, y - d / 2.0f, d, d);
    }

    if (playheadPosition >= 0.0f)
    {
        // playheadPosition is the share of the step already passed; the line runs the full height
        // and the dot sits at playheadValue.
        const auto u = w * playheadPosition;
        const auto t = lineThickness;
        g.setColour (juce::Colour (0xffeee2df));
        g.fillRect (u - t / 2.0f, 0.0f, t, static_cast<float> (getHeight()));
        g.fillEllipse (u - 4.0f * t, (1.0f - playheadValue) * h - 4.0f * t, 8.0f * t, 8.0f * t);
    }
}
