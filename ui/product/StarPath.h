#pragma once

#include "ui/framework/IconPath.h"

/** The five-pointed favourite star, in a square of the box height at the box's left.
    Only the box size is used: the shape starts at the origin.
*/
class StarPath : public IconPath
{
public:
    juce::Path getPath (float x, float y, float width, float height) override;
};
