#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A JUCE component whose own mouse handling never sees the right button: the right button belongs
    to the container around it (it opens the control editor). A press that starts with the right
    button is dropped whole, its drags and its release included, and so is a right-button
    double-click; without that, a right-button drag would replay the drag state that the previous
    left press left behind.
    Threads: the message thread only.
*/
template <typename ComponentType>
class IgnoresRightButton : public ComponentType
{
public:
    using ComponentType::ComponentType;

    void mouseDown (const juce::MouseEvent& e) override
    {
        ignoringPress = e.mods.isRightButtonDown();

        if (! ignoringPress)
            ComponentType::mouseDown (e);
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (! ignoringPress)
            ComponentType::mouseDrag (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (! ignoringPress)
            ComponentType::mouseUp (e);

        ignoringPress = false;
    }

    void mouseDoubleClick (const juce::MouseEvent& e) override
    {
        if (! ignoringPress && ! e.mods.isRightButtonDown())
            ComponentType::mouseDoubleClick (e);
    }

private:
    bool ignoringPress = false;
};
