#pragma once

#include "dsp/LinearFade.h"
#include "engine/ModulationDestinationList.h"

#include <algorithm>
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

    /** The destination `apply` writes: the entry of `destinationIndex`, clamped into the list; null
        for an empty list or an entry without a buffer ("None", or one left unbound), which a slot
        leaves alone. A voice asks first, once per block, so that it fetches no amount for a slot that
        adds nothing. While a fade (see `fadeAmounts`) leads the modulation out of a destination that
        the slot has left for "None", that destination, so that the voice still applies the slot.
    */
    ModulationDestination* destinationIn (ModulationDestinationList& list) noexcept
    {
        auto* now = entryIn (list);
        if (now != followed)
        {
            // A move from one destination to another: the modulation fades across.
            const bool fades = fadeAmounts != nullptr && fadeSamples > 0 && hasFollowed;
            leaving = fades ? followed : nullptr;
            leavingAmount = lastAmount;
            fade.start (fades ? fadeSamples : 0);
            followed = now;
        }
        hasFollowed = true;

        return now != nullptr || ! fade.isRunning() ? now : leaving;
    }

    /** `apply` into a destination that `destinationIn` returned for the list. */
    void applyTo (ModulationDestination& destination, uint64_t n, const float* source, float* scratch,
                  float depthScale) noexcept;

    /** Ends a fade between destinations at once, and takes the next destination as found, unfaded. */
    void endFade() noexcept
    {
        fade.end();
        leaving = nullptr;
        hasFollowed = false;
    }

    /** Index into the destination list; 0 is "None". */
    int32_t destinationIndex = 0;

    /** The amount parameter's buffer of the current block, in percent (−100 ... 100). */
    const float* amount = nullptr;

    /** Work memory of maxBlockSamples floats that the owner lends its slots, and a length: with both
        set, a slot whose destination moves (as a preset changes it, with its amount ramping) fades
        its modulation out of the old destination and into the new over fadeSamples samples, so that
        neither takes a step. Without them a move takes effect at once.
    */
    float* fadeAmounts = nullptr;
    uint64_t fadeSamples = 0;

private:
    /** The entry of `destinationIndex` that has a buffer, or null. */
    ModulationDestination* entryIn (ModulationDestinationList& list) const noexcept
    {
        if (list.entries.empty())
            return nullptr;

        const auto lastIndex = static_cast<int32_t> (list.entries.size() - 1);
        auto& destination = list.entries[static_cast<size_t> (std::clamp (destinationIndex, 0, lastIndex))];
        const bool hasBuffer =
            destination.directBuffer != nullptr || (destination.bufferList != nullptr && destination.target != nullptr);
        return hasBuffer ? &destination : nullptr;
    }

    /** `applyTo` for one destination at the slot's `amount`. */
    void applyAt (ModulationDestination& destination, uint64_t n, const float* source, float* scratch,
                  float depthScale) noexcept;

    /** The destination found last (null: none), the one a fade leads the modulation out of (null:
        none) at the amount the slot last applied there, the fade from the one to the other, and
        whether a destination was found since the slot was made or its fade ended.
    */
    ModulationDestination* followed = nullptr;
    ModulationDestination* leaving = nullptr;
    float leavingAmount = 0.0f;
    QuorinDSP::LinearFade fade;
    bool hasFollowed = false;
    /** The amount at the last sample the slot applied. */
    float lastAmount = 0.0f;

    /** The note curve's round trip (see `apply`): notes to Hz, to the normalised range, plus the
        modulation, back to Hz and to notes, clamped to the bounds. Four paths, each giving the bits of
        the passes one at a time:

        | path           | runs when                                  | how                                      |
        |----------------|--------------------------------------------|------------------------------------------|
        | held, joined   | the start holds one value (a cutoff at     | its log and normalised value kept while  |
        |                | rest), every modulated note in range       | its bits hold; one pass and one log      |
        | held, apart    | the start holds, a modulated note outside  | the kept log, then the passes one by one |
        | moving, joined | the start moves, every modulated note in   | the start to logs (one by one for a note |
        |                | range                                      | out of range); one pass and one log      |
        | moving, apart  | the start moves, a modulated note outside  | the start to logs, then the passes one   |
        |                |                                            | by one                                   |

        "In range" is expNear's, where it gives exp's bits (notes within the bounds always are);
        scratch keeps the inputs intact for the passes one by one. With unmodulatedHolds the
        unmodulated block is known to hold one value and is not scanned.
    */
    void modulateThroughNoteCurve (const ModulationDestination& destination, const float* unmodulated,
                                   bool unmodulatedHolds, float* buffer, const float* source, float depth,
                                   float* scratch, uint64_t n) noexcept;

    /** What the note curve's last start that held one value was worked out from, as bits: the
        unmodulated note and the destination's bounds in Hz and in notes.
    */
    struct HeldStart
    {
        uint32_t note = 0;
        uint32_t low = 0;
        uint32_t high = 0;
        uint32_t minNote = 0;
        uint32_t maxNote = 0;

        bool operator== (const HeldStart& other) const noexcept
        {
            return note == other.note && low == other.low && high == other.high && minNote == other.minNote &&
                   maxNote == other.maxNote;
        }
    };
    HeldStart heldStart;
    /** Its logarithm (the start before normalising) and the normalised start; set when `heldStartKnown`. */
    float heldStartLog = 0.0f;
    float heldStartNormalised = 0.0f;
    bool heldStartKnown = false;
};

/** Links a voice's own destination list to that voice's buffers: "None" to no buffer, "Pitch" to
    the voice's pitch buffer (note numbers; the list's depth and range stay), and every other entry to
    the voice copy, at voicePosition, of the parameter with that name, taking the parameter's range,
    curves and kind. An entry whose parameter is missing or has no voice copies stays unbound, so that
    modulation never writes into a buffer shared with the ramp or with other readers.

    Call once the buffer list holds its voice copies and an entry for every parameter of the list:
    it then allocates nothing.
*/
void bindDestinationList (ModulationDestinationList& list, const ParameterList& parameters, float* pitchBuffer,
                          ParameterBufferList& buffers, uint64_t voicePosition);
