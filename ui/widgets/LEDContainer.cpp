#include "ui/widgets/LEDContainer.h"

#include "engine/ParameterUI.h"
#include "ui/widgets/FeedbackValues.h"

LEDContainer::LEDContainer (ParameterUI* displayParameter, std::string titleText)
    : UIContainer (displayParameter, std::move (titleText))
    , view (std::make_unique<LEDView>())
{
    needsPolling = true;
    addAndMakeVisible (*view);
}

LEDContainer::~LEDContainer() = default;

void LEDContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    view->source = findFeedbackValues (state, parameter);
}

void LEDContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    view->accentColour = colour;
}

void LEDContainer::refreshFromParameter()
{
    if (view->updateLevels())
        view->repaint();
}

void LEDContainer::resized()
{
    UIContainer::resized();
    const auto left = getLeftMargin();
    const auto right = getRightMargin();
    const auto top = getTopMargin();
    const auto bottom = getBottomMargin();
    view->setBounds (static_cast<int> (left), static_cast<int> (top + titleHeight),
                     static_cast<int> (static_cast<float> (getWidth()) - left - right),
                     static_cast<int> (static_cast<float> (getHeight()) - titleHeight - top - bottom));
}
