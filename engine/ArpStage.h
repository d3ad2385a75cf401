#pragma once

#include "dsp/ArpPattern.h"
#include "engine/Arpeggiator.h"
#include "engine/SyncStage.h"

#include <cstddef>
#include <cstdint>

/** How the arpeggiator's steps are timed. */
enum class ArpSyncMode : int32_t
{
    /** A step length in milliseconds from the free-rate parameter. */
    Free = 0,
    /** A step length from the tempo and the sync rate, running free of the host position. */
    Synced = 1,
    /** Steps on the host's beat grid while the transport plays; as Synced while it is stopped. */
    HostLocked = 2
};

/** The engine's front end for the arpeggiator: takes its parameters by role, chooses the step
    timing from the sync mode, has the clock write the block's ticks and, while enabled, lets the
    arpeggiator play them. The clock runs whether or not the arpeggiator is enabled, so its counter
    and grid position stay current.

    Audio thread only, `setParameter` included: the kernel applies immediate parameter changes at
    the start of a block, so a rebuild of the sequence never overlaps `process`. Values that select
    a pattern, an octave range or a repeat count are clamped into their parameter's range; values
    that are not finite are ignored.
*/
class ArpStage : public SyncStage
{
public:
    explicit ArpStage (QuorinDSP::ArpPatternList patterns);

    /** Prepares the clock and the arpeggiator with one channel. */
    void prepare (double sampleRate) override;

    /** As SyncStage, and hands the tempo to the arpeggiator. */
    void setTransport (const TransportState& transport, bool isPlaying) override;

    /** Applies a parameter by its role; an index without a role is ignored. */
    void setParameter (std::size_t index, float value) noexcept;

    /** Renders numSamples (at most maxBlockSamples) samples starting at sample `start` of the host
        block. syncRate holds the step's note value as a fraction of a whole note (1/16 is 0.0625),
        freeRate the free-running step in ms; each is read at its first sample and may be null.
    */
    void process (uint64_t numSamples, uint64_t start, const float* syncRate, const float* freeRate) noexcept;

    bool enabled = false;
    int32_t syncMode = static_cast<int32_t> (ArpSyncMode::Free);
    QuorinDSP::Arpeggiator arpeggiator;
};
