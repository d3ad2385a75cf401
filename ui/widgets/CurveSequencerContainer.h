#pragma once

#include "ui/framework/UIContainer.h"
#include "ui/widgets/CurveSequencerGrid.h"
#include "ui/widgets/CurveSequencerStep.h"
#include "ui/widgets/CurveSequencerStepDelegate.h"

#include <atomic>
#include <memory>
#include <vector>

class Parameter;

/** A sequence of 16 steps drawn as one continuous curve with a filled area beneath it. The
    container's parameter and its linked ones give the steps' levels; with exactly 32 of them the
    second 16 give the steps' shapes, and each step gets a footer (12 % of its height) showing its
    shape. Fewer than 16 parameters cannot make a sequence: the list's bounds-tested access raises
    the standard out-of-range error and nothing is built.

    The grid over the steps turns the mouse into parameter changes; a right click opens the control
    editor for the level (or, on a footer, the shape) of the step under the mouse. The editor's
    timer polls the container: it repaints the steps whose values changed and keeps each step's
    end level at its successor's start. An owner may show a playhead by pointing `playheadSource`
    at two display values (position in steps, output level 0 ... 1).
*/
class CurveSequencerContainer : public UIContainer, public CurveSequencerStepDelegate
{
public:
    static constexpr int sequenceLength = 16;

    CurveSequencerContainer (Parameter* firstLevel, std::vector<Parameter*> stepParameters, std::string titleText);
    ~CurveSequencerContainer() override;

    void attach (juce::AudioProcessorValueTreeState& state) override;
    void setAccentColour (juce::Colour colour) override;
    void setInactive (bool shouldBeInactive) override;
    void refreshFromParameter() override;
    void resized() override;
    std::vector<ControlEditRecord> getControlEditRecords (const juce::MouseEvent& e) override;
    void stepValueChanged (int index, float level) override;

    /** The darker colour of every other colour group: red, green and blue × 0.7692308. */
    static juce::Colour darkColour (juce::Colour accent);

    /** The number of steps in one colour group for a `colourGroup` setting. */
    static int groupLength (float colourGroup);

    const std::atomic<float>* playheadSource = nullptr;
    float heightScale = 1.0f;
    int stepCount = sequenceLength;
    float colourGroup = 1.0f;
    std::vector<std::unique_ptr<CurveSequencerStep>> steps;
    std::unique_ptr<CurveSequencerGrid> grid;
    CurveSequencerStep* playheadStep = nullptr;

private:
    void applyColourGroups();
    void updatePlayhead();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurveSequencerContainer)
};
