/*
 * Draws the filter pad from two cached paths: the response for the bound cutoff and resonance,
 * and, when modulation is shown, the response for the values the engine publishes. rebuildCurves
 * recomputes both paths and the readout. It runs on resize, and from refresh when a published
 * value moved or needsRepaint was set. Dragging the X axis writes the cutoff through
 * FilterResponse's own mapping, and the Y axis goes to the base class.
 */
#include "ui/framework/FilterView.h"

#include "dsp/NoteFrequency.h"
#include "ui/framework/EngineDisplayValues.h"
#include "ui/framework/UIMetrics.h"

#include <cmath>

namespace
{
const juce::Colour white { 0xffffffff };
} // namespace

FilterView::FilterView()
{
    held = true;
    // The label ignores the mouse, so a drag that starts over the readout still reaches the pad.
    readout.setJustificationType (juce::Justification::left);
    readout.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (readout);
}

FilterView::~FilterView() = default;

FilterResponse::Settings FilterView::getSettings() const
{
    FilterResponse::Settings settings;
    settings.filterType = filterType;
    settings.stageCount = stageCount;
    settings.minFrequency = minFrequency;
    settings.octaves = octaves;
    settings.decibelRange = decibelRange;
    return settings;
}

// An unbound or absent axis gives the fallback: the cutoff falls back to minFrequency, the
// resonance to 0.
float FilterView::currentValue (const ParameterValueBinding* axisValue, float fallback)
{
    return axisValue != nullptr && axisValue->isBound() ? axisValue->plainValue() : fallback;
}

void FilterView::setParameterFromNormalised (float v, ParameterValueBinding* axisValue, const XYAxisInfo& axis)
{
    // Only the cutoff axis maps through FilterResponse::cutoffFromNormalised between the axis's
    // min and max; any other axis keeps the base class's mapping.
    if (axisValue != nullptr && axisValue == xValue)
        writeValue (axisValue, FilterResponse::cutoffFromNormalised (v, axis.minValue, axis.maxValue));
    else
        XYControlView::setParameterFromNormalised (v, axisValue, axis);
}

juce::Path FilterView::buildResponsePath (float f, float q) const
{
    return FilterResponse::buildPath (static_cast<float> (getWidth()), static_cast<float> (getHeight()), f, q,
                                      getSettings());
}

void FilterView::updateReadout()
{
    readout.setText (
        FilterResponse::readoutText (currentValue (xValue, minFrequency), currentValue (yValue, 0.0f), minFrequency),
        juce::dontSendNotification);
}

void FilterView::rebuildCurves()
{
    updateReadout();
    const auto resonance = currentValue (yValue, 0.0f);
    responsePath = buildResponsePath (currentValue (xValue, minFrequency), resonance);

    // Nothing to show before the engine published a cutoff; a resonance not published yet is the
    // control's own.
    modulatedPath = showsModulation() && std::isfinite (lastXDisplay)
                        ? buildResponsePath (noteToFrequency (lastXDisplay),
                                             std::isfinite (lastYDisplay) ? lastYDisplay : resonance)
                        : juce::Path();
}

void FilterView::refresh()
{
    // Loads one published display value and, if sameDisplayValue finds it differs from the last
    // one kept, keeps it and flags a repaint; a missing cell leaves the last value untouched.
    const auto takeDisplay = [this] (const std::atomic<float>* cell, float& last)
    {
        if (cell == nullptr)
            return;

        const float value = cell->load (std::memory_order_relaxed);
        if (! EditorHelpers::sameDisplayValue (value, last))
        {
            last = value;
            needsRepaint.store (true, std::memory_order_relaxed);
        }
    };

    takeDisplay (xDisplayPtr, lastXDisplay);
    takeDisplay (yDisplayPtr, lastYDisplay);

    // exchange reads and clears the flag in one step, so one set flag yields one rebuild and
    // repaint.
    if (needsRepaint.exchange (false, std::memory_order_acquire))
    {
        rebuildCurves();
        repaint();
    }
}

void FilterView::resized()
{
    // The readout font is 0.8 of the scaled font height, placed a third of that height down: a
    // height of 15 gives a 12 font at y 5, 15 tall.
    const float a = getScaledFont().getHeight();
    readout.setFont (getUIFont (juce::jlimit (0.1f, 10000.0f, 0.8f * a)));
    readout.setBounds (0, static_cast<int> (a / 3.0f), getWidth(), static_cast<int> (a));
    // The paths are in this view's pixels, so a new size needs new curves.
    rebuildCurves();
}

void FilterView::paint (juce::Graphics& g)
{
    const auto height = static_cast<float> (getHeight());
    const float k = getScaledLineThickness();
    const juce::PathStrokeType stroke (k);

    if (showsModulation())
    {
        // The modulated area is filled first, underneath, in the accent colour at half brightness
        // per channel and alpha 0x66.
        g.setColour (juce::Colour (static_cast<juce::uint8> (accentColour.getRed() / 2),
                                   static_cast<juce::uint8> (accentColour.getGreen() / 2),
                                   static_cast<juce::uint8> (accentColour.getBlue() / 2),
                                   static_cast<juce::uint8> (0x66)));
        g.fillPath (modulatedPath);
    }

    // The gradient runs from half the height to the bottom; an inactive pad is dimmed at both
    // ends.
    const auto top = inactive ? accentColour.withAlpha (static_cast<juce::uint8> (0x66)) : accentColour;
    const auto bottom = accentColour.withAlpha (static_cast<juce::uint8> (inactive ? 0x1a : 0x66));
    g.setGradientFill (juce::ColourGradient (top, 0.0f, height * 0.5f, bottom, 0.0f, height, false));
    g.fillPath (responsePath);

    if (showsModulation())
    {
        g.setColour (white.withAlpha (static_cast<juce::uint8> (0x80)));
        g.strokePath (modulatedPath, stroke);
    }

    g.setColour (white);
    g.strokePath (responsePath, stroke);
    g.drawRect (getLocalBounds().toFloat(), 0.5f * k);
}
