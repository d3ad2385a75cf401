#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A component that redraws itself at a fixed frame rate, as juce::AnimatedAppComponent does
    (`update` then a repaint on every frame), but only while it is showing: its timer stops when the
    component or any of its parents is hidden or leaves the desktop, and starts again when it shows.
    JUCE's own class keeps its timer private and running from construction to destruction, so an
    editor page that is not shown would keep animating behind the visible one.

    `getMillisecondsSinceLastUpdate` counts from the previous frame, or from the moment the frames
    resumed, so a hidden spell never shows as one long step. Message thread only.
*/
class AnimatedComponent : public juce::Component, private juce::Timer
{
public:
    AnimatedComponent();
    ~AnimatedComponent() override;

    /** The frame rate, 1 ... 999 (clamped); frames run only while the component is showing. */
    void setFramesPerSecond (int framesPerSecond);

    /** Advances the animation: called once per frame before the repaint. */
    virtual void update() = 0;

    /** Whether a frame needs a repaint after `update`; the base always repaints. */
    virtual bool frameNeedsRepaint() { return true; }

    /** Whole milliseconds since the previous frame (or since the frames resumed). For `update`. */
    int getMillisecondsSinceLastUpdate() const noexcept;

    /** One frame, as the timer runs it. */
    void runFrame();

private:
    /** Starts or stops the frames as the component's showing state changes. */
    class ShowingWatcher : public juce::ComponentMovementWatcher
    {
    public:
        explicit ShowingWatcher (AnimatedComponent& c);
        using juce::ComponentMovementWatcher::componentMovedOrResized;
        using juce::ComponentMovementWatcher::componentVisibilityChanged;
        void componentMovedOrResized (bool, bool) override {}
        void componentPeerChanged() override;
        void componentVisibilityChanged() override;

    private:
        AnimatedComponent& owner;
    };

    void timerCallback() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void updateRunning();

    int frameIntervalMs = 1000 / 60;
    juce::uint32 lastUpdateMs = 0;
    ShowingWatcher watcher { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnimatedComponent)
};
