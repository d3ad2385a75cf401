#pragma once

/** Told which page the user chose in the page selector; the editor implements it. */
class PageSelectorDelegate
{
public:
    virtual ~PageSelectorDelegate() = default;

    virtual void pageSelected (int index) = 0;
};
