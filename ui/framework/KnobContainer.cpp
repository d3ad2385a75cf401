/*
 * Turns a slider container into a rotary knob. When attach finds a linked display value, it draws
 * a pulse dot whose brightness follows the pulses the engine writes, taken and faded by each
 * refresh.
 */
#include "ui/framework/KnobContainer.h"

#include "engine/ParameterUI.h"
#include "ui/framework/EngineDisplayValues.h"
#include "ui/framework/UIMetrics.h"

#include <algorithm>

KnobContainer::KnobContainer (Parameter* shownParameter, std::string titleText, std::vector<std::string> options)
    : SliderContainer (shownParameter, std::move (titleText), std::move (options))
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
}

KnobContainer::~KnobContainer() = default;

void KnobContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    SliderContainer::attach (state);

    if (linkedDisplay != nullptr)
    {
        processor = &state.processor;
        linkedValuePtr = EditorHelpers::findDisplayValues (state.processor, linkedDisplay).values;
        needsPolling = needsPolling || linkedValuePtr != nullptr;
    }
}

void KnobContainer::refreshFromParameter()
{
    SliderContainer::refreshFromParameter();

    if (linkedValuePtr == nullptr)
        return;

    const auto linked = linkedValuePtr->load (std::memory_order_relaxed);
    const auto level = pulseLevel;

    if (linked > 0.0f)
    {
        // Take the pulse: the engine writes the next one into a cleared cell.
        pulseLevel = linked;
        linkedValuePtr->store (0.0f, std::memory_order_relaxed);
    }
    else if (level > 0.0f)
    {
        // Fade example: level 1 falls to 0.96 and level 0.5 to 0.2725. Level 0.1 would fall below
        // 0, so it stops at the linked value, and the next tick, seeing no level, stops
        // repainting.
        pulseLevel = std::max (level - (1.2f - level * level * level * level) * 0.2f, linked);
    }
    else
    {
        return;
    }

    // Only the dot's area, widened by a pixel, is repainted.
    repaint (getPulseDotBounds().getSmallestIntegerContainer().expanded (1));
}

juce::Rectangle<float> KnobContainer::getPulseDotBounds() const
{
    const auto bounds = slider.getBounds();
    const auto centreX = bounds.getX() + bounds.getWidth() / 2;
    const auto centreY = bounds.getY() + bounds.getHeight() / 2;
    // The dot's diameter is 24% of the knob radius less the double margin, and its box touches the
    // top and right of that radius's square.
    const auto radius =
        static_cast<float> (std::min (bounds.getWidth() / 2, bounds.getHeight() / 2)) - getScaledDoubleMargin();
    const auto diameter = 0.24f * radius;
    return { static_cast<float> (centreX) + radius - diameter, static_cast<float> (centreY) - radius, diameter,
             diameter };
}

void KnobContainer::paint (juce::Graphics& g)
{
    UIContainer::paint (g);

    if (linkedValuePtr == nullptr)
        return;

    // Alpha runs from 0.4 when idle to 1.0 at a full pulse.
    g.setColour (accentColour.withAlpha (0.4f + 0.6f * std::clamp (pulseLevel, 0.0f, 1.0f)));
    g.fillEllipse (getPulseDotBounds());
}
