#pragma once

#include "ui/framework/UIContainer.h"

#include <utility>
#include <vector>

namespace uitest
{
/** The smallest real container: the base with nothing bound. */
class PlainContainer : public UIContainer
{
public:
    using UIContainer::UIContainer;

    void attach (juce::AudioProcessorValueTreeState&) override {}
};

/** Keeps every request to open the control editor. */
struct RecordingDelegate : UIContainerDelegate
{
    void showControlEditor (std::vector<ControlEditRecord> records) override { calls.push_back (std::move (records)); }

    std::vector<std::vector<ControlEditRecord>> calls;
};
} // namespace uitest
