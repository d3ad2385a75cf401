#pragma once

#include "ui/framework/IconPath.h"

/** An external-link mark: a box open at the top right with an arrow leaving it.
    Only the box size is used: the shape starts at the origin.
*/
class WebUrlPath : public IconPath
{
public:
    juce::Path getPath (float x, float y, float width, float height) override;
};
