/*
 * Connects a CompressorWindow to the plug-in state. attach points the window's sources at the
 * display parameter's feedback cells and binds its two drag parameters. Each poll copies changed
 * cells into the window and repaints.
 */
#include "ui/widgets/CompressorViewContainer.h"

#include "engine/Parameter.h"
#include "engine/ParameterUI.h"
#include "ui/framework/ParameterListening.h"
#include "ui/widgets/FeedbackValues.h"

CompressorViewContainer::CompressorViewContainer (ParameterUI* display, std::string titleText, Parameter* first,
                                                  Parameter* second)
    : WindowContainer (display, std::move (titleText))
    , firstParameter (first)
    , secondParameter (second)
{
    needsPolling = true;
}

CompressorViewContainer::~CompressorViewContainer() = default;

// With no feedback block found, the sources stay null and takeSources then reports no change.
void CompressorViewContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    // Only a parameter that keeps all five values is read, so nothing reads past its cells.
    if (auto* values = EditorHelpers::findFeedbackValues (state, parameter, CompressorWindow::sourceCount))
        for (size_t i = 0; i < window->sources.size(); ++i)
            window->sources[i] = values + i;

    // Bound even without feedback values, so drags still reach both parameters.
    window->first.bind (state, firstParameter);
    window->second.bind (state, secondParameter);
}

void CompressorViewContainer::refreshFromParameter()
{
    // Repaints only after a change, so a steady display costs no redraw per poll.
    if (window->takeSources())
        window->repaint();
}
