/*
 * Builds a row of StepSequencerStep children, one per parameter, with the container's own
 * parameter first. It lays out the first visibleSteps of them as equal columns under the title.
 * attach binds each step and copies the container's delegate into it, so a delegate set after
 * attach never reaches the steps. Polling reaches refreshFromParameter, which forwards to every
 * step.
 */
#include "ui/widgets/StepSequencerContainer.h"

#include "engine/Parameter.h"

#include <algorithm>

StepSequencerContainer::StepSequencerContainer (Parameter* firstStep, std::vector<Parameter*> stepParameters,
                                                std::string titleText)
    : UIContainer (firstStep, std::move (titleText))
{
    needsPolling = true;
    // The container takes no clicks itself but lets its children take them, so each step handles
    // its own mouse.
    setInterceptsMouseClicks (false, true);

    // Prepending puts firstStep at index 0, so steps[i] holds parameter i of the row; a null entry
    // still gets a step, with an empty name.
    stepParameters.insert (stepParameters.begin(), firstStep);

    for (auto* stepParameter : stepParameters)
    {
        auto step = std::make_unique<StepSequencerStep> (stepParameter, stepParameter != nullptr ? stepParameter->name
                                                                                                 : std::string());
        step->showTitle = false;
        step->titleHeight = 0.0f;
        step->titleLabel->setVisible (false);
        // Re-laid out now so the step's own layout drops the hidden title's height.
        step->resized();
        addAndMakeVisible (*step);
        steps.push_back (std::move (step));
    }
}

StepSequencerContainer::~StepSequencerContainer() = default;

void StepSequencerContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    for (auto& step : steps)
    {
        step->attach (state);
        step->delegate = delegate;
    }
}

void StepSequencerContainer::refreshFromParameter()
{
    // The container itself draws nothing that a tick changes; each step repaints what changed.
    for (auto& step : steps)
        step->refreshFromParameter();
}

void StepSequencerContainer::resized()
{
    UIContainer::resized();

    const auto left = getLeftMargin();
    const auto top = getTopMargin();
    const auto width = static_cast<float> (getWidth()) - left - getRightMargin();
    const auto height = static_cast<float> (getHeight()) - titleHeight - top - getBottomMargin();
    const auto y = top + titleHeight;

    // Every step is hidden first, so steps past visibleSteps stay hidden after visibleSteps
    // shrinks.
    for (auto& step : steps)
        step->setVisible (false);

    // A visibleSteps of 0 or below hides every step and also avoids a division by zero in the
    // column width.
    if (visibleSteps <= 0)
        return;

    // The column width comes from visibleSteps, not from the step count: with 16 visible and 8
    // steps, each step takes 1/16 of the width and the right half stays empty.
    const auto column = width / static_cast<float> (visibleSteps);
    const auto shown = std::min (static_cast<size_t> (visibleSteps), steps.size());

    for (size_t i = 0; i < shown; ++i)
    {
        steps[i]->setBounds (static_cast<int> (static_cast<float> (i) * column + left), static_cast<int> (y),
                             static_cast<int> (column), static_cast<int> (height));
        steps[i]->setVisible (true);
    }
}

// Replaces UIContainer's press handling with nothing for presses on the container itself; steps
// call UIContainer::mouseDown themselves for right clicks.
void StepSequencerContainer::mouseDown (const juce::MouseEvent&) {}
