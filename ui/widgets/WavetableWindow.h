#pragma once

#include "ui/widgets/TableWindow.h"

/** The wavetable's drawing: the stack of up to six frames in 3D (nothing behind the curve in 2D),
    the frame at the current position and a white border.
*/
class WavetableWindow : public TableWindow
{
public:
    WavetableWindow();
    ~WavetableWindow() override;

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavetableWindow)
};
