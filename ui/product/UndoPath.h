#pragma once

#include "ui/framework/IconPath.h"

/** The undo arrow: a left-pointing head on a shaft that turns back through a half circle. The
    header mirrors it for redo. Sized from the box height, centred on the box width.
    Only the box size is used: the shape starts at the origin.
*/
class UndoPath : public IconPath
{
public:
    juce::Path getPath (float x, float y, float width, float height) override;
};
