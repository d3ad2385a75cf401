#pragma once

#include "dsp/BiquadCoefficients.h"
#include "ui/framework/HostParameterGesture.h"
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
   handles and readouts and repaints. `paint` only draws the cached paths.
*/
class DoubleFilterView : public UIView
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

    /** What one filter's response is drawn for. */
    struct FilterSettings
    {
        float cutoff = 12.0f;
        float resonance = 0.0f;
        float gain = 0.0f;
        int type = 0;
        bool enabled = false;
    };

    static constexpr float displaySampleRate = 44100.0f;
    static constexpr float maximumCutoff = 22050.0f / 1.005f;
    static constexpr float levelLimit = 24.0f;

    DoubleFilterView (std::array<Parameter*, slotCount> slotParameters);
    ~DoubleFilterView() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Writes `position` (0 ... 1) into a slot's parameter: a cutoff between its
       range's ends on the note scale, any other slot linearly.
    */
    void setParameterFromNormalised (float position, int slot);

    /** (value − minimum) / (maximum − minimum); 0 for an empty range. */
    static float normalise (float value, const XYAxisInfo& axis);

    /** Binds the host parameters, the display values and the enable switches. */
    void attach (juce::AudioProcessorValueTreeState& valueTreeState);

    /** Records a parameter change (any thread). */
    void parameterChanged (const juce::String& parameterID, float newValue);

    /** The timer's part: notices changed display values, then rebuilds and
     * repaints when dirty. */
    void refresh();

    /** The accent colour and the two shades derived from it (channels × 5/6
       towards white and towards black), which also colour the switches.
    */
    void setColours (juce::Colour accent);

    /** The magnitude |H| of a section at x, a fraction of the Nyquist frequency,
     * in double precision. */
    static double sectionMagnitude (const BiquadCoefficients& c, double x);

    /** The coefficients the display uses for a filter: cutoff and resonance
     * limited as drawn. */
    static BiquadCoefficients designFilter (const FilterSettings& filter);

    /** The combined level in dB at frequency `hz` (not limited): the product of
       the enabled filters' magnitudes, 0 dB when neither is.
    */
    static double combinedLevel (const FilterSettings& a, const FilterSettings& b, double hz);

    /** The closed response area for a view width × height. */
    static juce::Path buildResponsePath (float width, float height, const FilterSettings& a, const FilterSettings& b);

    /** x of a frequency and frequency of an x (11 octaves from 12 Hz across
     * `width`). */
    static float frequencyToX (float hz, float width);
    static float xToFrequency (float x, float width);

    /** y of a level in dB (+24 at the top, −24 at the bottom). */
    static float levelToY (float decibels, float height);

    /** "1000 Hz", a line break, "0.0 dB". */
    static juce::String readoutText (float cutoff, float resonance);

    /** A cutoff limited to what the display draws: 12 ... 21940.298 Hz; 12 Hz
     * when not finite. */
    static float limitCutoff (float hz);

    /** A resonance or gain limited to ±24 dB; 0 when not finite. */
    static float limitLevel (float decibels);

    std::array<std::unique_ptr<XYAxisInfo>, slotCount> bounds;
    std::array<juce::RangedAudioParameter*, slotCount> hostParameters {};
    juce::AudioProcessorValueTreeState* state = nullptr;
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
    FilterSettings hostSettings (bool filterA) const;

    bool isEnabledA() const;
    bool isEnabledB() const;

    void updateHandles();
    void rebuildPaths();
    void writeReadouts (const FilterSettings& a, const FilterSettings& b);
    void moveChosenFilter (juce::Point<int> mouse);

    // From press to release: one host gesture per parameter moved, all in one undo transaction.
    HostParameterGesture::SharedTransaction dragTransaction;
    std::array<std::unique_ptr<HostParameterGesture>, slotCount> gestures;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DoubleFilterView)
};
