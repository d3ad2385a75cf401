#pragma once

#include "ui/framework/IconPath.h"

/** A folder outline with a tab at the left (preset packs in the folder list).
    Only the box size is used: the shape starts at the origin.
*/
class PresetPackPath : public IconPath
{
public:
    juce::Path getPath (float x, float y, float width, float height) override;
};
