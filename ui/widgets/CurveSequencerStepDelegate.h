#pragma once

/** Told by a curve sequencer step when a new level or shape of it has been taken in, so that the
    step before it can end its curve where this one starts.
*/
class CurveSequencerStepDelegate
{
public:
    virtual ~CurveSequencerStepDelegate() = default;

    virtual void stepValueChanged (int index, float level) = 0;
};
