#pragma once

#include "ui/framework/IconPath.h"

/** The noise icon: a fixed jagged line, the same points every time. Like every waveform icon it is sized by the box's
   height only and centred horizontally: 0.6 × height wide, between 0.3 and 0.7 of the height.
*/
class NoiseWaveformPath : public IconPath
{
public:
    juce::Path getPath (float x, float y, float width, float height) override;
};
