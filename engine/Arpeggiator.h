#pragma once

#include "dsp/ArpPattern.h"
#include "dsp/ArpStepOrder.h"
#include "dsp/ProcessBlock.h"
#include "dsp/Random15.h"
#include "engine/NoteRecord.h"
#include "engine/NotesState.h"
#include "engine/NotesStateArpeggiatorOut.h"

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace QuorinDSP
{

/** One step of the sequence: the notes sounded together, a run of records in the arpeggiator's
    record pool (one record, or every held note in chord mode).
*/
struct ArpStep
{
    uint32_t firstRecord = 0;
    uint32_t numRecords = 0;
};

/** One note the arpeggiator started. */
struct ArpNote
{
    NoteRecord source;
    int32_t outputNote = 0;
    /** Samples since the note started, counting its first sample as 1; compared with the gate. */
    uint64_t sampleCount = 0;
    bool active = true;
};

/** Turns the held notes into a repeating step sequence and plays one step per clock tick.

    `buildSequence` rebuilds the sequence from `inputNotes` and the pattern settings: the held notes
    (sorted by note number unless the pattern plays them in the order played, shuffled for the
    shuffle patterns), one step each or one chord step, octave copies appended per octave, then the
    pattern's step order (ArpStepOrder). `process` plays a block against the clock's tick signal and
    writes note-ons and gate-end releases, with their sample offsets, to `outputNotes`.

    Audio thread only, including `buildSequence`; the owner applies setting changes at block start.
    All storage is reserved in the constructor, so nothing allocates afterwards: at most
    maxHeldNotes held notes take part (the first ones in stored order) and a step whose notes would
    not fit the output list is left out instead of growing it.
*/
class Arpeggiator : public ProcessBlock
{
public:
    /** Every MIDI note number once. */
    static constexpr std::size_t maxHeldNotes = 128;
    /** The "ArpeggiatorOctaveRange" limit; larger values are clamped. */
    static constexpr int64_t maxOctaveRange = 5;
    /** The "ArpeggiatorRepeat" limit; 0 and below play each step once. */
    static constexpr int32_t maxRepeat = 8;
    static constexpr std::size_t maxBaseSteps = maxHeldNotes * static_cast<std::size_t> (maxOctaveRange + 1);
    /** The longest pattern figure plays about six steps per base step, there-and-back doubles it. */
    static constexpr std::size_t maxSequenceSteps = 16 * maxBaseSteps;
    static constexpr std::size_t maxSoundingNotes = 1024;
    /** The shortest gate, as a fraction of the step. */
    static constexpr double minimumGate = 0.01;

    explicit Arpeggiator (ArpPatternList patternList);

    void buildSequence() noexcept;

    /** Plays numSamples (at most maxBlockSamples) samples; a tick is any value above 0. Ticks that
        fail the probability test are overwritten with 0.
    */
    void process (float* ticks, uint64_t numSamples) noexcept;

    /** Plays the next step (or the current one again while repeating) at sampleIndex; nothing
        happens while no note is held or the sequence is empty.
    */
    void advanceStep (int32_t sampleIndex) noexcept;

    /** Writes a release record for the note at sampleIndex and marks it inactive. */
    void releaseNote (ArpNote& note, int32_t sampleIndex) noexcept;

    /** Seeds the random-step and shuffle generators; the constructor seeds them from the system. */
    void seedRandom (uint32_t seed) noexcept;

    bool hostLocked = false;
    double gate = 0.5;
    int32_t repeat = 1;
    double stepsPerBeat = 4.0;
    float stepMs = 250.0f;
    double probability = 100.0;
    bool reverse = false;
    bool thereAndBack = false;
    uint32_t patternIndex = 0;
    int64_t octaveRange = 0;
    bool chordMode = false;
    const ArpPatternList patterns;
    /** The held notes; set by the kernel, not owned. */
    const NotesState* inputNotes = nullptr;
    NotesStateArpeggiatorOut outputNotes;
    /** The next step to play; the kernel sets 0 to restart. */
    int32_t position = 0;
    uint64_t stepSamples = 0;
    /** Ticks played since the current step was taken; the kernel sets 99 to force an advance. */
    int32_t repeatCounter = 0;
    double bpm = 120.0;
    std::vector<ArpStep> steps;
    std::vector<ArpNote> currentNotes;
    std::vector<ArpNote> soundingNotes;

private:
    const ArpPattern* currentPattern() const noexcept;
    bool hasInput() const noexcept;
    bool canStartCurrentNotes() const noexcept;
    void shuffleHeldNotes() noexcept;
    void appendBaseSteps (int64_t octave) noexcept;
    uint32_t drawBelow (uint32_t limit) noexcept;

    std::vector<NoteRecord> heldNotes;
    std::vector<NoteRecord> stepRecords;
    std::vector<ArpStep> baseSteps;
    ArpStepOrder order;
    Random15 random;
    std::mt19937 shuffleGenerator;
};

} // namespace QuorinDSP
