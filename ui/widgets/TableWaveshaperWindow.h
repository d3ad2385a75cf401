#pragma once

#include "ui/widgets/TableWindow.h"

/** The table waveshaper's drawing: a grey grid of the centre and quarter lines in 2D, the stack of
    up to five curves in 3D, the curve at the current position and a white border. The owner can
    force a redraw through `redrawRequest`.
*/
class TableWaveshaperWindow : public TableWindow
{
public:
    TableWaveshaperWindow();
    ~TableWaveshaperWindow() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Owner-supplied: set to rebuild both paths at the next update. */
    std::atomic<bool>* redrawRequest = nullptr;

    juce::Path gridPath;
    float centreX = 0.0f;
    float centreY = 0.0f;
    float quarterLeftX = 0.0f;
    float quarterRightX = 0.0f;
    float quarterLowY = 0.0f;
    float quarterHighY = 0.0f;

protected:
    bool takeRedrawRequest() override;

private:
    void drawGrid (juce::Graphics& g);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TableWaveshaperWindow)
};
