#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <string>
#include <vector>

class Parameter;

/** The pictures of the slider look-and-feel as pure functions of the drawing arguments, so that
    drawing, hit tests and tests share one piece of maths. Coordinates are the slider's local ones;
    JUCE rotary angles are radians clockwise from twelve o'clock.
*/
namespace SliderGeometry
{
/** The text a slider shows for `sliderValue`: the fixed text when there is one; else, without
    labels, the parameter's own text (empty without a parameter); else the label at the truncated
    value. A value that indexes no label shows the parameter's text, and a value the parameter
    cannot name either shows nothing.
*/
std::string valueText (double sliderValue, const juce::String& fixedText, const std::vector<std::string>& valueLabels,
                       const Parameter* parameter);

/** The filled bar of a linear slider: horizontal from the left edge (or from the centre with
    `centredBar`) to sliderPos; vertical from sliderPos down to the bottom.
*/
juce::Path linearBar (int x, int y, int width, int height, float sliderPos, bool horizontal, bool centredBar);

/** The thin modulation bar from sliderPos to the modulated position (0..1 of the slider's length). */
juce::Path linearModulationBar (int x, int y, int width, int height, float sliderPos, bool horizontal,
                                float modulationValue);

/** The handle of a horizontal centred bar; k is the scaled line thickness. */
juce::Rectangle<float> centredBarHandle (int y, int height, float sliderPos, float lineThickness);

/** Where a linear slider writes its value: beside the bar's end, on the side where it fits.
    `fontHeight` is the height the text is drawn at, `unclampedFontHeight` the scaled font height
    before it was limited to the slider's width.
*/
juce::Rectangle<int> linearTextBox (int x, int y, int width, int height, float sliderPos, bool horizontal,
                                    float fontHeight, float unclampedFontHeight);

struct KnobFrame
{
    float centreX = 0.0f;
    float centreY = 0.0f;
    float radius = 0.0f; // R0: half the shorter side, halved as integers
    float angle = 0.0f;  // the pointer's angle
};

KnobFrame knobFrame (int x, int y, int width, int height, float sliderPosProportional, float rotaryStartAngle,
                     float rotaryEndAngle);

/** The ring open 36° around the pointer, with the dot just inside the gap; dm = the scaled double margin. */
juce::Path knobRing (const KnobFrame& frame, float doubleMargin);

/** The arc from the pointer to the modulated position. */
juce::Path knobModulationArc (const KnobFrame& frame, float doubleMargin, float sliderPosProportional,
                              float modulationValue, float rotaryStartAngle, float rotaryEndAngle);

/** Where a knob writes its value: a box of the font's height across the middle half. */
juce::Rectangle<int> knobTextBox (int width, float centreY, float fontHeight);

/** Centre style pictures; v is the slider's value. */
juce::Path doubleFilterStyle (float width, float height, float v);
juce::Path shapeStyle (int x, int y, int width, int height, float v);
juce::Path warmthStyle (int x, int y, int width, int height, float v);

enum WaveformId
{
    cosWave = 0,
    sinWave = 1,
    triWave = 2,
    sawWave = 3,
    sqrWave = 4
};

struct WaveformStyle
{
    std::vector<int> ids;
    bool withDuty = false;
};

/** Whether a centre style names the waveform morph (it starts with "waveform"). */
bool isWaveformStyle (const std::string& styleName);

/** The waveform list of a "waveform|..." style name; fewer than two tokens give sin, tri, saw, sqr. */
WaveformStyle parseWaveformStyle (const std::string& styleName);

struct MorphMix
{
    std::array<float, 5> weights {}; // by WaveformId
    float pulseThreshold = 0.5f;
};

/** The weight of each waveform and the square's pulse threshold at slider value v. With duty the
    first N / (N + 1) of the range morphs the waveforms and the rest narrows the pulse to 0.15.
*/
MorphMix morphMix (const WaveformStyle& style, float v);

/** The 41-point waveform picture at slider value v. */
juce::Path waveformMorph (int width, int height, float v, const WaveformStyle& style);
} // namespace SliderGeometry
