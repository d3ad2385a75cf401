#pragma once

#include "ui/framework/IconPath.h"

/** A five-pip die (the randomize button).
    Only the box size is used: the shape starts at the origin.
*/
class DicePath : public IconPath
{
public:
    juce::Path getPath (float x, float y, float width, float height) override;
};
