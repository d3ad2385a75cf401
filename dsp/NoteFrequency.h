#pragma once

#include <cmath>
#include <cstdint>

/** The note domain: pitch as a fractional MIDI note number, 8.175799 Hz at note 0 and 12 notes per
    octave (note 69 is 440 Hz), so note n is 8.175799 × e^(0.057762265 × n) Hz. Every conversion
    between notes and Hz in the engine and the editor is one of these, in single precision.
*/
namespace NoteFrequency
{
inline constexpr float noteZeroHz = 8.175799f;
inline constexpr float perNote = 0.057762265f;         // ln 2 / 12
inline constexpr float notesPerUnit = 17.31234f;       // 12 / ln 2
inline constexpr float inverseNoteZeroHz = 0.1223122f; // 1 / 8.175799
} // namespace NoteFrequency

/** One note to Hz. Notes at or below −1500 give 0; notes above 1499 give the value of 1499, which
    stays finite.
*/
inline float noteToFrequency (float note) noexcept
{
    constexpr float lowestNote = -1500.0f;
    constexpr float highestNote = 1499.0f;

    if (note <= lowestNote)
        return 0.0f;

    if (note > highestNote)
        note = highestNote;

    return NoteFrequency::noteZeroHz * std::exp (NoteFrequency::perNote * note);
}

/** Hz to a note, the inverse of noteToFrequency; anything not above 0 Hz gives −1500. */
inline float frequencyToNote (float hz) noexcept
{
    if (hz > 0.0f)
        return NoteFrequency::notesPerUnit * std::log (NoteFrequency::inverseNoteZeroHz * hz);

    return -1500.0f;
}

/** A buffer of notes to Hz, unclamped, with the vector exponential (dst may be notes). Each value
    converts on its own, and a block that holds one value converts it once, with the same bits.
*/
void notesToHz (const float* notes, float* dst, uint64_t n) noexcept;

/** A buffer of Hz to notes, unclamped (0 Hz gives −∞; dst may be hz). */
void hzToNotes (const float* hz, float* dst, uint64_t n) noexcept;

/** A lane's notes, base + detune × factor, to Hz in dst: the bits of scaling the detune, adding it to
    the base notes and converting the sum (notesToHz) pass by pass, in one call. A note that holds
    over the block converts once, as a single note does (noteToFrequency); a NaN never takes that
    shortcut. Returns whether it took it, when the frequencies hold one value. dst may not overlap
    the inputs.
*/
bool detunedNotesToHz (const float* base, const float* detune, float factor, float* dst, uint64_t n) noexcept;
