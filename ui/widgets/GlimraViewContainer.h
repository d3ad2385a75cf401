#pragma once

#include "ui/framework/UIContainer.h"
#include "ui/widgets/GlimraWing.h"

#include <array>
#include <atomic>
#include <memory>

class ParameterUI;

/** The note name of a MIDI note number with its octave, C4 being note 60: "A4" for 69, "C-1" for 0,
    "B-2" for −1. Defined for every int.
*/
juce::String frequencyToNoteName (int note);

/** The widgets' label font: the editor's embedded typeface (the one `getUITypeface` returns) at
    JUCE's default height, made once. Callers copy it and set their own height.
*/
const juce::Font& getLabelTypeface();

/** Two voices of a pitched process as a winged figure: display values 0 and 1 of the display
    parameter close the upper and lower wing pairs (0 open, 1 closed); values 2 and 3 are two
    frequencies in Hz, shown at the bottom corners as note, deviation in semitones and frequency.
    The editor's timer polls it.
*/
class GlimraViewContainer : public UIContainer
{
public:
    GlimraViewContainer (ParameterUI* displayParameter, std::string titleText);
    ~GlimraViewContainer() override;

    /** Takes the engine's four display values; without them the labels stay empty and the wings open. */
    void attach (juce::AudioProcessorValueTreeState& state) override;
    void refreshFromParameter() override;
    void resized() override;
    void paint (juce::Graphics& g) override;

    /** The three-line readout of a frequency: note name, deviation from it, frequency in Hz. */
    static juce::String readoutText (float frequency);

    /** The horizontal span of a wing in a container `width` wide for a wing value (0 open, 1 closed). */
    static juce::Range<int> wingSpan (int wingIndex, float width, float value);

    bool highlight = false;
    const std::atomic<float>* frequencySource = nullptr;
    std::unique_ptr<juce::Label> leftLabel;
    std::unique_ptr<juce::Label> rightLabel;
    std::array<juce::Label*, 2> labels {};
    juce::Font labelFont;
    const std::atomic<float>* wingSource = nullptr;
    std::array<float, 2> shownWing {};
    std::array<float, 2> shownFrequency {};
    std::vector<std::unique_ptr<GlimraWing>> wings;
    bool shownHighlight = false;

private:
    void layOutWings();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlimraViewContainer)
};
