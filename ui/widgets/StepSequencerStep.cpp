/*
 * Draws and edits one step bar bound to its parameter through a ParameterValueBinding. A press
 * begins a host gesture and a drag writes the value from the mouse height. On release, a press
 * without a drag toggles the value between the normalised ends, and the gesture ends.
 * refreshFromParameter, called each timer tick, repaints when the binding reports a change and
 * advances the optional pulse overlay, whose alpha comes from pulseLevelAt.
 */
#include "ui/widgets/StepSequencerStep.h"

#include "engine/ParameterBase.h"
#include "ui/framework/UIMetrics.h"

#include <cmath>

StepSequencerStep::StepSequencerStep (ParameterBase* stepParameter, std::string titleText)
    : IgnoresRightButton<UIContainer> (stepParameter, std::move (titleText))
{
}

StepSequencerStep::~StepSequencerStep() = default;

void StepSequencerStep::attach (juce::AudioProcessorValueTreeState& newState)
{
    // A step without a parameter stays unbound, so getNormalisedValue gives 0 and the mouse
    // handlers return early.
    if (parameter == nullptr)
        return;

    binding.bind (newState, parameter);

    // Attaching repaints nothing by itself: only later changes do.
    binding.takeChange();
}

float StepSequencerStep::pulseLevelAt (int tick, float length)
{
    // The negated comparison also returns 0 for a NaN length, not just for zero or negative ones.
    if (! (length > 0.0f))
        return 0.0f;

    // With length 10: tick 0 gives 0.8, tick 5 gives 0.4 and tick 10 gives 0; later ticks would go
    // negative and are limited to 0.
    return juce::jlimit (0.0f, 0.8f, (length - static_cast<float> (tick)) * 0.8f / length);
}

void StepSequencerStep::refreshFromParameter()
{
    if (binding.takeChange().has_value())
        repaint();

    if (! pulseActive)
        return;

    pulseLevel = pulseLevelAt (pulseTick, pulseLength);

    // With length 10, the calls with ticks 0 to 10 each set a level, the last one 0, and the call
    // with tick 11 resets the pulse.
    if (pulseLength - static_cast<float> (pulseTick) < 0.0f)
    {
        pulseLevel = 0.0f;
        pulseActive = false;
        pulseTick = 0;
    }
    else
    {
        ++pulseTick;
    }

    repaint();
}

float StepSequencerStep::getNormalisedValue() const
{
    return binding.isBound() ? juce::jlimit (0.0f, 1.0f, binding.normalisedValue()) : 0.0f;
}

void StepSequencerStep::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const auto n = getNormalisedValue();

    g.setColour (colour.withAlpha (static_cast<juce::uint8> (0x66)));
    // Fills from the bottom: n = 0.25 on a 100-pixel bar fills y 75 to 100.
    g.fillRect (0.0f, (1.0f - n) * height, width, n * height);

    g.setColour (colour);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, width, height), getScaledLineThickness());

    if (pulseLevel > 0.0f)
    {
        g.setColour (juce::Colour (0xffffffff).withAlpha (pulseLevel));
        g.fillRect (0.0f, 0.0f, width, height);
    }
}

void StepSequencerStep::resized() {}

void StepSequencerStep::rightButtonDown (const juce::MouseEvent& e) { UIContainer::mouseDown (e); }

void StepSequencerStep::ownMouseDown (const juce::MouseEvent&)
{
    if (! binding.isBound())
        return;

    binding.beginGesture();
    dragged = false;
    // Recorded at press time so a click can toggle: a value above its range start goes to
    // normalised 0, one at the start to normalised 1.
    wasAboveStart = binding.plainValue() > binding.range().start;
}

void StepSequencerStep::ownMouseDrag (const juce::MouseEvent& e)
{
    if (! binding.isInGesture() || getHeight() <= 0)
        return;

    const auto height = static_cast<float> (getHeight());
    // The drag is rounded to whole pixels and taken as a share of the height. On a 300-pixel bar a
    // 1-pixel move (0.0033) is ignored and a 2-pixel one counts, so a slightly shaky click still
    // toggles on release.
    const auto moved = std::round (static_cast<float> (e.getDistanceFromDragStartY())) / height;

    if (std::abs (moved) <= 0.005f)
        return;

    dragged = true;
    // The value follows the pointer's height in the bar, not the drag distance: the top edge maps
    // to 1, the bottom to 0, and positions outside are clamped.
    const auto position = juce::jlimit (0.0f, 1.0f, 1.0f - static_cast<float> (e.y) / height);
    binding.set (binding.toPlain (position));
}

void StepSequencerStep::ownMouseUp (const juce::MouseEvent&)
{
    if (binding.isInGesture() && ! dragged)
        binding.set (binding.toPlain (wasAboveStart ? 0.0f : 1.0f));

    binding.endGesture();
}
