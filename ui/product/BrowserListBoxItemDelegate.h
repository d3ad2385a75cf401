#pragma once

#include "plugin/Preset.h"

/** What a list row reports to its model. */
class BrowserListBoxItemDelegate
{
public:
    virtual ~BrowserListBoxItemDelegate() = default;

    /** The row's star has just set the preset's favourite mark. */
    virtual void favouriteToggled (Preset* preset) = 0;
};
