#pragma once

#include "ui/framework/CommonLookAndFeel.h"

#include <string>
#include <vector>

/** Draws the editor's faders and knobs. A linear slider is a gradient bar inside a thin white
    outline with its value written beside the bar's end (or, with `centredBar`, a bar from the
    centre and a handle); a knob is a ring open at its pointer with a dot in the gap and its value,
    or a small live picture (`centreStyle`), in the middle. Both show the engine's modulated value
    as a darker bar or arc from the control's position.

    The owning container writes the members below; whenever it changes `modulationActive` or
    `modulationValue` it calls `clearPaths` and repaints. The paths are a cache keyed by the slider's
    value and bounds, so a repaint for any other reason reuses them. Message thread only.
*/
class SliderLookAndFeel : public CommonLookAndFeel
{
public:
    SliderLookAndFeel();
    ~SliderLookAndFeel() override;

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    /** The whole slider is the slider area; there is no text box (the value is drawn here). */
    juce::Slider::SliderLayout getSliderLayout (juce::Slider& slider) override;

    /** The fixed text, the label at the slider's value, or the parameter's text for it. */
    std::string getValueText (juce::Slider& slider) const;

    /** Draws `centreStyle` in the current colour; called by drawRotarySlider. */
    void drawCentreStyle (juce::Graphics& g, int x, int y, int width, int height, juce::Slider& slider);

    /** Builds the waveform picture into `stylePath` while it is empty. */
    void drawWaveformMorph (int width, int height, juce::Slider& slider, std::vector<int> waveformIds, bool withDuty);

    /** Forgets the cached paths, so the next paint builds them again. */
    void clearPaths();

    /** The accent colour with its red, green and blue halved. */
    juce::Colour getDarkerAccent() const;

    juce::String fixedText;
    std::vector<std::string> valueLabels;
    bool hasCentreStyle = false;
    bool centredBar = false;
    std::string centreStyle;
    float cachedValue = 0.0f;
    bool modulationActive = false;
    float modulationValue = 0.0f;
    juce::Rectangle<int> cachedBounds;
    juce::Path valuePath;
    juce::Path stylePath;
    juce::Path modulationPath;

private:
    /** Clears the paths when the value or the bounds differ from the cached ones. */
    void updatePathCache (juce::Slider& slider, int x, int y, int width, int height);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderLookAndFeel)
};
