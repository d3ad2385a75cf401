#pragma once

#include "plugin/Preset.h"

class BrowserListBoxModel;

/** What a browser list model reports to the browser. */
class BrowserListBoxModelDelegate
{
public:
    virtual ~BrowserListBoxModelDelegate() = default;

    /** The model's list selected `row` (never -1); `item` is the model's item there. */
    virtual void rowSelected (BrowserListBoxModel* model, PresetObject* item, int row) = 0;
    /** A preset row's star has just changed the preset's favourite mark. */
    virtual void favouriteChanged (Preset* preset) = 0;
};
