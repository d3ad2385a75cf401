/*
 * Hosts a self-animating `MultiCurvesComponent` that covers the title strip. The container reads
 * no value, and its polled refresh only serves `repaintRequested`.
 */
#include "ui/widgets/MultiOscilloscopeContainer.h"

#include "engine/ParameterUI.h"

MultiOscilloscopeContainer::MultiOscilloscopeContainer (ParameterUI* displayParameter, std::string titleText)
    : UIContainer (displayParameter, std::move (titleText))
    , component (std::make_unique<MultiCurvesComponent>())
{
    // Polling is enabled only so the editor's timer checks `repaintRequested`.
    needsPolling = true;
    addAndMakeVisible (*component);
}

MultiOscilloscopeContainer::~MultiOscilloscopeContainer() = default;

void MultiOscilloscopeContainer::attach (juce::AudioProcessorValueTreeState&) {}

void MultiOscilloscopeContainer::refreshFromParameter()
{
    // Reading and clearing in one atomic step keeps a request set from another thread from being
    // lost between the two. Several requests before a tick collapse into one repaint.
    if (repaintRequested.exchange (false))
        repaint();
}

void MultiOscilloscopeContainer::resized()
{
    // The curves cover the title strip too, so the title is never laid out.
    const auto left = getLeftMargin();
    const auto right = getRightMargin();
    const auto top = getTopMargin();
    const auto bottom = getBottomMargin();
    // The margins are floats and are truncated to whole pixels; the title strip is deliberately
    // included in the area.
    component->setBounds (static_cast<int> (left), static_cast<int> (top),
                          static_cast<int> (static_cast<float> (getWidth()) - (left + right)),
                          static_cast<int> (static_cast<float> (getHeight()) - (top + bottom)));
}
