/*
 * Builds the arpeggiator's step sequence from the held notes and plays it tick by tick.
 * buildSequence copies the notes, orders or shuffles them, lays out octave copies in a record pool
 * and maps the pattern's step order onto them. process turns each tick that passes the probability
 * test into advanceStep, which starts the step's notes. It then counts every sounding note towards
 * its gate and calls releaseNote when the gate ends.
 */
#include "engine/Arpeggiator.h"

#include "dsp/StepTiming.h"

#include <algorithm>
#include <utility>

namespace QuorinDSP
{
namespace
{
constexpr int32_t notesPerOctave = 12;

// random_device may throw when no source is available. Catching here keeps the exception from
// escaping the noexcept function.
uint32_t systemSeed() noexcept
{
    try
    {
        std::random_device device;
        return device();
    }
    catch (...)
    {
        // No system random source: the sequence is still a valid shuffle, only repeatable.
        return 5489u;
    }
}
} // namespace

Arpeggiator::Arpeggiator (ArpPatternList patternList)
    : patterns (std::move (patternList))
    , order (maxSequenceSteps)
{
    // Reserving every list here lets the audio-thread methods push_back without allocating, as
    // long as they stay within these sizes.
    steps.reserve (maxSequenceSteps);
    currentNotes.reserve (maxHeldNotes);
    soundingNotes.reserve (maxSoundingNotes);
    heldNotes.reserve (maxHeldNotes);
    stepRecords.reserve (maxBaseSteps);
    baseSteps.reserve (maxBaseSteps);
    seedRandom (systemSeed());
}

void Arpeggiator::seedRandom (uint32_t seed) noexcept
{
    random.seed (seed);
    shuffleGenerator.seed (seed);
}

const ArpPattern* Arpeggiator::currentPattern() const noexcept
{
    if (patterns.empty())
        return nullptr;

    // An index past the end picks the last pattern: index 7 with three patterns gives pattern 2.
    return &patterns[std::min<std::size_t> (patternIndex, patterns.size() - 1)];
}

bool Arpeggiator::hasInput() const noexcept { return inputNotes != nullptr && ! inputNotes->records.empty(); }

uint32_t Arpeggiator::drawBelow (uint32_t limit) noexcept
{
    // Rejection keeps the pick uniform: draws from the top partial range are thrown away.
    constexpr uint32_t range = static_cast<uint32_t> (Random15::maxValue) + 1;
    // accepted is the largest multiple of limit within the generator's range, so every remainder
    // comes from the same number of draws. The only caller passes at least 2.
    const auto accepted = range - range % limit;

    for (;;)
    {
        const auto draw = static_cast<uint32_t> (random.next());
        if (draw < accepted)
            return draw % limit;
    }
}

void Arpeggiator::shuffleHeldNotes() noexcept
{
    // Fisher-Yates with rejection sampling, so that every permutation is equally likely and the
    // result does not depend on the standard library's distributions. The generator is seeded once
    // and runs on from shuffle to shuffle rather than being seeded from the system at every
    // rebuild: reading the system's random source can block or fail, and rebuilds run on the
    // audio thread.
    for (auto i = heldNotes.size(); i > 1; --i)
    {
        const auto limit = static_cast<uint32_t> (i);
        // This is computed in 64 bits. When limit is a power of two, for example 4, the remainder
        // is 0 and accepted truncates to 0. The loop treats that as accepting every draw, since
        // each 32-bit draw is then already uniform.
        const auto accepted = static_cast<uint32_t> ((uint64_t { 1 } << 32) - (uint64_t { 1 } << 32) % limit);
        uint32_t draw = 0;

        do
            draw = static_cast<uint32_t> (shuffleGenerator());
        while (accepted != 0 && draw >= accepted);

        std::swap (heldNotes[i - 1], heldNotes[draw % limit]);
    }
}

void Arpeggiator::appendBaseSteps (int64_t octave) noexcept
{
    const auto transpose = static_cast<int32_t> (octave) * notesPerOctave;

    const auto appendRecord = [this, octave, transpose] (NoteRecord record)
    {
        // Octave 0 keeps the held records as they are. Each transposed copy, 12 semitones per
        // octave up, gets a fresh offset, age and release state.
        if (octave > 0)
        {
            record.note += transpose;
            record.offset = 0;
            record.age = 0;
            record.released = false;
        }

        stepRecords.push_back (record);
    };

    if (chordMode)
    {
        // In chord mode each octave is one step holding every held note; otherwise each note is
        // its own step. firstRecord is the pool size before the append.
        baseSteps.push_back ({ static_cast<uint32_t> (stepRecords.size()), static_cast<uint32_t> (heldNotes.size()) });
        for (const auto& record : heldNotes)
            appendRecord (record);
        return;
    }

    for (const auto& record : heldNotes)
    {
        baseSteps.push_back ({ static_cast<uint32_t> (stepRecords.size()), 1 });
        appendRecord (record);
    }
}

void Arpeggiator::buildSequence() noexcept
{
    // Cleared first, so a missing input or pattern leaves an empty sequence, which advanceStep
    // treats as nothing to play.
    steps.clear();

    const auto* pattern = currentPattern();

    if (! hasInput() || pattern == nullptr)
        return;

    const auto algorithm = ArpStepOrder::toAlgorithm (pattern->algorithm);
    auto options = pattern->optionBits;

    if (reverse)
        options |= ArpOption::Reverse;

    if (thereAndBack)
        options |= ArpOption::ThereAndBack;

    const auto& input = inputNotes->records;
    heldNotes.assign (input.begin(),
                      input.begin() + static_cast<std::ptrdiff_t> (std::min (input.size(), maxHeldNotes)));

    // Sorting before the shuffle makes it start from the same order, whatever order the notes were
    // played in.
    if (algorithm != ArpAlgorithm::PlayedOrder)
        std::sort (heldNotes.begin(), heldNotes.end(),
                   [] (const NoteRecord& a, const NoteRecord& b) { return a.note < b.note; });

    if (algorithm == ArpAlgorithm::ShuffleEachPass || algorithm == ArpAlgorithm::ShuffleOnce)
        shuffleHeldNotes();

    stepRecords.clear();
    baseSteps.clear();

    // The range is inclusive. Octave range 1 with notes 60 and 64 held gives base steps 60, 64,
    // 72, 76.
    const auto octaves = std::clamp<int64_t> (octaveRange, 0, maxOctaveRange);
    for (int64_t octave = 0; octave <= octaves; ++octave)
        appendBaseSteps (octave);

    order.build (algorithm, pattern->parameter, static_cast<int32_t> (baseSteps.size()), options);

    for (std::size_t i = 0; i < order.size(); ++i)
        steps.push_back (baseSteps[static_cast<std::size_t> (order[i])]);
}

bool Arpeggiator::canStartCurrentNotes() const noexcept
{
    // Every started note needs one output record now and one for its release later, and the
    // releases of the notes still sounding must fit as well: the output list never grows.
    const auto stillSounding = static_cast<std::size_t> (
        std::count_if (soundingNotes.begin(), soundingNotes.end(), [] (const ArpNote& n) { return n.active; }));

    // For example, 3 records already written, 2 notes still sounding and 1 new note need 3 + 2 + 2
    // × 1 = 7 records.
    const auto outputNeeded = outputNotes.records.size() + stillSounding + 2 * currentNotes.size();

    return outputNeeded <= NotesState::maxRecords && outputNeeded <= outputNotes.records.capacity() &&
           soundingNotes.size() + currentNotes.size() <= soundingNotes.capacity();
}

void Arpeggiator::advanceStep (int32_t sampleIndex) noexcept
{
    const auto* pattern = currentPattern();

    if (! hasInput() || steps.empty() || pattern == nullptr)
        return;

    // A new step is taken once the current one has played `repeat` times, so with repeat 2 each
    // step sounds on two ticks.
    if (repeatCounter >= std::clamp (repeat, 1, maxRepeat))
    {
        repeatCounter = 0;
        const auto n = static_cast<int32_t> (steps.size());
        // Wraps a position left out of range by a rebuild or set negative: −1 with 4 steps gives
        // 3.
        position = ((position % n) + n) % n;
        currentNotes.clear();

        const auto algorithm = ArpStepOrder::toAlgorithm (pattern->algorithm);
        const auto stepIndex = (algorithm == ArpAlgorithm::RandomStep && n > 1)
                                   ? static_cast<std::size_t> (drawBelow (static_cast<uint32_t> (n)))
                                   : static_cast<std::size_t> (position);

        const auto& step = steps[stepIndex];
        for (uint32_t r = 0; r < step.numRecords; ++r)
        {
            const auto& record = stepRecords[step.firstRecord + r];
            currentNotes.push_back ({ record, record.note, 0, true });
        }

        // The rebuild rewrites the record pool, so it runs only after currentNotes has copied this
        // step's records. It reshuffles for the next pass.
        if (algorithm == ArpAlgorithm::ShuffleEachPass && position + 1 >= n)
            buildSequence();

        ++position;
    }

    for (const auto& current : currentNotes)
    {
        // An entry that already ended wrote its release; ending it again would only add a release
        // that the note-on below removes (same note, same offset).
        for (auto& sounding : soundingNotes)
            if (sounding.outputNote == current.outputNote && sounding.active)
                releaseNote (sounding, sampleIndex);

        // Every entry for the note goes, including ones already released, so the new start
        // replaces them.
        soundingNotes.erase (std::remove_if (soundingNotes.begin(), soundingNotes.end(),
                                             [&current] (const ArpNote& n)
                                             { return n.outputNote == current.outputNote; }),
                             soundingNotes.end());
    }

    // When the output list cannot hold the step and its later releases, the step is skipped but
    // still counts as played for repeats.
    if (canStartCurrentNotes())
    {
        for (const auto& current : currentNotes)
            outputNotes.noteOn (current.outputNote, std::clamp (current.source.velocity, 1, 127),
                                current.source.channel, sampleIndex);

        for (const auto& current : currentNotes)
            soundingNotes.push_back ({ current.source, current.outputNote, 0, true });
    }

    ++repeatCounter;
}

void Arpeggiator::releaseNote (ArpNote& note, int32_t sampleIndex) noexcept
{
    // The note is marked inactive even when no release can be written, so its gate is never
    // counted again.
    note.active = false;

    auto& records = outputNotes.records;

    // Cannot happen while note-ons keep room for their releases; it guards the no-allocation rule.
    if (records.size() >= records.capacity())
        return;

    // The release copies the age of the newest record for the same note, or uses 0 when there is
    // none.
    const auto started = std::find_if (records.rbegin(), records.rend(),
                                       [&note] (const NoteRecord& r) { return r.note == note.outputNote; });

    NoteRecord release;
    release.note = note.outputNote;
    release.velocity = 0;
    release.channel = note.source.channel;
    release.keyTrack = note.source.keyTrack;
    release.offset = std::clamp (sampleIndex, 0, NotesState::maxOffset);
    release.age = started != records.rend() ? started->age : 0;
    release.released = false;
    records.push_back (release);
    outputNotes.changed = true;
}

void Arpeggiator::process (float* ticks, uint64_t numSamples) noexcept
{
    numSamples = std::min (numSamples, maxBlockSamples);

    stepSamples = hostLocked ? StepTiming::stepSamplesFromTempo (bpm, sampleRate, stepsPerBeat)
                             : StepTiming::stepSamplesFromMs (stepMs, sampleRate);

    // A 6000-sample step with gate 0.5 gives 3000 samples. A note started at sample i counts 1 in
    // that same pass and is released at i + 2999.
    const auto gateSamples = static_cast<double> (stepSamples) * (gate >= minimumGate ? gate : minimumGate);

    for (uint64_t i = 0; i < numSamples; ++i)
    {
        const auto sampleIndex = static_cast<int32_t> (i);

        if (ticks[i] > 0.0f)
        {
            if (StepTiming::passesProbability (probability, random))
                advanceStep (sampleIndex);
            else
                ticks[i] = 0.0f;
        }

        for (auto& note : soundingNotes)
        {
            if (! note.active)
                continue;

            if (static_cast<double> (++note.sampleCount) >= gateSamples)
                releaseNote (note, sampleIndex);
        }
    }

    // Released notes stay in the list until the block ends, skipped by the gate loop, and are
    // dropped here.
    soundingNotes.erase (
        std::remove_if (soundingNotes.begin(), soundingNotes.end(), [] (const ArpNote& n) { return ! n.active; }),
        soundingNotes.end());
}

} // namespace QuorinDSP
