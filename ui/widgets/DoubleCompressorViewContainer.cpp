#include "ui/widgets/DoubleCompressorViewContainer.h"

#include "engine/Parameter.h"
#include "engine/ParameterUI.h"
#include "ui/widgets/AreaBelowTitle.h"
#include "ui/widgets/FeedbackValues.h"
#include "ui/widgets/ParameterEditRecords.h"

DoubleCompressorViewContainer::DoubleCompressorViewContainer (ParameterUI* display, std::string titleText,
                                                              Parameter* upper, Parameter* lower)
    : UIContainer (display, std::move (titleText))
    , window (std::make_unique<DoubleCompressorWindow>())
    , upperParameter (upper)
    , lowerParameter (lower)
{
    window->showLevel = &showLevel;
    needsPolling = true;
    addAndMakeVisible (*window);
}

DoubleCompressorViewContainer::~DoubleCompressorViewContainer() = default;

void DoubleCompressorViewContainer::resized()
{
    UIContainer::resized();
    window->setBounds (getAreaBelowTitle (*this));
}

void DoubleCompressorViewContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    const auto hostParameter = [&state] (const Parameter* p)
    { return p != nullptr ? state.getParameter (juce::String (p->name)) : nullptr; };

    window->thresholds.state = &state;
    window->thresholds.upper = hostParameter (upperParameter);
    window->thresholds.lower = hostParameter (lowerParameter);
    levelSource = findFeedbackValues (state, parameter);

    if (levelSource != nullptr)
        window->levelSource = levelSource;
}

void DoubleCompressorViewContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    window->accentColour = colour;
}

void DoubleCompressorViewContainer::setInactive (bool shouldBeInactive)
{
    UIContainer::setInactive (shouldBeInactive);
    window->inactive = shouldBeInactive;
}

void DoubleCompressorViewContainer::refreshFromParameter() { window->refresh(); }

void DoubleCompressorViewContainer::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isRightButtonDown() || delegate == nullptr)
        return;

    delegate->showControlEditor (makeParameterEditRecords ({ upperParameter, lowerParameter }));
}
