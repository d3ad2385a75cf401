/*
 * Builds mouse events and hands them straight to a component's own mouse handlers, with no window
 * or peer involved, to simulate clicks and drags. A separate helper puts a container through
 * attach, sizing and refresh, then paints it.
 */
#include "WidgetTestSupport.h"

#include "UiTestSupport.h"

namespace uitest
{
juce::MouseEvent makeMouseEvent (juce::Component& component, juce::Point<float> position,
                                 juce::Point<float> downPosition, juce::ModifierKeys::Flags buttons)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    // The event is marked as dragged whenever it lies away from the press position.
    return juce::MouseEvent (source, position, juce::ModifierKeys (buttons), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component,
                             &component, now, downPosition, now, 1, position != downPosition);
}

void leftDrag (juce::Component& component, juce::Point<float> from, std::initializer_list<juce::Point<float>> to)
{
    const auto left = juce::ModifierKeys::leftButtonModifier;
    // Every drag and the release carry the press point as their down position. With no points in
    // `to`, the release falls at `from`, which is how `leftClick` makes a click.
    component.mouseDown (makeMouseEvent (component, from, from, left));
    auto last = from;

    for (auto point : to)
    {
        component.mouseDrag (makeMouseEvent (component, point, from, left));
        last = point;
    }

    component.mouseUp (makeMouseEvent (component, last, from, left));
}

void leftClick (juce::Component& component, juce::Point<float> position) { leftDrag (component, position, {}); }

void rightPress (juce::Component& target, juce::Point<float> position)
{
    // Both events carry the right-button flag.
    target.mouseDown (makeMouseEvent (target, position, position, juce::ModifierKeys::rightButtonModifier));
    target.mouseUp (makeMouseEvent (target, position, position, juce::ModifierKeys::rightButtonModifier));
}
juce::Image attachRefreshAndRender (UIContainer& container, juce::AudioProcessorValueTreeState& state, int width,
                                    int height)
{
    container.attach (state);
    container.setBounds (0, 0, width, height);

    // Refreshed after `attach` and `setBounds`, so each refresh sees the bound state and the final
    // size.
    for (int i = 0; i < 3; ++i)
        container.refreshFromParameter();

    return render (container);
}
} // namespace uitest
