#include "ui/widgets/CompressorViewContainer.h"

#include "engine/Parameter.h"
#include "engine/ParameterUI.h"
#include "ui/widgets/AreaBelowTitle.h"
#include "ui/widgets/FeedbackValues.h"

namespace
{
juce::RangedAudioParameter* findHostParameter (juce::AudioProcessorValueTreeState& state, const Parameter* parameter)
{
    return parameter != nullptr ? state.getParameter (juce::String (parameter->name)) : nullptr;
}
} // namespace

CompressorViewContainer::CompressorViewContainer (ParameterUI* display, std::string titleText, Parameter* first,
                                                  Parameter* second)
    : UIContainer (display, std::move (titleText))
    , window (std::make_unique<CompressorWindow>())
    , firstParameter (first)
    , secondParameter (second)
{
    needsPolling = true;
    addAndMakeVisible (*window);
}

CompressorViewContainer::~CompressorViewContainer() = default;

void CompressorViewContainer::resized()
{
    UIContainer::resized();
    window->setBounds (getAreaBelowTitle (*this));
}

void CompressorViewContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    window->valueTreeState = &state;

    // Only a parameter that keeps all five values is read, so nothing reads past its cells.
    if (auto* values = findFeedbackValues (state, parameter, CompressorWindow::sourceCount))
        for (size_t i = 0; i < window->sources.size(); ++i)
            window->sources[i] = values + i;

    window->firstAudioParameter = findHostParameter (state, firstParameter);
    window->secondAudioParameter = findHostParameter (state, secondParameter);
}

void CompressorViewContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    window->accentColour = colour;
    window->repaint();
}

void CompressorViewContainer::refreshFromParameter()
{
    if (window->takeSources())
        window->repaint();
}
