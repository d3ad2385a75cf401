#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A JUCE component whose own mouse handling never sees the right button: the right button belongs
    to the container around it (it opens the control editor). A press that starts with the right
    button is dropped whole, its drags and its release included, and so are drags and double-clicks
    while the right button is down; without that, a right-button drag would replay the drag state
    that the previous left press left behind. The release of a press that started without it always
    arrives, so that whatever the press began ends.

    A component handles the presses it keeps in `ownMouseDown`, `ownMouseDrag`, `ownMouseUp` and
    `ownMouseDoubleClick`, which by default are `ComponentType`'s own handlers; a press that starts
    with the right button goes to `rightButtonDown`, which does nothing unless a component that is
    itself the container passes it on.
    Threads: the message thread only.
*/
template <typename ComponentType>
class IgnoresRightButton : public ComponentType
{
public:
    using ComponentType::ComponentType;

    void mouseDown (const juce::MouseEvent& e) final
    {
        ignoringPress = e.mods.isRightButtonDown();

        if (ignoringPress)
            rightButtonDown (e);
        else
            ownMouseDown (e);
    }

    void mouseDrag (const juce::MouseEvent& e) final
    {
        if (! ignoringPress && ! e.mods.isRightButtonDown())
            ownMouseDrag (e);
    }

    void mouseUp (const juce::MouseEvent& e) final
    {
        if (! ignoringPress)
            ownMouseUp (e);

        ignoringPress = false;
    }

    void mouseDoubleClick (const juce::MouseEvent& e) final
    {
        if (! ignoringPress && ! e.mods.isRightButtonDown())
            ownMouseDoubleClick (e);
    }

protected:
    virtual void ownMouseDown (const juce::MouseEvent& e) { ComponentType::mouseDown (e); }
    virtual void ownMouseDrag (const juce::MouseEvent& e) { ComponentType::mouseDrag (e); }
    virtual void ownMouseUp (const juce::MouseEvent& e) { ComponentType::mouseUp (e); }
    virtual void ownMouseDoubleClick (const juce::MouseEvent& e) { ComponentType::mouseDoubleClick (e); }
    virtual void rightButtonDown (const juce::MouseEvent&) {}

private:
    bool ignoringPress = false;
};
