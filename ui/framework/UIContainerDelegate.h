#pragma once

#include "ui/framework/ControlEditRecord.h"

#include <vector>

/** Receives a container's request to open the control editor (a right-click); the editor
    implements it.
*/
class UIContainerDelegate
{
public:
    virtual ~UIContainerDelegate() = default;

    virtual void showControlEditor (std::vector<ControlEditRecord> records) = 0;
};
