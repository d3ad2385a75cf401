#pragma once

#include "ui/framework/IgnoresRightButton.h"
#include "ui/framework/ParameterValueBinding.h"
#include "ui/framework/UIContainer.h"

#include <memory>
#include <vector>

class Parameter;

/** A phaser's frequency display: a lens-shaped panel with a logarithmic frequency grid from MIDI
    note `lowestNote` at the left edge to `highestNote` at the right, into which an owner may feed
    the positions (`notchNotes`, note numbers) and depths (`notchLevels`, dB) of the notches of two
    rows, drawn as coloured bars. A horizontal drag anywhere moves the frequency parameter by 127
    semitones per width. Nothing redraws it on a timer.
*/
class PhaserViewContainer : public IgnoresRightButton<UIContainer>
{
public:
    PhaserViewContainer (Parameter* mainParameter, Parameter* frequency, std::string titleText);
    ~PhaserViewContainer() override;

    void ownMouseDown (const juce::MouseEvent& e) override;
    void ownMouseDrag (const juce::MouseEvent& e) override;
    void ownMouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void attach (juce::AudioProcessorValueTreeState& state) override;

    /** The x of a frequency in a panel `width` wide, limited to the panel. */
    float frequencyToX (float hz, float width) const;

    /** The frequency written for a drag of `deltaX` pixels in a panel `width` wide from `startNote`. */
    static float dragFrequency (float startNote, float deltaX, float width);

    /** The panel's lens-shaped outline for width × height. */
    static juce::Path buildOutline (int width, int height);

    /** The bars of both notch rows; empty unless both notch inputs are set. */
    juce::Path buildNotchBars (float width, float height) const;

    int stageCount = 1;
    float notchWidth = 4.0f;
    float notchOpacity = 1.0f;
    const float* notchNotes = nullptr;
    const float* notchLevels = nullptr;
    juce::Path outlinePath;
    juce::Point<int> dragStart;
    float dragStartNote = 0.0f;
    Parameter* frequencySource = nullptr;
    ParameterValueBinding frequencyValue;
    int lowestNote = 13;
    int highestNote = 138;
    std::vector<int> majorLines { 100, 1000, 10000 };
    std::vector<int> minorLines { 20,  30,  40,  50,   60,   80,   90,   200,  300,  400,  500,
                                  600, 800, 900, 2000, 3000, 4000, 5000, 6000, 8000, 9000, 20000 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PhaserViewContainer)
};
