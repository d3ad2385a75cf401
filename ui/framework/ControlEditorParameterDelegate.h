#pragma once

/** Told by a control editor row that it has set its parameter, so the panel closes. */
class ControlEditorParameterDelegate
{
public:
    virtual ~ControlEditorParameterDelegate() = default;

    virtual void editFinished() = 0;
};
