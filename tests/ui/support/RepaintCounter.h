#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace uitest
{
/** Counts the repaints a component asks for, itself or through any visible child, without a
    window: JUCE hands every repaint of a visible component to its cached image first. The component
    owns the counter; while it is installed the component paints nothing, so render without it.
*/
class RepaintCounter : public juce::CachedComponentImage
{
public:
    /** Makes the component visible and installs a counter in it, starting at 0. */
    static RepaintCounter& install (juce::Component& component)
    {
        auto* counter = new RepaintCounter();
        component.setVisible (true);
        component.setCachedComponentImage (counter);
        counter->count = 0;
        return *counter;
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++count;
        return false;
    }
    bool invalidate (const juce::Rectangle<int>&) override
    {
        ++count;
        return false;
    }
    void releaseResources() override {}

    int count = 0;

private:
    RepaintCounter() = default;
};
} // namespace uitest
