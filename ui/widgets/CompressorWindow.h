#pragma once

#include "ui/framework/IgnoresRightButton.h"
#include "ui/framework/ParameterValueBinding.h"
#include "ui/framework/UIView.h"

#include <array>
#include <atomic>

/** The static transfer curve of a single-threshold compressor, drawn from five display values of
    the engine (`shown`, copied in by the owning container): threshold (dB), slope above it (output
    dB per input dB), knee half-width (dB), level (dB + 100) and output gain (dB). The area under
    the curve is shaded from the left up to the level.

    A drag along the rising diagonal changes the first parameter (one full range per window
    diagonal), along the falling diagonal the second (one full range per half diagonal); one drag
    is one undo step.
*/
class CompressorWindow : public IgnoresRightButton<UIView>
{
public:
    enum Source
    {
        threshold,
        slope,
        knee,
        level,
        gain,
        sourceCount
    };

    CompressorWindow();
    ~CompressorWindow() override;

    /** The curve for `values` (indexed by `Source`) in a window of this size. */
    static juce::Path buildCurve (const std::array<float, sourceCount>& values, float width, float height);

    /** The shaded share of the width for a level (dB + 100): none up to 46.67, all from 100. */
    static double levelFraction (float level);

    /** Copies every finite source value that differs into `shown`; true when one did. */
    bool takeSources();

    void paint (juce::Graphics& g) override;
    void ownMouseDown (const juce::MouseEvent& e) override;
    void ownMouseDrag (const juce::MouseEvent& e) override;
    void ownMouseUp (const juce::MouseEvent& e) override;

    std::array<const std::atomic<float>*, sourceCount> sources {};
    ParameterValueBinding first;
    ParameterValueBinding second;
    std::array<float, sourceCount> shown {};
    int dragStartX = 0;
    int dragStartY = 0;
    float dragStartFirst = 0.0f;
    float dragStartSecond = 1.0f;

private:
    void endGestures();

    ParameterValueBinding::SharedTransaction dragTransaction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompressorWindow)
};
