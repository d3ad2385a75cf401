#pragma once

#include "ui/framework/XYControlView.h"

/** The performance pad of an XY MIDI container: the handle and its crosshair
   always show (no value shading), the pad starts held, and its home is the
   middle of both ranges.
*/
class XYMidiView : public XYControlView
{
public:
    XYMidiView();
    ~XYMidiView() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XYMidiView)
};
