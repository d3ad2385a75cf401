/*
 * Holds the process-wide sizes as static fields derived from an editor's height, plus the embedded
 * typefaces and the scaled sizes built from them. compute sets every field from the scale height /
 * 360. The getScaled functions multiply by currentHeight / referenceHeight and by
 * pageAreaFraction. Margin and line thickness are then raised to at least 1.
 */
#include "ui/framework/UIMetrics.h"

#include "ui/framework/JuceCompat.h"

#include <VantrelBinaryData.h>

#include <algorithm>
#include <cmath>

float UIMetrics::referenceHeight = 1.0f;
float UIMetrics::currentHeight = 1.0f;
float UIMetrics::lineThickness = 1.0f;
float UIMetrics::fontHeight = 1.0f;
float UIMetrics::margin = 1.0f;
float UIMetrics::headerHeight = 1.0f;
float UIMetrics::pageSelectorHeight = 1.0f;
float UIMetrics::keyboardHeight = 1.0f;
float UIMetrics::pageAreaFraction = 1.0f;

void UIMetrics::compute (float editorHeight, bool hasPageSelector, bool hasKeyboard)
{
    // An editor without height has no sizes to scale from: the previous ones stay.
    if (! std::isfinite (editorHeight) || editorHeight <= 0.0f)
        return;

    // A height of 720 gives s = 2: line thickness 3, font height 40, margin 4.4, header 70.
    const auto s = editorHeight / 360.0f;
    referenceHeight = editorHeight;
    currentHeight = editorHeight;
    lineThickness = 1.5f * s;
    fontHeight = 20.0f * s;
    margin = 2.2f * s;
    headerHeight = 35.0f * s;
    pageSelectorHeight = hasPageSelector ? 25.0f * s : 0.0f;
    keyboardHeight = hasKeyboard ? 50.0f * s : 0.0f;
    // This is the share of the height left for pages: at 720 with page selector and keyboard, (720
    // − 70 − 50 − 100) / 720 = 500 / 720 ≈ 0.694.
    pageAreaFraction = (editorHeight - headerHeight - pageSelectorHeight - keyboardHeight) / editorHeight;
}

void UIMetrics::reset()
{
    // All ones make the scale ratio and the page fraction neutral.
    referenceHeight = currentHeight = lineThickness = fontHeight = margin = 1.0f;
    headerHeight = pageSelectorHeight = keyboardHeight = pageAreaFraction = 1.0f;
}

namespace
{
// A function-local static is initialised once even under concurrent first calls (C++11), and
// the typeface lives until the library is unloaded.
juce::Typeface::Ptr createTypeface (const char* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size));
}

float scale()
{
    // compute sets both heights equal, so the ratio is 1 until currentHeight alone changes; a
    // non-finite result falls back to 1.
    const auto s = UIMetrics::currentHeight / UIMetrics::referenceHeight;
    return std::isfinite (s) ? s : 1.0f;
}

// Keeps margins and lines at least one pixel wide however small the editor is.
float atLeastOne (float value) { return static_cast<float> (std::max (1.0, static_cast<double> (value))); }
} // namespace

juce::Typeface::Ptr getUITypeface()
{
    static const juce::Typeface::Ptr typeface =
        createTypeface (VantrelBinaryData::OswaldLight_ttf, VantrelBinaryData::OswaldLight_ttfSize);
    return typeface;
}

juce::Typeface::Ptr getBoldUITypeface()
{
    static const juce::Typeface::Ptr typeface =
        createTypeface (VantrelBinaryData::OswaldBold_ttf, VantrelBinaryData::OswaldBold_ttfSize);
    return typeface;
}

juce::Font getUIFont (float height)
{
    // Copies share the parsed typeface; each call only sets the height.
    static const juce::Font font = JuceCompat::makeFont (getUITypeface(), 10.0f);
    // The base font is built once at height 10; each call returns a copy at the height asked for.
    return font.withHeight (height);
}

// With ratio 1, fraction 0.694 and fontHeight 40, the font is about 27.8 high.
juce::Font getScaledFont() { return getUIFont (scale() * (UIMetrics::pageAreaFraction * UIMetrics::fontHeight)); }

float getScaledMargin() { return atLeastOne (scale() * (UIMetrics::pageAreaFraction * UIMetrics::margin)); }

float getScaledLineThickness()
{
    return atLeastOne (scale() * (UIMetrics::pageAreaFraction * UIMetrics::lineThickness));
}

float getScaledHalfLine() { return getScaledLineThickness() / 2.0f; }

float getScaledDoubleMargin() { return 2.0f * getScaledMargin(); }
