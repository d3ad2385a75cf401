/*
 * Sets the base XY view's display flags, held state and home point.
 */
#include "ui/widgets/XYMidiView.h"

XYMidiView::XYMidiView()
{
    handleOnlyWhileDragging = false;
    valueShading = false;
    held = true;
    homeX = 0.5f;
    homeY = 0.5f;
}

XYMidiView::~XYMidiView() = default;
