#pragma once

#include "engine/NotesState.h"

/** The arpeggiator's output: an event list rather than a set of held notes.

    The arpeggiator appends note-on records and velocity-0 release records, each with its sample
    offset inside the block, in the order they happen. The consumer (voice assignment) reads every
    record in order and then calls `clearChanged`, which empties the list, so the state only ever
    holds the events written since the consumer last read it.
*/
class NotesStateArpeggiatorOut : public NotesState
{
public:
    void clearChanged() override;
};
