#pragma once

/** What the confirm dialog reports: the user pressed its confirm button in `mode`. */
class ConfirmDialogDelegate
{
public:
    virtual ~ConfirmDialogDelegate() = default;

    virtual void confirmed (int mode) = 0;
};
