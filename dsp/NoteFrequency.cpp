#include "dsp/NoteFrequency.h"

#include "dsp/BlockHelpers.h"
#include "dsp/VectorOps.h"

void notesToHz (const float* notes, float* dst, uint64_t n) noexcept
{
    using namespace NoteFrequency;

    // A held note (the usual pitch or modulated cutoff) needs one exponential. The voice's
    // detunedNotesToHz gives a unison lane these same bits in one pass: a change here goes there too.
    if (n > 1 && vec::holdsOneValue (notes, n))
    {
        scaledExp (notes, perNote, noteZeroHz, dst, 1);
        vec::set (dst[0], dst + 1, n - 1);
        return;
    }

    scaledExp (notes, perNote, noteZeroHz, dst, n);
}

void hzToNotes (const float* hz, float* dst, uint64_t n) noexcept
{
    using namespace NoteFrequency;
    vec::multiplyConstant (hz, inverseNoteZeroHz, dst, n);
    vec::log (dst, dst, n);
    vec::multiplyConstant (dst, notesPerUnit, dst, n);
}
