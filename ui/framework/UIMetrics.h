#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The process-wide sizes from which all editor drawing scales. They are computed by the editor
    that opens first without a saved size (and by every editor layout for `currentHeight`) and are
    shared by all editors in the process; all fields are 1 until then. Message thread only.
*/
struct UIMetrics
{
    static float referenceHeight;
    static float currentHeight;
    static float lineThickness;
    static float fontHeight;
    static float margin;
    static float headerHeight;
    static float pageSelectorHeight;
    static float keyboardHeight;
    static float pageAreaFraction;

    /** Sets every field for an editor of this height (S = height / 360). `currentHeight` becomes
        the height as well. A height that is not above 0 changes nothing.
    */
    static void compute (float editorHeight, bool hasPageSelector, bool hasKeyboard);

    /** Every field back to 1, as before the first editor. */
    static void reset();
};

/** The embedded typeface Oswald Light: every editor text uses it. Created from the plug-in's
    resources on the first call, once per process even when called from several threads at once.
*/
juce::Typeface::Ptr getUITypeface();

/** The embedded Oswald Bold face, for the about box. Created once, like `getUITypeface`. */
juce::Typeface::Ptr getBoldUITypeface();

/** A font of the embedded typeface at `height` (JUCE clamps it to 0.1 ... 10000). */
juce::Font getUIFont (float height);

/** The scaled sizes. With s = currentHeight / referenceHeight and f = pageAreaFraction: */
/** s × f × fontHeight, as a font of the embedded typeface. */
juce::Font getScaledFont();
/** max (1, s × f × margin). */
float getScaledMargin();
/** max (1, s × f × lineThickness). */
float getScaledLineThickness();
float getScaledHalfLine();
float getScaledDoubleMargin();
