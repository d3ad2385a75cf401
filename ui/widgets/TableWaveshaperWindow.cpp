#include "ui/widgets/TableWaveshaperWindow.h"

#include "ui/framework/UIMetrics.h"

TableWaveshaperWindow::TableWaveshaperWindow()
    : TableWindow (5, false)
{
}

TableWaveshaperWindow::~TableWaveshaperWindow() = default;

bool TableWaveshaperWindow::takeRedrawRequest() { return redrawRequest != nullptr && redrawRequest->exchange (false); }

void TableWaveshaperWindow::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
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
    if (gridPath.isEmpty())
    {
        const auto width = static_cast<float> (getWidth());
        const auto height = static_cast<float> (getHeight());
        auto vertical = [&] (float x)
        {
            gridPath.startNewSubPath (x, 0.0f);
            gridPath.lineTo (x, height);
        };
        auto horizontal = [&] (float y)
        {
            gridPath.startNewSubPath (0.0f, y);
            gridPath.lineTo (width, y);
        };

        vertical (centreX);
        horizontal (centreY);
        horizontal (quarterHighY);
        horizontal (quarterLowY);
        vertical (quarterLeftX);
        vertical (quarterRightX);
    }

    g.setColour (juce::Colour (0xff808080));
    g.strokePath (gridPath, juce::PathStrokeType (getScaledLineThickness() * 0.5f, juce::PathStrokeType::mitered,
                                                  juce::PathStrokeType::butt));
}

void TableWaveshaperWindow::resized()
{
    TableWindow::resized();
    gridPath.clear();
}
