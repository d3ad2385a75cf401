/*
 * Binds an upper and a lower threshold parameter for a DoubleCompressorWindow and hands it the
 * level that the display parameter publishes. The window reads whatever attach leaves in place:
 * thresholds that fail to bind stay null, and refresh skips them.
 */
#include "ui/widgets/DoubleCompressorViewContainer.h"

#include "engine/Parameter.h"
#include "engine/ParameterUI.h"
#include "ui/framework/ParameterListening.h"
#include "ui/widgets/FeedbackValues.h"
#include "ui/widgets/ParameterEditRecords.h"

DoubleCompressorViewContainer::DoubleCompressorViewContainer (ParameterUI* display, std::string titleText,
                                                              Parameter* upper, Parameter* lower)
    : WindowContainer (display, std::move (titleText))
    , upperParameter (upper)
    , lowerParameter (lower)
{
    // The window reads this container's flag through the pointer, so setting showLevel needs no
    // call into the window.
    window->showLevel = &showLevel;
    needsPolling = true;
}

DoubleCompressorViewContainer::~DoubleCompressorViewContainer() = default;

void DoubleCompressorViewContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    // A failed bind leaves the drag's pointer null, so the window's refresh skips that threshold.
    window->thresholds.upper = upperBinding.bind (state, upperParameter) ? &upperBinding : nullptr;
    window->thresholds.lower = lowerBinding.bind (state, lowerParameter) ? &lowerBinding : nullptr;
    levelSource = EditorHelpers::findFeedbackValues (state, parameter);

    // Without feedback values, the window keeps whatever level source it had.
    if (levelSource != nullptr)
        window->levelSource = levelSource;
}

void DoubleCompressorViewContainer::refreshFromParameter() { window->refresh(); }

std::vector<ControlEditRecord> DoubleCompressorViewContainer::getControlEditRecords (const juce::MouseEvent&)
{
    // The upper threshold comes first, then the lower.
    return EditorHelpers::makeParameterEditRecords ({ upperParameter, lowerParameter });
}
