#pragma once

#include "ui/framework/UIContainer.h"
#include "ui/widgets/MultiCurvesComponent.h"

#include <atomic>
#include <memory>

class ParameterUI;

/** A decorative oscilloscope display: a `MultiCurvesComponent` that fills the container inside its
    margins, over the title strip (the title is not shown). It reads no value; the bound display
    parameter serves only the control editor's record. The curves animate on their own timer while
    they show; the editor's timer only repaints the container when an owner asks with
    `repaintRequested`.
*/
class MultiOscilloscopeContainer : public UIContainer
{
public:
    MultiOscilloscopeContainer (ParameterUI* displayParameter, std::string titleText);
    ~MultiOscilloscopeContainer() override;

    void attach (juce::AudioProcessorValueTreeState& state) override;
    void refreshFromParameter() override;
    void resized() override;

    std::unique_ptr<MultiCurvesComponent> component;

    /** Set by an owner from any thread; the next editor tick repaints the container. */
    std::atomic<bool> repaintRequested { false };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiOscilloscopeContainer)
};
