/*
 * Builds the envelope panel. The attack parameter is put in front of the linked ones and one fader
 * is made per parameter; the first four faders redraw the outline through updateShape whenever
 * their values change. attach binds every fader to the value tree and decides whether the
 * container must be polled. resized lays the faders out in equal columns with the outline spanning
 * the first four, and a right-click maps the mouse x to a column and so to a parameter.
 */
#include "ui/framework/ADSRContainer.h"

#include "engine/Parameter.h"
#include "ui/framework/EngineDisplayValues.h"
#include "ui/framework/SliderContainer.h"
#include "ui/framework/UIMetrics.h"

namespace
{
std::vector<Parameter*> withAttackFirst (Parameter* attack, std::vector<Parameter*> linked)
{
    linked.insert (linked.begin(), attack);

    // The outline reads four faders: refuse a shorter list before building anything.
    static_cast<void> (linked.at (ADSRContainer::envelopeStages - 1));
    return linked;
}
} // namespace

ADSRContainer::ADSRContainer (Parameter* attack, std::vector<Parameter*> linked, std::string titleText)
    : UIContainer (attack, std::move (titleText))
    , parameters (withAttackFirst (attack, std::move (linked)))
{
    showTitle = false;
    titleHeight = 0.0f;
    titleLabel->setVisible (false);

    for (size_t i = 0; i < parameters.size(); ++i)
    {
        auto slider = std::make_unique<SliderContainer> (parameters[i], std::string(), std::vector<std::string>());
        slider->leftMargin = slider->rightMargin = slider->topMargin = slider->bottomMargin = false;
        slider->resized();

        if (i < static_cast<size_t> (envelopeStages))
        {
            slider->setTitleShown (false);
            // Only the four stage faders redraw the outline; further faders such as velocity
            // amounts keep their titles.
            slider->slider.onValueChange = [this] { updateShape(); };
        }
        else if (parameters[i] != nullptr && parameters[i]->name.find ("Velocity") != std::string::npos)
        {
            slider->setTitle ("VELOCITY");
        }

        addAndMakeVisible (*slider);
        sliders.push_back (std::move (slider));
    }

    addAndMakeVisible (shape);
}

ADSRContainer::~ADSRContainer()
{
    // These callbacks capture this, so they are cleared before the members go, keeping a late
    // value change from reaching a half-destroyed container.
    for (auto& slider : sliders)
        slider->slider.onValueChange = nullptr;
}

void ADSRContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    // Polling is also needed when the container's own parameter has display values.
    if (EditorHelpers::findDisplayValues (state.processor, parameter).values != nullptr)
        needsPolling = true;

    for (auto& slider : sliders)
    {
        slider->attach (state);

        // The faders follow their parameters only through this container's refresh.
        needsPolling = needsPolling || slider->needsPolling;
    }

    // Draws the outline from the attached values at once, before any fader moves.
    updateShape();
}

void ADSRContainer::refreshFromParameter()
{
    for (auto& slider : sliders)
        slider->refreshFromParameter();
}

void ADSRContainer::setAccentColour (juce::Colour colour)
{
    for (auto& slider : sliders)
        slider->setAccentColour (colour);
}

void ADSRContainer::updateShape()
{
    float positions[envelopeStages] {};
    for (int k = 0; k < envelopeStages; ++k)
    {
        auto& s = sliders[static_cast<size_t> (k)]->slider;
        positions[k] = static_cast<float> (s.valueToProportionOfLength (s.getValue()));
    }

    shape.setPositions (positions[0], positions[1], positions[2], positions[3]);
}

int ADSRContainer::columnAt (float x, float width, int count)
{
    // Example: width 400 with five 80-wide columns: x = 170 fails j = 1 (80) and j = 2 (160) and
    // returns 3 at 240; x at or past the width returns 0, and a negative x returns 1.
    for (int j = 1; j <= count; ++j)
        if (x < width * static_cast<float> (j) / static_cast<float> (count))
            return j;

    return 0;
}

std::vector<ControlEditRecord> ADSRContainer::getControlEditRecords (const juce::MouseEvent& e)
{
    const auto local = e.getEventRelativeTo (this).position;
    const int column = columnAt (local.x, static_cast<float> (getWidth()), static_cast<int> (parameters.size()));
    if (column == 0)
        return {};

    // Columns are 1-based, so column 1 is the attack parameter.
    auto* chosen = parameters[static_cast<size_t> (column - 1)];
    return { ControlEditRecord (juce::String (chosen != nullptr ? chosen->name : std::string()), chosen) };
}

void ADSRContainer::resized()
{
    UIContainer::resized();

    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const auto n = static_cast<float> (sliders.size());
    const float left = getLeftMargin();
    const float top = getTopMargin();
    const float bottom = getBottomMargin();
    const float y0 = showTitle ? top + getTitleHeight() : top;
    const float d = width - 2.0f * left;
    // Example: width 300, left margin 10, five faders: 280 / 5 = 56 per column, and the outline
    // spans 4 × 56 = 224.
    const float column = d / n;

    for (size_t i = 0; i < sliders.size(); ++i)
    {
        const auto k = static_cast<float> (i);
        if (i < static_cast<size_t> (envelopeStages))
        {
            sliders[i]->setBounds (static_cast<int> (left + k * column), static_cast<int> (y0),
                                   static_cast<int> (column), static_cast<int> (height - bottom - y0));
        }
        else
        {
            // Faders past the fourth are inset by 7.5 % of the width per fader and start at the
            // top margin rather than below the title.
            const float e = 0.075f * width / n;
            sliders[i]->setBounds (static_cast<int> (left + k * column + e), static_cast<int> (top),
                                   static_cast<int> (column - e), static_cast<int> (height - bottom - top));
        }
    }

    // The outline starts one scaled line thickness below the faders' top edge.
    const float k = getScaledLineThickness();
    shape.setBounds (static_cast<int> (left), static_cast<int> (y0 + k), static_cast<int> (4.0f * column),
                     static_cast<int> (height - bottom - (y0 + k)));
}
