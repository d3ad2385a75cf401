#pragma once

class SimpleButtonContainer;

/** Receives the clicks of a `SimpleButtonContainer` (message thread). */
class SimpleButtonContainerDelegate
{
public:
    virtual ~SimpleButtonContainerDelegate() = default;

    virtual void buttonClicked (SimpleButtonContainer* sender) = 0;
};
