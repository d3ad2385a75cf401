#include "dsp/NoteFrequency.h"

#include "dsp/BlockHelpers.h"
#include "dsp/FastMath.h"
#include "dsp/VectorClones.h"
#include "dsp/VectorOps.h"

#include <cstring>

void notesToHz (const float* notes, float* dst, uint64_t n) noexcept
{
    using namespace NoteFrequency;

    // A held note (the usual pitch or modulated cutoff) needs one exponential. The voice's
    // detunedNotesToHz gives a unison lane these same bits in one pass: a change here goes there too.
    if (n > 1 && vec::holdsOneValue (notes, n))
    {
        QuorinDSP::scaledExp (notes, perNote, noteZeroHz, dst, 1);
        vec::set (dst[0], dst + 1, n - 1);
        return;
    }

    QuorinDSP::scaledExp (notes, perNote, noteZeroHz, dst, n);
}

namespace
{
// detunedNotesToHz works eight notes at a time, in loops of fixed length that the compiler turns
// into whole vector steps with no setup or tail of their own: the lanes of a short voice step cost
// little more than their samples. The loops are marked not to be unrolled, which would leave them scalar.
constexpr uint64_t noteGroup = 8;

/** Calls group (start) for groups of noteGroup from 0 to n (at least noteGroup): a last part group is
    taken as the last noteGroup values, overlapping the group before, so each group must give the
    same result taken again.
*/
template <typename Group>
VANTREL_INLINE_IN_CLONES void forOverlappingGroups (uint64_t n, Group group) noexcept
{
    const uint64_t whole = n - n % noteGroup;
    for (uint64_t start = 0; start < whole; start += noteGroup)
        group (start);

    if (whole != n)
        group (n - noteGroup);
}

/** detunedNotesToHz for fewer than noteGroup notes: through copies padded with the first note's
    inputs, which give the first note's bits, so that they neither move nor lie outside unless the
    first note already does.
*/
[[gnu::noinline]] bool fewDetunedNotesToHz (const float* base, const float* detune, float factor, float* dst,
                                            uint64_t n) noexcept
{
    float groupBase[noteGroup];
    float groupDetune[noteGroup];
    float hz[noteGroup];
    for (uint64_t i = 0; i < noteGroup; ++i)
    {
        groupBase[i] = i < n ? base[i] : base[0];
        groupDetune[i] = i < n ? detune[i] : detune[0];
    }
    const bool holds = detunedNotesToHz (groupBase, groupDetune, factor, hz, noteGroup);
    std::memcpy (dst, hz, n * sizeof (float));
    return holds;
}
} // namespace

VANTREL_VECTOR_CLONES bool detunedNotesToHz (const float* base, const float* detune, float factor, float* dst,
                                             uint64_t n) noexcept
{
    using namespace NoteFrequency;

    if (n == 0)
        return true;

    if (n < noteGroup)
        return fewDetunedNotesToHz (base, detune, factor, dst, n);

    const float first = base[0] + detune[0] * factor;
    const uint32_t firstBits = fastmath::bitsOf (first);

    // In integers, one running OR per place in the group, so that the scan vectorises: whether any
    // note differs from the first in its bits, and whether any lies outside the range where expNear
    // gives exp's bits. The notes go to dst.
    uint32_t moves[noteGroup] {};
    uint32_t outside[noteGroup] {};
    forOverlappingGroups (n,
                          [&] (uint64_t start)
                          {
#pragma GCC unroll 1
#pragma GCC ivdep
                              for (uint64_t i = 0; i < noteGroup; ++i)
                              {
                                  const float note = base[start + i] + detune[start + i] * factor;
                                  moves[i] |= fastmath::flagOf (fastmath::bitsOf (note) != firstBits);
                                  outside[i] |=
                                      fastmath::flagOf (! (std::fabs (note * perNote) <= fastmath::expNearLimit));
                                  dst[start + i] = note;
                              }
                          });

    uint32_t anyMove = 0;
    uint32_t anyOutside = 0;
#pragma GCC unroll 1
    for (uint64_t i = 0; i < noteGroup; ++i)
    {
        anyMove |= moves[i];
        anyOutside |= outside[i];
    }

    if (anyMove == 0 && ! std::isnan (first))
    {
        const float hz = noteToFrequency (first);
        forOverlappingGroups (n,
                              [dst, hz] (uint64_t start)
                              {
#pragma GCC unroll 1
                                  for (uint64_t i = 0; i < noteGroup; ++i)
                                      dst[start + i] = hz;
                              });
        return true;
    }

    if (anyMove != 0 && anyOutside == 0)
    {
        // The whole groups convert their notes in place; a last part group, which overlaps the one
        // before, works its notes out again (the same bits) rather than convert converted ones.
        const uint64_t whole = n - n % noteGroup;
        for (uint64_t start = 0; start < whole; start += noteGroup)
        {
#pragma GCC unroll 1
            for (uint64_t i = 0; i < noteGroup; ++i)
                dst[start + i] = fastmath::expNear (dst[start + i] * perNote) * noteZeroHz;
        }
        if (whole != n)
        {
            const uint64_t last = n - noteGroup;
#pragma GCC unroll 1
#pragma GCC ivdep
            for (uint64_t i = 0; i < noteGroup; ++i)
            {
                const float note = base[last + i] + detune[last + i] * factor;
                dst[last + i] = fastmath::expNear (note * perNote) * noteZeroHz;
            }
        }
        return false;
    }

    notesToHz (dst, dst, n);
    return false;
}

void hzToNotes (const float* hz, float* dst, uint64_t n) noexcept
{
    using namespace NoteFrequency;
    vec::multiplyConstant (hz, inverseNoteZeroHz, dst, n);
    vec::log (dst, dst, n);
    vec::multiplyConstant (dst, notesPerUnit, dst, n);
}
