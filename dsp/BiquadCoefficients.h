#pragma once

#include <cstdint>

/** One second-order section's coefficients, designed from a cutoff, a resonance and a gain.

    The section computes y[k] = b0·x[k] + b1·x[k−1] + b2·x[k−2] − a1·y[k−1] − a2·y[k−2]. The design
    is the bilinear transform prewarped to the cutoff, K = tan(π·cutoff / sampleRate), so the
    response at the cutoff is exact. Its result depends on its inputs alone (the Q it keeps from
    the last design is the one the same resonance gives), and it is also called on the message
    thread by the editor's filter display, on a record of its own.
*/
struct BiquadCoefficients
{
    /** Response types; the stored type is an int so that owners can write it directly. */
    enum Type : int32_t
    {
        lowPass = 0,
        highPass = 1,
        bandPass = 2,
        notch = 3,
        peak = 4,
        lowShelf = 5,
        highShelf = 6,
        allPass = 7
    };

    /** Fills a1 ... b2 for this record's sampleRate.

        Q = 10^(resonanceDb / 20). The peak type takes its boost or cut from gainDb; the shelves
        ignore Q and take theirs from resonanceDb. A type outside 0 ... 7 leaves the coefficients as
        they were.
    */
    void calculate (float cutoffHz, float resonanceDb, float gainDb, int32_t type) noexcept;

    float sampleRate = 44100.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    float b0 = 0.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;

    /** The last design's K and 1 / Q, from which an owner can tell the state-variable form of the
        same response (see BiquadFilter's state carry-over).
    */
    float prewarpedCutoff = 0.0f;
    float damping = 0.0f;

    /** The Q of the last design and the bits of the resonance it came from. */
    float lastQ = 1.0f;
    uint32_t qResonanceBits = 0;
    bool hasQ = false;
};
