#pragma once

#include "engine/MidiKernel.h"

/** The layer between the MIDI kernel and a product's instrument kernel. It adds nothing of its own;
    instruments derive from it so that code which handles instruments in general can name them.
*/
class InstrumentDSPKernel : public MidiKernel
{
};
