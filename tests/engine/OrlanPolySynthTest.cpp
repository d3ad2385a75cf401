/*
 * Drives an OrlanPolySynth through ContainerHost, a DSPKernel that owns the parameter table and
 * the buffer list and renders every parameter ramp before each container block. Tests hold notes
 * in a NotesState and hand it to assignNotes, then render blocks of blockLength samples. They read
 * the voice's pitch, the vibrato and LFO outputs, or a parameter buffer at voice position 0. The
 * tests cover detune, bend and vibrato on the pitch, vibrato phase and its zero-amount shortcut,
 * settings that reach the voice, controller, envelope and LFO routing, and that a block allocates
 * nothing.
 */
#include "engine/OrlanPolySynth.h"

#include "engine/ChannelControlRamps.h"
#include "engine/DSPKernel.h"
#include "engine/NotesState.h"
#include "engine/OrlanParameterIds.h"
#include "engine/OrlanParameterList.h"
#include "engine/ParameterBufferList.h"
#include "support/AllocationCounter.h"
#include "support/ParameterRamps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace
{

using namespace OrlanParameterIds;

// Several tests render a fixed number of these blocks to get past a ramp before they check a
// value.
constexpr uint64_t blockLength = 256;

/** The parameter side of the instrument around a container: defaults applied, immediate settings
    forwarded to the container, every ramp rendered into the buffer list at each block and the
    voice copies refreshed, as the instrument kernel does.
*/
class ContainerHost : public DSPKernel
{
public:
    // The order matters. The table is bound first so parameterList exists, the voice copies are
    // added before the container is built on the buffers, and every default is posted, applied and
    // its ramp started before prepare.
    ContainerHost()
    {
        bindParameterList (std::make_unique<OrlanParameterList>());
        vantrel::test::addModulatableVoiceCopies (buffers);

        // The container is built with 1 as its first argument and the host's buffer list; the
        // tests only ever read voices[0].
        container = std::make_unique<OrlanPolySynth> (1, &buffers);
        voice().parameterList = parameterList.get();

        for (auto* parameter : parameterList->parametersInOrder)
            setParameter (parameter->id, parameter->defaultValue, 0);
        applyPendingParameterChanges();
        startPendingRamps();

        container->prepare (1, sampleRate);
    }

    void resetSound() override { container->reset(); }
    // Applied parameter values reach the container through this hook, by id.
    void parameterChanged (int id, float value) override { container->setParameter (id, value); }

    /** Sets a parameter and applies it as the next block would. */
    void set (int id, float value)
    {
        setParameter (id, value, 0);
        applyPendingParameterChanges();
        startPendingRamps();
    }

    /** One block; `refreshCopies` false leaves the voice copies to the container. */
    void renderBlock (uint64_t n, bool refreshCopies = true)
    {
        // Ramps are rendered into the buffers first, so the container reads this block's values.
        vantrel::test::renderParameterRamps (*parameterList, buffers, n, refreshCopies);
        container->process (n);
    }

    OrlanMonoSynth& voice() { return *container->voices[0]; }

    ParameterBufferList buffers;
    std::unique_ptr<OrlanPolySynth> container;
};

class OrlanPolySynthTest : public testing::Test
{
protected:
    void play (int note)
    {
        // The note is added to the fixture's NotesState and the whole state is handed over, so
        // earlier notes stay held across later calls.
        notes.noteOn (note, 100, 0, 0);
        host.container->assignNotes (notes);
    }

    // These are the per-sample note numbers of the last rendered block, so 60.5 means note 60 plus
    // 50 cents.
    const float* pitch() { return host.voice().control->pitch.data; }

    ContainerHost host;
    NotesState notes;
};

TEST_F (OrlanPolySynthTest, MasterDetuneShiftsEveryVoice)
{
    // A detune of 50 adds 50 / 100 = 0.5 semitone, so note 60 must read 60.5. Only the second
    // rendered block is checked.
    host.set (masterDetune, 50.0f);
    play (60);
    host.renderBlock (blockLength);
    host.renderBlock (blockLength);

    for (uint64_t i = 0; i < blockLength; ++i)
        ASSERT_FLOAT_EQ (pitch()[i], 60.5f) << "sample " << i;
}

TEST_F (OrlanPolySynthTest, BendAndDetuneAddUp)
{
    host.set (masterDetune, -50.0f);
    host.container->bendRange = 12.0f;
    host.container->bendRamp->postTarget (1.0f);
    play (48);
    for (int block = 0; block < 8; ++block) // past the 45 ms ramp
        host.renderBlock (blockLength);

    // A full bend over a range of 12 adds 12 and the detune subtracts 0.5: 48 + 12 − 0.5 = 59.5.
    EXPECT_FLOAT_EQ (pitch()[blockLength - 1], 48.0f + 12.0f - 0.5f);
}

TEST_F (OrlanPolySynthTest, VibratoMovesThePitchByItsAmount)
{
    host.set (vibratoAmount, 100.0f); // one semitone either way
    host.set (vibratoSpeed, 20.0f);
    play (60);
    // The starting values lie beyond the pitch range, so the first samples replace them. Sixteen
    // blocks give the cosine time to reach both extremes.
    float lowest = 100.0f, highest = 0.0f;
    for (int block = 0; block < 16; ++block)
    {
        host.renderBlock (blockLength);
        for (uint64_t i = 0; i < blockLength; ++i)
        {
            lowest = std::min (lowest, pitch()[i]);
            highest = std::max (highest, pitch()[i]);
        }
    }
    EXPECT_NEAR (lowest, 59.0f, 1.0e-3f);
    EXPECT_NEAR (highest, 61.0f, 1.0e-3f);
}

TEST_F (OrlanPolySynthTest, VibratoPhaseRunsOnWhileItsAmountIsZero)
{
    // A block whose vibrato amount is 0 skips drawing the cosine, not its phase: once the amount
    // rises, the vibrato is where it is in a container that drew every block.
    ContainerHost drawnThroughout;
    // Only the comparison host has vibrato from the start. Both hosts get speed 7 and the same
    // held note 60, so their phases start together.
    drawnThroughout.set (vibratoAmount, 100.0f);
    for (auto* container : { &host, &drawnThroughout })
        container->set (vibratoSpeed, 7.0f);
    play (60);
    NotesState sameNotes;
    sameNotes.noteOn (60, 100, 0, 0);
    drawnThroughout.container->assignNotes (sameNotes);

    // With the fixture host's amount still at its default, its pitch must stay exactly on the
    // note.
    for (int block = 0; block < 3; ++block)
    {
        host.renderBlock (blockLength);
        drawnThroughout.renderBlock (blockLength);
        for (uint64_t i = 0; i < blockLength; ++i)
            ASSERT_EQ (pitch()[i], 60.0f) << "block " << block << ", sample " << i;
    }

    host.set (vibratoAmount, 100.0f);
    for (int block = 0; block < 2; ++block) // the new amount reaches the buffer within these
    {
        host.renderBlock (blockLength);
        drawnThroughout.renderBlock (blockLength);
    }
    // The outputs can match sample for sample only if the fixture host's phase kept advancing
    // through the blocks with amount 0.
    const auto* drawn = drawnThroughout.container->vibratoOut.data;
    EXPECT_EQ (std::vector<float> (host.container->vibratoOut.data, host.container->vibratoOut.data + blockLength),
               std::vector<float> (drawn, drawn + blockLength));
}

TEST_F (OrlanPolySynthTest, VibratoMovesThePitchUnlessItsAmountIsExactlyZero)
{
    // Adding amount × vibrato with an amount of ±0 adds ±0, which changes only a pitch of −0.
    struct Case
    {
        const char* name;
        float amount;
        float lastAmount;
        float pitch;
        bool moves;
    };
    constexpr std::array cases { Case { "amount 0", 0.0f, 0.0f, 60.0f, false },
                                 Case { "amount -0", -0.0f, -0.0f, 60.0f, false },
                                 Case { "a pitch of -0", 0.0f, 0.0f, -0.0f, true },
                                 Case { "amount 0.001 at the end", 0.0f, 0.001f, 60.0f, true },
                                 Case { "amount 0, then -0", 0.0f, -0.0f, 60.0f, true } };
    // One block is rendered first, so the amount buffer and the voice's pitch buffer exist.
    play (60);
    host.renderBlock (blockLength);

    // vibratoMovesPitch is asked directly over the hand-filled buffers. The amount is constant
    // except for the last sample, and the pitch is 60 except for the middle sample.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        float* amount = vantrel::test::samplesOf (host.buffers, 0, vibratoAmount).data;
        ASSERT_NE (amount, nullptr);
        std::fill (amount, amount + blockLength, c.amount);
        amount[blockLength - 1] = c.lastAmount;
        std::fill (host.voice().control->pitch.data, host.voice().control->pitch.data + blockLength, 60.0f);
        host.voice().control->pitch.data[blockLength / 2] = c.pitch;
        EXPECT_EQ (host.voice().vibratoMovesPitch (blockLength), c.moves);
    }
}

TEST_F (OrlanPolySynthTest, ResetRestartsOnlyTheVibrato)
{
    host.set (vibratoAmount, 100.0f);
    play (60);
    host.renderBlock (blockLength);
    host.renderBlock (blockLength);
    // Reset lands between blocks; the next block shows whether the vibrato restarted and whether
    // the held note stayed on.
    host.container->reset();
    host.renderBlock (blockLength);

    // The gate stays at 1, so the held note is not released by the reset.
    EXPECT_FLOAT_EQ (host.container->vibratoOut.data[0], 1.0f); // the cosine starts its cycle again
    EXPECT_EQ (host.voice().control->gate.buffer.data[0], 1.0f);
}

struct FilterTypeCase
{
    // This is the value sent as filterType, with the type index the main filter must end up with.
    float value;
    int32_t expectedType;
};

TEST_F (OrlanPolySynthTest, FilterTypeOutsideItsTableSelectsTheFirst)
{
    // In-range values round to the nearest type, so 2.4 gives 2 and 2.5 gives 3. Values 7 and −1
    // fall outside the table and select type 0.
    constexpr FilterTypeCase cases[] = {
        { 1.0f, 1 }, { 3.0f, 3 }, { 7.0f, 0 }, { -1.0f, 0 }, { 2.4f, 2 }, { 2.5f, 3 }
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        // The setting goes straight to the container, bypassing the host's ramps.
        host.container->setParameter (filterType, c.value);
        EXPECT_EQ (host.voice().filterStage.mainFilter->type, c.expectedType);
    }
}

TEST_F (OrlanPolySynthTest, SettingsReachTheVoice)
{
    auto& container = *host.container;
    auto& voice = host.voice();

    // The unison count is kept inside 1 to 7: 5 stays 5, 12 becomes 7 and 0 becomes 1.
    container.setParameter (unisonVoiceCount, 5.0f);
    EXPECT_EQ (voice.unisonCount, 5u);
    container.setParameter (unisonVoiceCount, 12.0f);
    EXPECT_EQ (voice.unisonCount, 7u);
    container.setParameter (unisonVoiceCount, 0.0f);
    EXPECT_EQ (voice.unisonCount, 1u);

    // 1.6 rounds to 2, which selects osc2Only, while 7 is clamped to the last choice.
    container.setParameter (unisonTarget, 1.6f);
    EXPECT_EQ (voice.unisonTarget, OrlanMonoSynth::OscillatorTarget::osc2Only);
    container.setParameter (fmDestination, 1.0f);
    EXPECT_EQ (voice.fmDestination, OrlanMonoSynth::OscillatorTarget::osc1Only);
    container.setParameter (fmDestination, 7.0f);
    EXPECT_EQ (voice.fmDestination, OrlanMonoSynth::OscillatorTarget::osc2Only) << "clamped into the choices";

    // Destination choices, in the order of the controller slots.
    constexpr std::array<int, 6> controllerChoices { modWheelDestination1, slideDestination1, pressureDestination1,
                                                     modWheelDestination2, slideDestination2, pressureDestination2 };
    // Slot s receives 10 + s, for example 13 for mod wheel 2 in slot 3, which shows each choice id
    // maps to its slot in wheel, slide, pressure order.
    for (size_t slot = 0; slot < controllerChoices.size(); ++slot)
    {
        container.setParameter (controllerChoices[slot], static_cast<float> (10 + slot));
        EXPECT_EQ (voice.controllerSlots[slot].destinationIndex, static_cast<int32_t> (10 + slot));
    }
    // Slot 2 of the envelope and slot 1 of the LFO map to indices 1 and 0 of their slot arrays.
    container.setParameter (envelopeDestination2, 24.0f);
    EXPECT_EQ (voice.envelopeSlots[1].destinationIndex, 24);
    container.setParameter (lfoDestination1, 2.0f);
    EXPECT_EQ (voice.lfoSlots[0].destinationIndex, 2);

    // The velocity levels are stored exactly as given.
    container.setParameter (velocityAmpLevel, 37.5f);
    EXPECT_FLOAT_EQ (voice.ampVelocityLevel, 37.5f);
    container.setParameter (velocityEnvelopeLevel, 80.0f);
    EXPECT_FLOAT_EQ (voice.envelopeVelocityLevel, 80.0f);

    container.setParameter (filterState, 0.0f);
    EXPECT_FALSE (voice.filterStage.enabled);
    container.setParameter (filterState, 1.0f);
    EXPECT_TRUE (voice.filterStage.enabled);

    container.setParameter (doubleFilter, 1.0f);
    EXPECT_EQ (voice.filterStage.mainFilter->activeStages, 2);
    container.setParameter (doubleFilter, 0.0f);
    EXPECT_EQ (voice.filterStage.mainFilter->activeStages, 1);

    // Waveform 5 is taken as a shape, but 6 is not and gives shape 0.
    container.setParameter (lfoSyncMode, 2.0f);
    EXPECT_EQ (voice.lfo.mode, 2);
    container.setParameter (lfoWaveform, 5.0f);
    EXPECT_EQ (voice.lfo.shape, 5);
    container.setParameter (lfoWaveform, 6.0f);
    EXPECT_EQ (voice.lfo.shape, 0);

    // Ids the voices do not use change nothing.
    container.setParameter (arpeggiatorPlayMode, 3.0f);
    container.setParameter (-4, 3.0f);
    container.setParameter (1000, 3.0f);
    // The unison count is still the 1 set above, so neither these calls nor the out-of-range ids
    // changed it.
    EXPECT_EQ (voice.unisonCount, 1u);
}

TEST_F (OrlanPolySynthTest, ModWheelModulatesThroughItsSlot)
{
    // Default routing: mod wheel 1 at 100 % to "VibratoAmount".
    host.container->modWheelRamp->postTarget (1.0f);
    play (60);
    for (int block = 0; block < 8; ++block)
        host.renderBlock (blockLength);

    // The voice copy of vibratoAmount ends the block at 1, the wheel's full value at 100 %.
    EXPECT_FLOAT_EQ (vantrel::test::samplesOf (host.buffers, 0, vibratoAmount).data[blockLength - 1], 1.0f);
    EXPECT_NE (host.container->modWheelOut, nullptr);
}

TEST_F (OrlanPolySynthTest, EachControllerMovesOnlyItsOwnTwoSlots)
{
    // The six controller slots (wheel, slide, pressure, wheel, slide, pressure) each send to their
    // own destination at 50 %; with one controller moved, its two slots move their destinations and
    // the other four stay where a voice with every controller at rest leaves them.
    constexpr std::array<int, 6> choices { modWheelDestination1, slideDestination1, pressureDestination1,
                                           modWheelDestination2, slideDestination2, pressureDestination2 };
    constexpr std::array<int, 6> amounts { modWheelAmount1, slideAmount1, pressureAmount1,
                                           modWheelAmount2, slideAmount2, pressureAmount2 };
    constexpr std::array<const char*, 6> names { "VibratoAmount", "FmAmount",       "Osc1Fine",
                                                 "Osc2Fine",      "Osc1PulseWidth", "FilterResonance" };
    constexpr std::array<int, 6> ids { vibratoAmount, fmAmount, osc1Fine, osc2Fine, osc1PulseWidth, filterResonance };

    // Each call builds its own host, so runs share no state. The argument selects the controller
    // to move, or none.
    const auto render = [&] (int moving) // 0 wheel, 1 slide, 2 pressure, -1 none
    {
        ContainerHost h;
        for (size_t s = 0; s < choices.size(); ++s)
        {
            // Each slot's destination index is looked up by name in the controller list, at index
            // 2.
            h.set (choices[s], static_cast<float> (getDestinationList (2).indexOf (names[s])));
            h.set (amounts[s], 50.0f);
        }
        // Every channel is set to 1, so the slide or pressure is fully on whichever channel the
        // voice reads.
        const std::array<float, ChannelControlRamps::numChannels> full = []
        {
            std::array<float, ChannelControlRamps::numChannels> values {};
            values.fill (1.0f);
            return values;
        }();
        if (moving == 0)
            h.container->modWheelRamp->postTarget (1.0f);
        if (moving == 1)
            h.container->channelRamps->setChannelValues (ChannelControlRamps::Kind::slide, full.data());
        if (moving == 2)
            h.container->channelRamps->setChannelValues (ChannelControlRamps::Kind::pressure, full.data());

        NotesState held;
        held.noteOn (60, 127, 0, 0);
        h.container->assignNotes (held);
        // After four blocks, the last sample of each destination's voice copy is compared.
        for (int block = 0; block < 4; ++block)
            h.renderBlock (blockLength);

        std::array<float, 6> values {};
        for (size_t s = 0; s < ids.size(); ++s)
            values[s] = vantrel::test::samplesOf (h.buffers, 0, ids[s]).data[blockLength - 1];
        return values;
    };

    const auto atRest = render (-1);
    for (int moving = 0; moving < 3; ++moving)
    {
        SCOPED_TRACE (moving);
        const auto values = render (moving);
        for (size_t s = 0; s < ids.size(); ++s)
        {
            SCOPED_TRACE (names[s]);
            // Slot s belongs to controller s % 3; for example slot 4 is slide 2 routed to
            // "Osc1PulseWidth", so it is moved only when moving is 1.
            if (static_cast<int> (s % 3) == moving)
                EXPECT_NE (values[s], atRest[s]);
            else
                EXPECT_EQ (values[s], atRest[s]);
        }
    }
}

TEST_F (OrlanPolySynthTest, AChannelControllerThatStartsMovingAfterBlocksAtRestMovesItsSlot)
{
    // Blocks at rest, then the slide or the pressure moves: its slot follows in the block it moves.
    struct Case
    {
        ChannelControlRamps::Kind kind;
        int destination;
        int amount;
    };
    const Case cases[] = { { ChannelControlRamps::Kind::slide, slideDestination1, slideAmount1 },
                           { ChannelControlRamps::Kind::pressure, pressureDestination1, pressureAmount1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (static_cast<int> (c.kind));
        ContainerHost h;
        h.set (c.destination, static_cast<float> (getDestinationList (2).indexOf ("FilterResonance")));
        h.set (c.amount, 50.0f);
        NotesState held;
        held.noteOn (60, 127, 0, 0);
        h.container->assignNotes (held);
        // Three blocks at rest fix the reference value before the controller moves.
        for (int block = 0; block < 3; ++block)
            h.renderBlock (blockLength);
        const float atRest = vantrel::test::samplesOf (h.buffers, 0, filterResonance).data[blockLength - 1];

        std::array<float, ChannelControlRamps::numChannels> full {};
        full.fill (1.0f);
        h.container->channelRamps->setChannelValues (c.kind, full.data());
        // A single block must carry the change, so the slot has to follow in the very block the
        // controller moves.
        h.renderBlock (blockLength);
        EXPECT_NE (vantrel::test::samplesOf (h.buffers, 0, filterResonance).data[blockLength - 1], atRest);
    }
}

TEST_F (OrlanPolySynthTest, ModulationDoesNotCarryIntoTheNextBlock)
{
    host.set (envelopeDestination2, 10.0f); // "Osc1Octave"
    host.set (envelopeAmount2, 25.0f);      // one octave at the envelope's sustain of 1
    host.set (envelopeSustain, 1.0f);
    host.set (envelopeAttack, 0.0f);
    play (60);
    for (int block = 0; block < 6; ++block)
    {
        SCOPED_TRACE (block);
        host.renderBlock (blockLength, false); // the ramps stay constant: nothing refreshes the copies
        // Each block must read exactly 1. If modulation were added onto last block's copy, the
        // value would climb to 2, 3 and so on.
        EXPECT_EQ (vantrel::test::samplesOf (host.buffers, 0, osc1Octave).data[blockLength - 1], 1.0f);
    }
}

TEST_F (OrlanPolySynthTest, ControllersAndTheEnvelopeSetTheLfoAmountOfTheSameBlock)
{
    // LFO slot 1 sends the LFO to the pitch at "LfoAmount1", which stays 0 unless a controller slot
    // or an envelope slot raises it. Both are applied before the LFO's slots in every block, so
    // the pitch moves in the very block where they do; idle sources leave it on the note.
    struct Case
    {
        const char* name;
        bool wheel;    // mod wheel slot 1 to "LfoAmount1" at its default 100 %
        bool envelope; // envelope slot 2 to "LfoAmount1" at 100 %, attack 0, sustain 1
        bool pitchMoves;
    };
    constexpr Case cases[] = {
        { "idle wheel and envelope amount 0", false, false, false },
        { "mod wheel raises the amount", true, false, true },
        { "envelope raises the amount", false, true, true },
    };
    constexpr float leastMovement = 1.0f; // semitones: far beyond rounding, far below the LFO's swing

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ContainerHost h;
        // Each destination index is looked up by name in the LFO, controller and envelope lists
        // respectively.
        h.set (lfoDestination1, static_cast<float> (getDestinationList (0).indexOf ("Pitch")));
        h.set (modWheelDestination1, static_cast<float> (getDestinationList (2).indexOf ("LfoAmount1")));
        h.set (envelopeDestination2, static_cast<float> (getDestinationList (1).indexOf ("LfoAmount1")));
        h.set (envelopeAttack, 0.0f);
        h.set (envelopeSustain, 1.0f);
        // With amount 0, the envelope slot adds nothing, which leaves the wheel as the only
        // possible source in the second case.
        h.set (envelopeAmount2, c.envelope ? 100.0f : 0.0f);
        if (c.wheel)
            h.container->modWheelRamp->postTarget (1.0f);

        NotesState held;
        held.noteOn (60, 127, 0, 0);
        h.container->assignNotes (held);
        // Only one block is rendered, so a raised LFO amount must already act in it.
        h.renderBlock (blockLength);

        const float* notePitch = h.voice().control->pitch.data;
        if (c.pitchMoves)
            EXPECT_LT (notePitch[blockLength - 1], 60.0f - leastMovement); // the sine starts at its bottom
        else
            EXPECT_EQ (notePitch[blockLength - 1], 60.0f);
    }
}

TEST_F (OrlanPolySynthTest, LfoMeterShowsTheLfo)
{
    host.set (lfoWaveform, 4.0f); // square: ±1
    host.set (lfoAmount1, 100.0f);
    play (60);
    host.renderBlock (blockLength);
    host.renderBlock (blockLength);
    // After the second block, the meter equals the first LFO sample of that block, which a square
    // wave keeps away from 0.
    EXPECT_EQ (host.container->lfoMeter, host.voice().lfoOut.data[0]);
    EXPECT_NE (host.container->lfoMeter, 0.0f);
}

TEST_F (OrlanPolySynthTest, BlocksAllocateNothing)
{
    play (60);
    // One block is rendered before counting starts, so first-block setup is not counted.
    host.renderBlock (blockLength);

    // Counted from here are a new wheel target, an out-of-table filter type, a destination beyond
    // every list, a note release and a block of the largest size. All of them must allocate
    // nothing.
    vantrel::test::AllocationCounter counter;
    host.container->modWheelRamp->postTarget (0.5f);
    host.container->setParameter (filterType, 9.0f);
    host.container->setParameter (envelopeDestination1, 99.0f);
    notes.noteOff (60, false);
    host.container->assignNotes (notes);
    host.renderBlock (maxBlockSamples);
    EXPECT_EQ (counter.count(), 0u);
}

} // namespace
