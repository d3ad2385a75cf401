#pragma once

/** Told when an on-screen wheel moves. Message thread. */
class WheelViewDelegate
{
public:
    virtual ~WheelViewDelegate() = default;

    /** Wheel 0 is the pitch wheel, 1 the modulation wheel; the value is 0..1. */
    virtual void wheelMoved (int wheel, float value) = 0;
};
