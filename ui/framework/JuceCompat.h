#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor builds on JUCE 7.0.5. The few JUCE 8 facilities its drawing code is written against
    are given here in their JUCE 7 form, so that moving to JUCE 8 touches this file only.
*/
namespace JuceCompat
{
/** JUCE 8: juce::FontOptions (typeface).withHeight (height). JUCE clamps the height to
    0.1 ... 10000 in both versions.
*/
inline juce::Font makeFont (const juce::Typeface::Ptr& typeface, float height)
{
    return juce::Font (typeface).withHeight (height);
}

} // namespace JuceCompat
