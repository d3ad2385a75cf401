#pragma once

/** Told when an on-screen key is clicked and released. Message thread. */
class KeyboardKeyDelegate
{
public:
    virtual ~KeyboardKeyDelegate() = default;

    virtual void keyPressed (int note) = 0;
    virtual void keyReleased (int note) = 0;
};
