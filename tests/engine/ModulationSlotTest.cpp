/*
 * Tests ModulationSlot::apply, which reads a source buffer and a per-sample amount buffer and
 * moves one entry of a destination list. The fixture binds each list to one voice's pitch buffer
 * and to voice copies held in a ParameterBufferList. Each test follows the same order: set ramp
 * outputs, call startBlock, write any pitch start, call apply, then read back the voice copy or
 * the pitch. The parameterised cases check each destination kind in its own units: note-domain,
 * discrete, linear and curved. The other tests cover index clamping, zero skipping, per-block
 * reset, bit-exact agreement with one-at-a-time passes, and no allocation during apply.
 */
#include "engine/ModulationSlot.h"

#include "dsp/BlockHelpers.h"
#include "dsp/NoteFrequency.h"
#include "dsp/ProcessBlock.h"
#include "dsp/VectorOps.h"
#include "engine/OrlanParameterIds.h"
#include "engine/OrlanParameterList.h"
#include "engine/ParameterBufferList.h"
#include "engine/ValueCurves.h"
#include "support/AllocationCounter.h"
#include "support/ParameterRamps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{

// The note-domain round trip goes through exp and log in single precision.
constexpr float noteTolerance = 1.0e-3f;
// Used where no exp/log round trip is involved, as for pitch and linear destinations.
constexpr float valueTolerance = 1.0e-5f;
// Every apply runs over this many samples; all buffers here are sized to maxBlockSamples, so it
// must not exceed that.
constexpr uint64_t blockLength = 64;

// These serve as indices into the fixture's three-entry lists array, which the constructor fills
// for 0, 1 and 2, so each must be one of those.
constexpr int lfoList = DestinationLists::lfo;
constexpr int envelopeList = DestinationLists::envelope;
constexpr int controllerList = DestinationLists::controller;

/** A voice's view of modulation: its own bound copies of the three destination lists, a pitch
    buffer, and a buffer list whose ramp outputs the test sets, refreshed per block as the kernel does.
*/
class ModulationFixture
{
public:
    // Each list is a copy from getDestinationList, bound with voice index 0 to this fixture's
    // parameters, pitch and buffers; BindingTakesEachParametersRangeAndKind checks that the shared
    // list stays unbound.
    ModulationFixture()
    {
        vantrel::test::addModulatableVoiceCopies (buffers);

        for (int i = 0; i < 3; ++i)
        {
            lists[static_cast<size_t> (i)] = getDestinationList (i);
            bindDestinationList (lists[static_cast<size_t> (i)], parameters, pitch.data(), buffers, 0);
        }
    }

    /** The ramp output of a parameter: value held over the whole block, in engine units. */
    void setRamp (int id, float value)
    {
        // The buffer's shared pointer points into this vector, so the vector lives in the fixture;
        // tests that need per-sample starts overwrite it after this call.
        auto& out = rampOutputs[static_cast<size_t> (id)];
        out.assign (maxBlockSamples, value);
        buffers.ensureBuffer (id)->shared = out.data();
    }

    // Clearing the filled marks makes the next read take the voice copy again from the ramp
    // output, which ModulationDoesNotCarryIntoTheNextBlock relies on. Pitch is reset to 60 here,
    // so any other pitch start must be written after this call.
    void startBlock (uint64_t n)
    {
        buffers.blockLength = n;
        for (auto& entry : buffers.buffers)
            entry->clearFilledMarks();
        std::fill (pitch.begin(), pitch.end(), 60.0f);
    }

    // Holds source and amount constant over the whole block. The slot keeps only a pointer to
    // amount, so the vector must stay alive while the slot applies; scratch is handed over as
    // working space.
    void apply (int list, const std::string& destination, float sourceValue, float amountValue)
    {
        auto& destinations = lists[static_cast<size_t> (list)];
        source.assign (maxBlockSamples, sourceValue);
        amount.assign (maxBlockSamples, amountValue);
        slot.destinationIndex = destinations.indexOf (destination);
        slot.amount = amount.data();
        slot.apply (blockLength, source.data(), scratch.data(), destinations, 1.0f);
    }

    // Samples of voice 0's copy of the parameter, the same copy the bound lists write.
    float* voiceBuffer (int id) { return vantrel::test::samplesOf (buffers, 0, id).data; }

    Parameter& parameter (int id)
    {
        // at() throws on an id outside parametersById; the cast assumes the stored object is a
        // Parameter.
        return *static_cast<Parameter*> (parameters.parametersById.at (static_cast<size_t> (id)).get());
    }

    OrlanParameterList parameters;
    ParameterBufferList buffers;
    std::array<ModulationDestinationList, 3> lists;
    std::vector<float> pitch = std::vector<float> (maxBlockSamples, 60.0f);
    // One vector per parameter id, empty until setRamp fills it.
    std::array<std::vector<float>, OrlanParameterList::numIds> rampOutputs;
    // Scratch starts at zero so NoneTouchesNothing can check that it was left alone.
    std::vector<float> source, amount, scratch = std::vector<float> (maxBlockSamples, 0.0f);
    ModulationSlot slot;
};

// One row: the destination by list and name, its start in engine units, a constant source and
// amount, and the value every sample must reach.
struct ModulationCase
{
    const char* label;
    int list;
    const char* destination;
    int id; // -1: the voice's pitch
    float start;
    float source;
    float amount;
    float expected;
    // A tolerance of 0 demands an exact result.
    float tolerance;
};

// Gives gtest the row's label when it prints a failing parameter.
std::ostream& operator<< (std::ostream& os, const ModulationCase& c) { return os << c.label; }

// The cutoff's minValue is 20 (Hz), and the final clamp applies that bound to note numbers, so a
// falling cutoff stops at note 20 rather than at the note of 20 Hz.
const float cutoffFloorNote = 20.0f; // the Hz bound applied to note numbers
const float noteOf20Hz = frequencyToNote (20.0f);
const float noteOf20kHz = frequencyToNote (20000.0f);
const float noteOf6kHz = frequencyToNote (6000.0f);

using namespace OrlanParameterIds;

// Worked rows: pitch depth is 0.12, so 60 + 1 × 0.12 × 100 = 72 and 60 + 1 × 0.12 × (−50) = 54.
// Octave depth is 0.04, so 0.3 × 0.04 × 100 = 1.2 rounds to 1, −0.4 × 4 = −1.6 rounds to −2, and 1
// + 4 = 5 clamps to 2. The cutoff at amount 100 crosses its whole curve, and a source of 0.5 lands
// on the midpoint of the note range.
const ModulationCase modulationCases[] = {
    { "pitch up an octave at amount 100", controllerList, "Pitch", -1, 60.0f, 1.0f, 100.0f, 72.0f, valueTolerance },
    { "pitch down six semitones at amount -50", controllerList, "Pitch", -1, 60.0f, 1.0f, -50.0f, 54.0f,
      valueTolerance },
    { "cutoff sweeps its whole curve", envelopeList, "FilterCutoff", filterCutoff, noteOf20Hz, 1.0f, 100.0f,
      noteOf20kHz, noteTolerance },
    { "cutoff half way is half the note range", envelopeList, "FilterCutoff", filterCutoff, noteOf20Hz, 0.5f, 100.0f,
      0.5f * (noteOf20Hz + noteOf20kHz), noteTolerance },
    { "cutoff stops at note 20 going down", envelopeList, "FilterCutoff", filterCutoff, noteOf6kHz, 1.0f, -100.0f,
      cutoffFloorNote, noteTolerance },
    { "octave moves by whole octaves", lfoList, "Osc1Octave", osc1Octave, 0.0f, 0.3f, 100.0f, 1.0f, 0.0f },
    { "octave rounds to the nearest octave", lfoList, "Osc2Octave", osc2Octave, 0.0f, -0.4f, 100.0f, -2.0f, 0.0f },
    { "octave clamps at its top", controllerList, "FmOctave", fmOctave, 1.0f, 1.0f, 100.0f, 2.0f, 0.0f },
    { "octave clamps at its bottom", controllerList, "FmOctave", fmOctave, -1.0f, 1.0f, -100.0f, -2.0f, 0.0f },
    { "linear parameter spans its range", lfoList, "VibratoAmount", vibratoAmount, 0.0f, 1.0f, 50.0f, 0.5f,
      valueTolerance },
    { "linear parameter clamps at its top", lfoList, "FmAmount", fmAmount, 0.4f, 1.0f, 100.0f, 0.5f, valueTolerance },
    { "curved parameter spans its range", controllerList, "Volume", volume, -60.0f, 1.0f, 100.0f, 12.0f, 1.0e-4f },
    { "constant zero amount leaves the value alone", lfoList, "FilterCutoff", filterCutoff, noteOf6kHz, 1.0f, 0.0f,
      noteOf6kHz, 0.0f },
    { "constant zero source leaves the value alone", lfoList, "Osc1Fine", osc1Fine, 0.25f, 0.0f, 100.0f, 0.25f, 0.0f },
};

class ModulationSlotCases : public testing::TestWithParam<ModulationCase>
{
};

TEST_P (ModulationSlotCases, MovesTheDestinationInItsOwnUnits)
{
    // The ramp must be set before startBlock fills the voice copy, while a pitch start must be
    // written after it, because startBlock resets the pitch to 60.
    const auto& c = GetParam();
    ModulationFixture fixture;
    if (c.id >= 0)
        fixture.setRamp (c.id, c.start);
    fixture.startBlock (blockLength);
    if (c.id < 0)
        std::fill (fixture.pitch.begin(), fixture.pitch.end(), c.start);

    fixture.apply (c.list, c.destination, c.source, c.amount);

    const float* out = c.id < 0 ? fixture.pitch.data() : fixture.voiceBuffer (c.id);
    for (uint64_t i = 0; i < blockLength; ++i)
        ASSERT_NEAR (out[i], c.expected, c.tolerance) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P (Destinations, ModulationSlotCases, testing::ValuesIn (modulationCases));

TEST (ModulationSlotTest, SyncRateStepsThroughItsRatioList)
{
    ModulationFixture fixture;
    const auto& ratios = fixture.parameter (lfoSyncRate).valueList;
    // 21 ratios give 20 steps; at depth 0.2 each percent of amount moves 0.2 steps.
    ASSERT_EQ (ratios.size(), 21u);

    struct Step
    {
        float amount;
        size_t expectedIndex;
    };
    // From 1/2 (index 8): 100 % spans the 20 steps of the list, so 5 % is one step.
    constexpr Step steps[] = { { 5.0f, 9 }, { 10.0f, 10 }, { -40.0f, 0 }, { 60.0f, 20 }, { 100.0f, 20 }, { 7.4f, 9 } };
    // Worked: 7.4 % is 1.48 steps and rounds to one, giving index 9; −40 % is −8 steps and lands
    // on 0; 60 % and 100 % reach 20 and 28, both held at the last index.
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.amount);
        // Ramp and block are reset each step, so every step starts from index 8 rather than from
        // the previous result.
        fixture.setRamp (lfoSyncRate, ratios[8]);
        fixture.startBlock (blockLength);
        fixture.apply (envelopeList, "LfoSyncRate", 1.0f, step.amount);

        const float* out = fixture.voiceBuffer (lfoSyncRate);
        for (uint64_t i = 0; i < blockLength; ++i)
        {
            // The output must be an exact member of the list, not a value between two ratios.
            ASSERT_NE (std::find (ratios.begin(), ratios.end(), out[i]), ratios.end()) << "sample " << i;
            ASSERT_EQ (out[i], ratios[step.expectedIndex]) << "sample " << i;
        }
    }
}

TEST (ModulationSlotTest, NoneTouchesNothing)
{
    ModulationFixture fixture;
    fixture.setRamp (vibratoAmount, 0.2f);
    fixture.startBlock (blockLength);
    const float before = fixture.voiceBuffer (vibratoAmount)[0];

    // "None" must leave the pitch, every voice copy and the scratch buffer untouched.
    fixture.apply (controllerList, "None", 1.0f, 100.0f);

    EXPECT_EQ (fixture.pitch[0], 60.0f);
    EXPECT_EQ (fixture.voiceBuffer (vibratoAmount)[0], before);
    EXPECT_EQ (fixture.scratch[0], 0.0f);
}

TEST (ModulationSlotTest, ModulationDoesNotCarryIntoTheNextBlock)
{
    ModulationFixture fixture;
    fixture.setRamp (vibratoAmount, 0.2f);

    for (int block = 0; block < 3; ++block)
    {
        SCOPED_TRACE (block);
        fixture.startBlock (blockLength);
        fixture.apply (lfoList, "VibratoAmount", 1.0f, 30.0f);

        // The ramp did not change, yet every block starts again from its output.
        EXPECT_NEAR (fixture.voiceBuffer (vibratoAmount)[blockLength - 1], 0.5f, valueTolerance);
        // 0.2 + 1 × 0.01 × 30 = 0.5 in every block; if the copy carried over, block 1 would read
        // 0.8. The unchanged ramp output shows the slot writes only the voice copy.
        EXPECT_EQ (fixture.rampOutputs[vibratoAmount][0], 0.2f);
    }
}

// A held cutoff's start through the note curve is kept from one block to the next: a block whose
// cutoff moved must give what a slot meeting it first gives.
TEST (ModulationSlotTest, HeldCutoffStartIsTakenAgainWhenTheCutoffMoves)
{
    // This fixture is reused across cutoffs while a fresh one is built each time; the repeated 6
    // kHz note tests reuse of a held start, and the moves test retaking it.
    ModulationFixture kept;
    for (const float cutoff : { noteOf6kHz, noteOf6kHz, 70.0f, noteOf20kHz, noteOf6kHz })
    {
        SCOPED_TRACE (cutoff);
        ModulationFixture fresh;
        for (auto* fixture : { &kept, &fresh })
        {
            fixture->setRamp (filterCutoff, cutoff);
            fixture->startBlock (blockLength);
            fixture->apply (envelopeList, "FilterCutoff", 0.4f, 30.0f);
        }
        // Compared bit for bit, so any difference in rounding between a kept and a fresh start
        // fails.
        EXPECT_EQ (std::memcmp (kept.voiceBuffer (filterCutoff), fresh.voiceBuffer (filterCutoff),
                                blockLength * sizeof (float)),
                   0);
    }
}

// A cutoff ramp at rest, marked by its owner as holding one value, spares the note curve a scan of
// it; once a slot has moved the voice copy, the next slot on the cutoff must still scan the copy.
TEST (ModulationSlotTest, ARampMarkedAsHoldingCountsOnlyUntilASlotMovesTheCopy)
{
    // Index 0 holds the unmarked result and index 1 the marked one; the two must agree bit for
    // bit.
    std::array<std::vector<float>, 2> results;
    for (const bool marked : { false, true })
    {
        ModulationFixture fixture;
        fixture.setRamp (filterCutoff, noteOf6kHz);
        // Set after setRamp so it applies to the buffer whose shared pointer was just bound.
        fixture.buffers.ensureBuffer (filterCutoff)->sharedHolds = marked;
        fixture.startBlock (blockLength);
        std::vector<float> source (maxBlockSamples), amount (maxBlockSamples, 30.0f);
        for (uint64_t i = 0; i < blockLength; ++i)
            source[i] = static_cast<float> (i) / static_cast<float> (blockLength);

        // Two slots on the same cutoff: the lfo pass must read what the envelope pass wrote, with
        // the rising source making that copy vary across the block.
        for (const int list : { envelopeList, lfoList })
        {
            auto& destinations = fixture.lists[static_cast<size_t> (list)];
            fixture.slot.destinationIndex = destinations.indexOf ("FilterCutoff");
            fixture.slot.amount = amount.data();
            fixture.slot.apply (blockLength, source.data(), fixture.scratch.data(), destinations, 1.0f);
        }
        const float* out = fixture.voiceBuffer (filterCutoff);
        results[marked ? 1 : 0].assign (out, out + blockLength);
    }
    EXPECT_EQ (std::memcmp (results[0].data(), results[1].data(), blockLength * sizeof (float)), 0);
}

TEST (ModulationSlotTest, FollowsTheSourceAndAmountSampleBySample)
{
    ModulationFixture fixture;
    fixture.startBlock (blockLength);
    auto& list = fixture.lists[controllerList];
    std::vector<float> source (maxBlockSamples), amount (maxBlockSamples);
    for (uint64_t i = 0; i < blockLength; ++i)
    {
        source[i] = static_cast<float> (i) / static_cast<float> (blockLength);
        // The amount flips from +100 to −100 at sample 32, so pitch rises to about 60 + 0.12 ×
        // 0.48 × 100 ≈ 65.8 and then falls below 60.
        amount[i] = i < blockLength / 2 ? 100.0f : -100.0f;
    }
    fixture.slot.destinationIndex = list.indexOf ("Pitch");
    fixture.slot.amount = amount.data();
    fixture.slot.apply (blockLength, source.data(), fixture.scratch.data(), list, 1.0f);

    for (uint64_t i = 0; i < blockLength; ++i)
        ASSERT_NEAR (fixture.pitch[i], 60.0f + 0.12f * source[i] * amount[i], valueTolerance) << "sample " << i;
}

// A slot skips only a source or an amount that rests at 0 for the whole block: one that starts at
// ±0 and moves later still modulates from the sample where it moves.
TEST (ModulationSlotTest, SourceOrAmountStartingAtZeroStillModulates)
{
    for (const bool amountStartsAtZero : { false, true })
    {
        SCOPED_TRACE (amountStartsAtZero ? "amount" : "source");
        ModulationFixture fixture;
        fixture.startBlock (blockLength);
        auto& list = fixture.lists[controllerList];
        std::vector<float> source (maxBlockSamples, 0.5f), amount (maxBlockSamples, 50.0f);
        auto& starting = amountStartsAtZero ? amount : source;
        // Both zeros are included: −0.0 compares equal to 0 but differs in bits, so the skip must
        // test by value.
        starting[0] = -0.0f;
        starting[1] = 0.0f;
        fixture.slot.destinationIndex = list.indexOf ("Pitch");
        fixture.slot.amount = amount.data();
        fixture.slot.apply (blockLength, source.data(), fixture.scratch.data(), list, 1.0f);

        for (uint64_t i = 0; i < blockLength; ++i)
            ASSERT_NEAR (fixture.pitch[i], 60.0f + 0.12f * source[i] * amount[i], valueTolerance) << "sample " << i;
    }
}

TEST (ModulationSlotTest, DestinationIndexOutsideTheListIsClamped)
{
    ModulationFixture fixture;
    fixture.setRamp (filterResonance, 0.0f);
    fixture.startBlock (blockLength);
    auto& list = fixture.lists[lfoList];
    std::vector<float> source (maxBlockSamples, 1.0f), amount (maxBlockSamples, 50.0f);
    fixture.slot.amount = amount.data();

    // A negative index clamps to entry 0.
    fixture.slot.destinationIndex = -3; // "None"
    fixture.slot.apply (blockLength, source.data(), fixture.scratch.data(), list, 1.0f);
    EXPECT_EQ (fixture.pitch[0], 60.0f);

    // An index past the end clamps to the last entry; from 0, half of the 48 dB span reaches the
    // top bound of 24.
    fixture.slot.destinationIndex = 1000; // the last entry, "FilterResonance": −24 ... 24 dB
    ASSERT_EQ (list.entries.back().name, "FilterResonance");
    fixture.slot.apply (blockLength, source.data(), fixture.scratch.data(), list, 1.0f);
    EXPECT_NEAR (fixture.voiceBuffer (filterResonance)[0], 24.0f, valueTolerance);
}

TEST (ModulationSlotTest, BindingTakesEachParametersRangeAndKind)
{
    ModulationFixture fixture;
    const auto& list = fixture.lists[envelopeList];
    const auto entry = [&] (const char* name) { return list.entries[static_cast<size_t> (list.indexOf (name))]; };

    const auto pitch = entry ("Pitch");
    // Pitch writes straight into the fixture's pitch buffer, with 0.12 per percent (12 semitones
    // at 100 %).
    EXPECT_EQ (pitch.directBuffer, fixture.pitch.data());
    EXPECT_FLOAT_EQ (pitch.depth, 0.12f);

    const auto cutoff = entry ("FilterCutoff");
    EXPECT_TRUE (cutoff.noteDomain);
    EXPECT_FALSE (cutoff.discrete);
    EXPECT_EQ (cutoff.target, &fixture.parameter (filterCutoff));
    EXPECT_NE (cutoff.valueToNorm, nullptr);
    EXPECT_FLOAT_EQ (cutoff.minValue, 20.0f);
    EXPECT_FLOAT_EQ (cutoff.maxValue, 20000.0f);
    EXPECT_TRUE (cutoff.noteCurve);
    // The bounds' notes are kept from binding, so the note curve need not convert them on each
    // block.
    EXPECT_EQ (cutoff.minNote, frequencyToNote (cutoff.minValue));
    EXPECT_EQ (cutoff.maxNote, frequencyToNote (cutoff.maxValue));

    const auto fine = entry ("Osc1Fine"); // percent with a scale of 0.01
    EXPECT_FLOAT_EQ (fine.minValue, -0.5f);
    EXPECT_FLOAT_EQ (fine.maxValue, 0.5f);
    EXPECT_FLOAT_EQ (fine.depth, 0.01f);

    EXPECT_FALSE (fine.noteCurve);

    const auto octave = entry ("Osc1Octave");
    EXPECT_TRUE (octave.discrete);
    EXPECT_FLOAT_EQ (octave.depth, 0.04f);

    const auto rate = entry ("LfoSyncRate");
    EXPECT_TRUE (rate.discrete);
    EXPECT_FLOAT_EQ (rate.minValue, 1.0f / 64.0f);
    EXPECT_FLOAT_EQ (rate.maxValue, 128.0f);
    // 0.2 × 5 % = one step of the 20, as in SyncRateStepsThroughItsRatioList.
    EXPECT_FLOAT_EQ (rate.depth, 0.2f);

    // Binding writes only the voice's copy, never the process-wide list.
    EXPECT_EQ (getDestinationList (envelopeList).entries[static_cast<size_t> (list.indexOf ("FilterCutoff"))].target,
               nullptr);
}

struct JoinedPassCase
{
    const char* label;
    // Per-sample generators, so starts, sources and amounts can each vary within a block.
    float (*start) (uint64_t i); // in the destination's units (notes for the cutoff and the pitch)
    float (*source) (uint64_t i);
    float (*amount) (uint64_t i);
};

std::ostream& operator<< (std::ostream& os, const JoinedPassCase& c) { return os << c.label; }

// "Starts beyond both bounds" runs from −20 up to −20 + 2.7 × 63 ≈ 150, so the clamps at both ends
// are reached.
const JoinedPassCase joinedPassCases[] = {
    { "everything held", [] (uint64_t) { return noteOf6kHz; }, [] (uint64_t) { return 0.5f; },
      [] (uint64_t) { return 16.0f; } },
    { "held start, rising source", [] (uint64_t) { return 70.0f; },
      [] (uint64_t i) { return static_cast<float> (i) / 37.0f; }, [] (uint64_t) { return 30.0f; } },
    { "starts beyond both bounds, both clamps reached",
      [] (uint64_t i) { return -20.0f + 2.7f * static_cast<float> (i); },
      [] (uint64_t i) { return 0.9f * std::sin (0.3f * static_cast<float> (i)); },
      [] (uint64_t i) { return i % 3 == 0 ? -100.0f : 100.0f; } },
    { "the cutoff's bounds and small amounts", [] (uint64_t i) { return i % 2 == 0 ? noteOf20Hz : noteOf20kHz; },
      [] (uint64_t i) { return 1.0f - static_cast<float> (i) / 64.0f; },
      [] (uint64_t i) { return 0.003f * static_cast<float> (i) - 0.1f; } },
    { "starts where the fast exponential gives way", [] (uint64_t i) { return i % 2 == 0 ? -1500.0f : 1450.0f; },
      [] (uint64_t i) { return 0.5f - static_cast<float> (i) / 64.0f; }, [] (uint64_t) { return 40.0f; } },
    { "linear values inside the range", [] (uint64_t i) { return 0.01f * static_cast<float> (i); },
      [] (uint64_t i) { return std::cos (0.2f * static_cast<float> (i)); }, [] (uint64_t) { return 7.0f; } },
};

class ModulationSlotJoinedPasses : public testing::TestWithParam<JoinedPassCase>
{
};

// The note curve's round trip and linear modulation are taken in joined passes (the note curve with
// its bounds' notes kept from binding); each must give what the passes give one at a time.
TEST_P (ModulationSlotJoinedPasses, MatchesThePassesOneAtATimeBitForBit)
{
    const auto& c = GetParam();
    // Each case runs on a note-curve destination, a linear one and the direct pitch buffer.
    for (const auto& [name, id] : { std::pair { "FilterCutoff", filterCutoff },
                                    std::pair { "VibratoAmount", vibratoAmount }, std::pair { "Pitch", -1 } })
    {
        SCOPED_TRACE (name);
        ModulationFixture fixture;
        if (id >= 0)
            fixture.setRamp (id, 0.0f);
        std::vector<float> expected (blockLength), source (blockLength), amount (blockLength);
        for (uint64_t i = 0; i < blockLength; ++i)
        {
            expected[i] = c.start (i);
            source[i] = c.source (i);
            amount[i] = c.amount (i);
        }
        if (id >= 0)
            std::copy (expected.begin(), expected.end(), fixture.rampOutputs[static_cast<size_t> (id)].begin());
        fixture.startBlock (blockLength);
        if (id < 0)
            std::copy (expected.begin(), expected.end(), fixture.pitch.begin());

        auto& list = fixture.lists[envelopeList];
        fixture.slot.destinationIndex = list.indexOf (name);
        fixture.slot.amount = amount.data();
        fixture.slot.apply (blockLength, source.data(), fixture.scratch.data(), list, 1.0f);

        const auto& d = list.entries[static_cast<size_t> (fixture.slot.destinationIndex)];
        // The reference below has no rounding step, so it holds only for continuous destinations.
        ASSERT_FALSE (d.discrete);
        const auto count = static_cast<uint32_t> (blockLength);
        float depth = d.depth;
        // The reference repeats the passes one at a time: to Hz, to normalised with depth 0.01 per
        // percent, add source × depth × amount, then back. The result is clamped last to minValue
        // and maxValue, which for the cutoff are applied to notes.
        if (d.noteDomain)
            notesToHz (expected.data(), expected.data(), blockLength);
        if (d.valueToNorm != nullptr)
        {
            d.valueToNorm (d.minValue, d.maxValue, expected.data(), count);
            depth = 0.01f;
        }
        for (uint64_t i = 0; i < blockLength; ++i)
            expected[i] += source[i] * depth * amount[i];
        if (d.normToValue != nullptr)
            d.normToValue (d.minValue, d.maxValue, expected.data(), count);
        if (d.noteDomain)
            hzToNotes (expected.data(), expected.data(), blockLength);
        vec::thresholdBelow (expected.data(), d.minValue, expected.data(), blockLength);
        vec::thresholdAbove (expected.data(), d.maxValue, expected.data(), blockLength);

        const float* out = id >= 0 ? fixture.voiceBuffer (id) : fixture.pitch.data();
        for (uint64_t i = 0; i < blockLength; ++i)
            ASSERT_EQ (std::memcmp (&out[i], &expected[i], sizeof (float)), 0)
                << "sample " << i << ": " << out[i] << " against " << expected[i];
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, ModulationSlotJoinedPasses, testing::ValuesIn (joinedPassCases));

TEST (ModulationSlotTest, ApplyAllocatesNothing)
{
    ModulationFixture fixture;
    fixture.setRamp (lfoSyncRate, 0.5f);
    fixture.setRamp (filterCutoff, noteOf6kHz);
    fixture.startBlock (blockLength);
    // The two voice copies are fetched once before counting starts, so the counted region holds
    // only the apply calls.
    fixture.voiceBuffer (lfoSyncRate);
    fixture.voiceBuffer (filterCutoff);
    std::vector<float> source (maxBlockSamples, 0.5f), amount (maxBlockSamples, 50.0f);
    auto& list = fixture.lists[envelopeList];
    fixture.slot.amount = amount.data();

    vantrel::test::AllocationCounter counter;
    // Covers a discrete list, the note curve, the direct pitch buffer and the empty destination.
    for (const char* name : { "LfoSyncRate", "FilterCutoff", "Pitch", "None" })
    {
        fixture.slot.destinationIndex = list.indexOf (name);
        fixture.slot.apply (blockLength, source.data(), fixture.scratch.data(), list, 1.0f);
    }
    EXPECT_EQ (counter.count(), 0u);
}

} // namespace
