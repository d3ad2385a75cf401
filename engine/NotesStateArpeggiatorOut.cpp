/*
 * Empties the event list and key set after the consumer reads them.
 */
#include "engine/NotesStateArpeggiatorOut.h"

void NotesStateArpeggiatorOut::clearChanged()
{
    records.clear();
    heldKeys.clear();
    sustain = false;
    NotesState::clearChanged();
}
