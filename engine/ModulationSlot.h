#pragma once

#include "engine/ModulationDestinationList.h"

#include <cstdint>

class ParameterBufferList;
class ParameterList;

/** Turns a destination's range into its modulation per amount unit (percent). */
inline constexpr float modulationDepthScale = 0.01f;

/** One modulation route of a voice: source × amount added into the buffer of the destination chosen
    from a `ModulationDestinationList`, in the destination's own units.

    The voice binds its own copies of the destination lists (`bindDestinationList`), so a slot only
    ever writes into a buffer of that voice: its pitch, or its private copy of a parameter's block
    buffer, which the buffer list refills from the ramp at every block. Modulation therefore never
    carries from one block into the next.

    Audio thread. `destinationIndex` is the destination choice as set; an index outside the list is
    clamped into it.
*/
struct ModulationSlot
{
    /** Adds source × m × amount into the destination for n samples (at most maxBlockSamples): through
        the destination's curve (m = 1/100 of its normalised range per percent) when it has one,
        linearly otherwise (m = depthScale × depth); in Hz for a note-domain buffer; in steps of its
        value list for a discrete one; then clamped to the destination's range. Does nothing for a
        destination without a buffer, or when the amount or the source is constantly 0.
    */
    void apply (uint64_t n, const float* source, float* scratch, ModulationDestinationList& list,
                float depthScale) noexcept;

    /** Whether a block of a source or an amount is constantly 0: a first sample of ±0 and no other
        value after it but ±0 (a NaN does not count against it). A slot with such a source adds nothing.
    */
    static bool restsAtZero (const float* samples, uint64_t n) noexcept;

    /** Index into the destination list; 0 is "None". */
    int32_t destinationIndex = 0;

    /** The amount parameter's buffer of the current block, in percent (−100 ... 100). */
    const float* amount = nullptr;
};

/** Links a voice's own destination list to that voice's buffers: "None" to no buffer, "Pitch" to
    the voice's pitch buffer (note numbers; the list's depth and range stay), and every other entry to
    the voice copy, at voicePosition, of the parameter with that name, taking the parameter's range,
    curves and kind. An entry whose parameter is missing or has no voice copies stays unbound, so that
    modulation never writes into a buffer shared with the ramp or with other readers.

    Call once the buffer list holds its voice copies; allocates nothing.
*/
void bindDestinationList (ModulationDestinationList& list, const ParameterList& parameters, float* pitchBuffer,
                          ParameterBufferList& buffers, uint64_t voicePosition);
