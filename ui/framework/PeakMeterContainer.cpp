/*
 * Wraps a PeakMeterView in a titled container. attach points the view at the engine's display
 * values for the parameter. Each refreshFromParameter lets the view copy those values and repaints
 * only when they moved. resized places the view below the title, inside the margins.
 */
#include "ui/framework/PeakMeterContainer.h"

#include "engine/ParameterUI.h"
#include "ui/framework/EngineDisplayValues.h"

PeakMeterContainer::PeakMeterContainer (ParameterUI* shownParameter, std::string titleText)
    : UIContainer (shownParameter, std::move (titleText))
{
    view.accentColour = accentColour;
    addAndMakeVisible (view);
    needsPolling = true;
}

PeakMeterContainer::~PeakMeterContainer() = default;

void PeakMeterContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    // The view keeps the engine's pointer and count as they come; with no values, takeValues
    // copies nothing and drawBar draws only the track.
    const auto display = EditorHelpers::findDisplayValues (state.processor, parameter);
    view.values = display.values;
    view.valueCount = display.count;
}

void PeakMeterContainer::setAccentColour (juce::Colour colour)
{
    accentColour = colour;
    view.accentColour = colour;
}

void PeakMeterContainer::setInactive (bool shouldBeInactive)
{
    UIContainer::setInactive (shouldBeInactive);
    // The inactive flag only dims the bar, so a repaint is needed at once rather than waiting for
    // a value change.
    view.inactive = shouldBeInactive;
    view.repaint();
}

void PeakMeterContainer::refreshFromParameter()
{
    if (view.takeValues())
        view.repaint();
}

void PeakMeterContainer::resized()
{
    UIContainer::resized();
    // The view starts below the title strip, so its height loses the title and both margins; e.g.
    // height 100, title 20 and margins 4 and 4 give 72.
    const float t = getTitleHeight();
    view.setBounds (static_cast<int> (getLeftMargin()), static_cast<int> (getTopMargin() + t),
                    static_cast<int> (static_cast<float> (getWidth()) - (getLeftMargin() + getRightMargin())),
                    static_cast<int> (static_cast<float> (getHeight()) - t - (getTopMargin() + getBottomMargin())));
}
