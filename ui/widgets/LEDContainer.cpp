/*
 * Connects an `LEDView` to the engine's display values. `attach` hands the view its value pointer.
 * The editor's polling calls `refreshFromParameter`, which repaints only when `updateLevels`
 * reports a change. Accent colour changes pass straight through to the lamps.
 */
#include "ui/widgets/LEDContainer.h"

#include "engine/ParameterUI.h"
#include "ui/widgets/AreaBelowTitle.h"
#include "ui/widgets/FeedbackValues.h"

LEDContainer::LEDContainer (ParameterUI* displayParameter, std::string titleText)
    : UIContainer (displayParameter, std::move (titleText))
    , view (std::make_unique<LEDView>())
{
    // Makes the editor's timer call `refreshFromParameter`, the only place the lamp levels are
    // read.
    needsPolling = true;
    addAndMakeVisible (*view);
}

LEDContainer::~LEDContainer() = default;

void LEDContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    // The lamps read `count` values: fewer published ones leave the lamp unlit.
    view->source = EditorHelpers::findFeedbackValues (state, parameter, view->count);
}

void LEDContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    view->accentColour = colour;
}

void LEDContainer::refreshFromParameter()
{
    // Repainting only on a change keeps lamps at rest from repainting on every tick.
    if (view->updateLevels())
        view->repaint();
}

void LEDContainer::resized()
{
    UIContainer::resized();
    view->setBounds (getAreaBelowTitle (*this));
}
