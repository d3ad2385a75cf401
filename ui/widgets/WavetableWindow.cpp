/*
 * A table window of up to six layers that starts in 3D and paints the stack first, then the curve
 * and border over it.
 */
#include "ui/widgets/WavetableWindow.h"

WavetableWindow::WavetableWindow()
    : TableWindow (6, true)
{
}

WavetableWindow::~WavetableWindow() = default;

void WavetableWindow::paint (juce::Graphics& g)
{
    paintStack (g);
    paintCurveAndBorder (g);
}
