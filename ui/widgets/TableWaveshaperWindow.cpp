/*
 * Paints a waveshaper table window. Each paint recomputes the centre and quarter lines for the
 * current size, draws either the 3D stack or the flat grid, and always draws the curve and border
 * on top. gridPath is passed to drawWaveshaperGrid and cleared on every resize.
 */
#include "ui/widgets/TableWaveshaperWindow.h"

#include "ui/widgets/WaveshaperGrid.h"

TableWaveshaperWindow::TableWaveshaperWindow()
    : TableWindow (5, false)
{
}

TableWaveshaperWindow::~TableWaveshaperWindow() = default;

// exchange(false) reads and clears the flag in one step, so each request is taken once; with no
// flag attached it returns false.
bool TableWaveshaperWindow::takeRedrawRequest() { return redrawRequest != nullptr && redrawRequest->exchange (false); }

void TableWaveshaperWindow::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    // A 400 × 200 window gives x lines at 200, 100 and 300 and y lines at 100, 50 and 150.
    centreX = width * 0.5f;
    quarterLeftX = centreX - width * 0.25f;
    quarterRightX = width * 0.25f + centreX;
    centreY = height * 0.5f;
    quarterLowY = height * 0.25f + centreY;
    quarterHighY = centreY - height * 0.25f;

    if (threeD)
        paintStack (g);
    else
        drawGrid (g);

    paintCurveAndBorder (g);
}

void TableWaveshaperWindow::drawGrid (juce::Graphics& g)
{
    drawWaveshaperGrid (g, gridPath, static_cast<float> (getWidth()), static_cast<float> (getHeight()),
                        { centreX, quarterLeftX, quarterRightX }, { centreY, quarterHighY, quarterLowY });
}

void TableWaveshaperWindow::resized()
{
    TableWindow::resized();
    gridPath.clear();
}
