/*
 * Runs update and a repaint on a timer, but only while the component is showing. Its own
 * visibility and hierarchy callbacks, and the watcher's peer and parent-visibility callbacks, all
 * go through updateRunning, which stops or starts the timer. The timer callback stops it as well
 * once showing is lost.
 */
#include "ui/widgets/AnimatedComponent.h"

AnimatedComponent::AnimatedComponent() = default;

AnimatedComponent::~AnimatedComponent() { stopTimer(); }

void AnimatedComponent::setFramesPerSecond (int framesPerSecond)
{
    // Integer division: 60 fps gives 16 ms, 999 gives 1 ms, and 0 or less clamps to 1 fps, so 1000
    // ms.
    frameIntervalMs = 1000 / juce::jlimit (1, 999, framesPerSecond);

    // A running timer restarts at the new interval. Otherwise updateRunning starts it only if the
    // component is showing.
    if (isTimerRunning())
        startTimer (frameIntervalMs);
    else
        updateRunning();
}

int AnimatedComponent::getMillisecondsSinceLastUpdate() const noexcept
{
    // Unsigned subtraction keeps the difference right across the counter's wrap-around.
    return static_cast<int> (juce::Time::getMillisecondCounter() - lastUpdateMs);
}

void AnimatedComponent::runFrame()
{
    update();

    if (frameNeedsRepaint())
        repaint();

    // Stamped after the frame, so the next frame's count starts where this one ended.
    lastUpdateMs = juce::Time::getMillisecondCounter();
}

void AnimatedComponent::timerCallback()
{
    // A parent hidden or minimised without a notification reaching us still stops the frames here.
    if (! isShowing())
    {
        stopTimer();
        return;
    }

    runFrame();
}

void AnimatedComponent::visibilityChanged() { updateRunning(); }

void AnimatedComponent::parentHierarchyChanged() { updateRunning(); }

void AnimatedComponent::updateRunning()
{
    if (! isShowing())
    {
        stopTimer();
        return;
    }

    if (! isTimerRunning())
    {
        // Resetting the stamp keeps the hidden time out of the first resumed frame's step.
        lastUpdateMs = juce::Time::getMillisecondCounter();
        startTimer (frameIntervalMs);
    }
}

AnimatedComponent::ShowingWatcher::ShowingWatcher (AnimatedComponent& c)
    : juce::ComponentMovementWatcher (&c)
    , owner (c)
{
}

// A peer change can switch showing on or off with no visibility change on the component itself.
void AnimatedComponent::ShowingWatcher::componentPeerChanged() { owner.updateRunning(); }

// The watcher reports parents' visibility changes as well, which the component's own
// visibilityChanged does not.
void AnimatedComponent::ShowingWatcher::componentVisibilityChanged() { owner.updateRunning(); }
