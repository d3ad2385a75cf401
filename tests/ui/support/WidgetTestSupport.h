#pragma once

#include "ui/framework/UIContainer.h"
#include "ui/framework/UIContainerDelegate.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace uitest
{
/** A mouse event in `component` at `position` whose press happened at `downPosition`, with the
    given buttons held (for a release, the button released), as JUCE delivers drags and releases.
*/
juce::MouseEvent makeMouseEvent (juce::Component& component, juce::Point<float> position,
                                 juce::Point<float> downPosition, juce::ModifierKeys::Flags buttons);

/** A left-button press at `position`, then a drag to each point, then the release at the last one. */
void leftDrag (juce::Component& component, juce::Point<float> from, std::initializer_list<juce::Point<float>> to);

/** A left-button click (press and release) at `position`. */
void leftClick (juce::Component& component, juce::Point<float> position);

/** A right-button press and release at `position`, handed to `target`'s own handlers. */
void rightPress (juce::Component& target, juce::Point<float> position);

/** Attaches the container to `state`, gives it that size, refreshes it three times as the editor's
    timer would and returns what it paints.
*/
juce::Image attachRefreshAndRender (UIContainer& container, juce::AudioProcessorValueTreeState& state, int width,
                                    int height);

/** Keeps what containers hand to the control editor. */
struct RecordingDelegate : UIContainerDelegate
{
    void showControlEditor (std::vector<ControlEditRecord> records) override { calls.push_back (std::move (records)); }

    std::vector<std::vector<ControlEditRecord>> calls;
};
} // namespace uitest
