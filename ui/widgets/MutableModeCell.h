#pragma once

#include "ui/widgets/MutableModeRange.h"

#include <string>

/** One shown control of a `MutableContainer` mode: its name in the control
   editor and its range (not owned).
*/
struct MutableModeCell
{
    std::string name;
    MutableModeRange* range = nullptr;
};
