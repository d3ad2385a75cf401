#pragma once

#include "ui/framework/UIMetrics.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>

namespace uitest
{
/** Paints the component (and its children) into an ARGB image of its size. */
juce::Image render (juce::Component& component);

/** With the environment variable VANTREL_WRITE_PNGS set, writes the image to
    <build>/ui-png/<name>.png over the editor's background colour, for people to look at;
    otherwise does nothing.
*/
void writePngIfAsked (const juce::Image& image, const std::string& name);

/** Whether the pixel at (x, y) is `expected`, each premultiplied channel within `tolerance`; the
    failure names the pixel and both colours.
*/
testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 0);

/** ±1 per premultiplied channel, for colours with alpha below 255. */
testing::AssertionResult pixelNear (const juce::Image& image, int x, int y, juce::Colour expected);

/** A right-button (or left-button) press at `position` inside `component`, as JUCE delivers it. */
juce::MouseEvent makePress (juce::Component& component, juce::Point<float> position, bool rightButton);

/** Sets the metrics for an editor of this height (no page selector, no keyboard: fraction 1)
    and restores the previous values at the end of the scope.
*/
class ScopedMetrics
{
public:
    ScopedMetrics (float referenceHeight, float currentHeight, float pageAreaFraction = 1.0f);
    ~ScopedMetrics();

private:
    float saved[9];
};

/** Presses and releases a mouse button at a point of a window (a component on the desktop),
    through the window's peer: the path real mouse input takes. For the window tests.
*/
void clickInWindow (juce::Component& window, juce::Point<float> position, bool rightButton);

/** Puts the component on the desktop as a window and waits until it shows; false when it does not. */
bool showAsWindow (juce::Component& component);

/** How long the window tests wait for what they check before they fail: generous, since a real
    window answers at the pace of a machine that may be busy with other work.
*/
inline constexpr int windowWaitMs = 10000;

/** Runs the message loop until `done` holds or `timeoutMs` passes; returns whether it held. For
    the window tests, which wait for real events.
*/
bool runMessageLoopUntil (const std::function<bool()>& done, int timeoutMs);

/** Opens the combo box's popup menu as a click does and waits until it shows; null when it does
    not. The box must be showing in a window.
*/
juce::Component* openPopupMenu (juce::ComboBox& box);

/** Whether an open popup menu shows every one of its `items` whole, in columns of at most
    `perColumn`, inside the screen it opened on, so that nothing has to scroll. The failure says
    what does not fit.
*/
testing::AssertionResult popupShowsEveryItem (const juce::Component& popup, int items, int perColumn);

/** The number of columns of an open popup menu. */
int popupColumns (const juce::Component& popup);

/** Closes every popup menu and waits until this one has gone; false when it stays. */
bool closePopupMenu (juce::Component& popup);

/** The y of a response path's point at pixel column `column`, for paths that hold one line per
    column; a missing column fails the test.
*/
float yAtColumn (const juce::Path& path, int column);
} // namespace uitest
