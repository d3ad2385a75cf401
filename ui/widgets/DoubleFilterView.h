#pragma once

#include "ui/framework/DoubleFilterResponse.h"
#include "ui/framework/IgnoresRightButton.h"
#include "ui/framework/ParameterValueBinding.h"
#include "ui/framework/UIView.h"
#include "ui/framework/XYControlView.h"

#include <array>
#include <atomic>
#include <memory>

class OnOffContainer;
class Parameter;

/** The display of two filters in series, A a low-pass and B a high-pass: their
   combined magnitude response over 11 octaves from 12 Hz, ±24 dB, one handle
   per filter (cutoff across, resonance up), a readout per filter, an enable
   switch per filter ("LP", "HP") when the filter has an enable parameter, and,
   when the engine publishes them, a fainter response of the engine's current
    values.

    The eight parameter slots are A cutoff, resonance, gain, enable, then the
   same for B; any may be empty. A filter counts as enabled when its enable
   parameter is on and it has a cutoff; without enable parameters both filters
   are off and the response is flat.

    Parameter changes may arrive on any thread: they are stored in atomics, and
   the next `refresh` (editor timer, message thread) rebuilds the cached paths,
   handles and readouts and repaints. `paint` only draws the cached paths. The
   response, the axes and the readout text are `DoubleFilterResponse`'s.
*/
class DoubleFilterView : public IgnoresRightButton<UIView>
{
public:
    enum Slot
    {
        cutoffA = 0,
        resonanceA,
        gainA,
        enableA,
        cutoffB,
        resonanceB,
        gainB,
        enableB,
        slotCount
    };

    DoubleFilterView (std::array<Parameter*, slotCount> slotParameters);
    ~DoubleFilterView() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void ownMouseDown (const juce::MouseEvent& e) override;
    void ownMouseDrag (const juce::MouseEvent& e) override;
    void ownMouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Writes `position` (0 ... 1) into a slot's parameter: a cutoff between its
       range's ends on the note scale, any other slot linearly.
    */
    void setParameterFromNormalised (float position, int slot);

    /** (value − minimum) / (maximum − minimum); 0 for an empty range. */
    static float normalise (float value, const XYAxisInfo& axis);

    /** Binds the enable switches and takes the slots' values (set `slotValues` first). */
    void attach (juce::AudioProcessorValueTreeState& state);

    /** Records a change of the parameter in `slot` (any thread): an enable's state, and the
        rebuild at the next refresh. */
    void slotChanged (int slot, float newValue);

    /** The timer's part: notices changed display values, then rebuilds and
     * repaints when dirty. */
    void refresh();

    /** The accent colour and the two shades derived from it (channels × 5/6
       towards white and towards black), which also colour the switches.
    */
    void setColours (juce::Colour accent);

    std::array<std::unique_ptr<XYAxisInfo>, slotCount> bounds;
    /** The owner's binding of each slot, or null where the state lacks the parameter. */
    std::array<ParameterValueBinding*, slotCount> slotValues {};
    std::array<Parameter*, slotCount> sources {};
    std::atomic<bool> enabledA { false };
    std::atomic<bool> enabledB { false };
    float minFrequency = 12.0f;
    unsigned int octaves = 11;
    float decibelRange = 24.0f;
    std::atomic<bool> dirty { false };
    std::unique_ptr<OnOffContainer> enableSwitchA;
    std::unique_ptr<juce::Label> readoutA;
    std::unique_ptr<OnOffContainer> enableSwitchB;
    std::unique_ptr<juce::Label> readoutB;
    bool dragging = false;
    bool draggingA = false;
    juce::Point<int> handleA;
    juce::Point<int> handleB;
    juce::Path responsePath;
    juce::Path handlePathA;
    juce::Path handlePathB;
    juce::Path displayPath;
    std::array<std::atomic<float>*, 6> displaySources {};
    std::array<float, 6> lastDisplay {};
    bool hovering = false;
    juce::Point<int> mousePosition;
    bool nearA = true;
    juce::Colour lightColour;
    juce::Colour darkColour;
    int typeA = 0;
    int typeB = 1;

private:
    /** A slot's current host value, or `fallback` without a host parameter. */
    float hostValue (int slot, float fallback) const;

    /** Filter A's or B's settings from the host values. */
    DoubleFilterResponse::FilterSettings hostSettings (bool filterA) const;

    bool isEnabledA() const;
    bool isEnabledB() const;

    void updateHandles();
    void rebuildPaths();
    void writeReadouts (const DoubleFilterResponse::FilterSettings& a, const DoubleFilterResponse::FilterSettings& b);
    void moveChosenFilter (juce::Point<int> mouse);
    void endGestures();

    // From press to release: one host gesture per parameter moved, all in one undo transaction.
    ParameterValueBinding::SharedTransaction dragTransaction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DoubleFilterView)
};
