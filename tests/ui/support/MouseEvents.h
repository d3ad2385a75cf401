#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace uitest
{
/** A mouse event on `component` at `position` (its own coordinates) with these buttons held, as
    JUCE hands it to mouseDown, mouseDrag or mouseUp.
*/
inline juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                             0.0f, &component, &component, now, position, now, 1, false);
}
} // namespace uitest
