/*
 * Tests the instrument processor as a host drives it. The fixture builds a temporary home, then
 * the JUCE initialiser, then the processor, in declaration order, and tears them down in reverse.
 * Most tests render through renderPhrase, one held note in 480-sample blocks. The tests cover the
 * processor's fixed identity, an exact state round trip, randomising with undo, pitch and release,
 * a mono layout, blocks that allocate nothing, blocks longer than prepared, and hosts that call in
 * unusual orders.
 */
#include "plugin/OrlanProcessor.h"
#include "plugin/ProcessorTestSupport.h"
#include "support/AllocationCounter.h"
#include "support/Dft.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace
{
// At 48 kHz a 480-sample block lasts 10 ms, so 100 blocks make one second.
constexpr double sampleRate = 48000.0;
constexpr int blockLength = 480;

/** A held note sounds at least this loud (RMS, about -40 dBFS). */
constexpr float minimumHeldRms = 0.01f;

/** A second after its note-off a note has faded to below this share of its held level. */
constexpr float releasedRatio = 0.1f;

/** Renders blocks of a phrase: a note-on at the first block, its note-off half-way. */
juce::AudioBuffer<float> renderPhrase (juce::AudioProcessor& processor, int numBlocks, int note)
{
    // Holds the whole phrase: 40 blocks give 19200 samples, or 0.4 s.
    juce::AudioBuffer<float> out (2, numBlocks * blockLength);
    // One block buffer is reused for every call and copied into out after each one.
    juce::AudioBuffer<float> block (2, blockLength);

    for (int b = 0; b < numBlocks; ++b)
    {
        juce::MidiBuffer midi;

        // Note-on at velocity 100 on MIDI channel 1, 17 samples into the first block.
        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (100)), 17);

        // The note-off falls 5 samples into block numBlocks / 2. For 40 blocks that is block 20,
        // sample 20 * 480 + 5 = 9605 of the phrase.
        if (b == numBlocks / 2)
            midi.addEvent (juce::MidiMessage::noteOff (1, note), 5);

        // The caller must already have called prepareToPlay on the processor.
        processor.processBlock (block, midi);

        for (int c = 0; c < 2; ++c)
            out.copyFrom (c, b * blockLength, block, c, 0, blockLength);
    }

    return out;
}

// Members are destroyed in reverse order, so the processor is gone before the initialiser and the
// temporary home.
class OrlanProcessorFixture : public ::testing::Test
{
protected:
    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    OrlanProcessor processor;
};
} // namespace

TEST_F (OrlanProcessorFixture, IsAnInstrumentWithStereoOutputAndNoInput)
{
    EXPECT_EQ (processor.getName(), "QUORIN Vantrel");
    EXPECT_EQ (processor.getTotalNumInputChannels(), 0);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.supportsMPE());
    EXPECT_TRUE (processor.hasKeyboard());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getProgramName (0), "None");
    EXPECT_EQ (processor.currentPage, 1);
    EXPECT_EQ (processor.productId, "qornvantrel");
    EXPECT_EQ (processor.getParameters().size(), 75);

    ASSERT_NE (processor.presetManager->currentPreset, nullptr);
    EXPECT_EQ (processor.presetManager->currentPreset->name, "ELECTRICITY");
    EXPECT_FALSE (processor.presetManager->presetModified) << "loading the start-up preset is no change";
}

// The three changed values travel only through the saved state. The comparison is exact per
// sample, so any value the restore misses makes the second render differ.
TEST_F (OrlanProcessorFixture, RestoredSecondInstanceRendersIdenticalSamples)
{
    setPlainValue (processor.valueTreeState, "FilterCutoff", 2500.0f);
    setPlainValue (processor.valueTreeState, "Osc2Gain", -3.0f);
    setPlainValue (processor.valueTreeState, "UnisonVoiceCount", 3.0f);
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    OrlanProcessor second;
    second.setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    // Both instances are prepared only after the restore, with the same rate and block length.
    for (auto* p : { static_cast<juce::AudioProcessor*> (&processor), static_cast<juce::AudioProcessor*> (&second) })
        p->prepareToPlay (sampleRate, blockLength);

    const auto first = renderPhrase (processor, 40, 57);
    const auto restored = renderPhrase (second, 40, 57);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < first.getNumSamples(); ++i)
            ASSERT_EQ (first.getSample (c, i), restored.getSample (c, i)) << "channel " << c << " sample " << i;
}

TEST_F (OrlanProcessorFixture, RandomiseStaysInRangeLeavesExclusionsAndUndoesInOneStep)
{
    auto& state = processor.valueTreeState;
    processor.timerCallback();
    const auto original = plainValues (state, processor);

    processor.randomizeParameters();
    const auto first = plainValues (state, processor);
    EXPECT_FALSE (processor.kernel->needsReset) << "a random sound keeps the voices sounding";

    std::set<std::string> excluded;

    // Excluded ids index parametersById. The test then matches the stored name against each
    // paramID.
    for (auto id : processor.kernel->parameterList->getRandomizeExcludedIds())
        excluded.insert (processor.kernel->parameterList->parametersById.at (static_cast<size_t> (id))->name);

    int changed = 0;

    for (auto* p : processor.getParameters())
    {
        // Every parameter is taken to be ranged, because its range bounds the check below.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        const auto& range = parameter->getNormalisableRange();
        const auto v = first.at (parameter->paramID);
        EXPECT_GE (v, range.start) << parameter->paramID;
        EXPECT_LE (v, range.end) << parameter->paramID;

        if (excluded.count (parameter->paramID.toStdString()) > 0)
            EXPECT_EQ (v, original.at (parameter->paramID)) << parameter->paramID << " is never randomised";
        else if (v != original.at (parameter->paramID))
            ++changed;
    }

    // More than 40 of the 75 parameters must take a new value.
    EXPECT_GT (changed, 40) << "most parameters take a new value";

    processor.randomizeParameters();
    EXPECT_NE (plainValues (state, processor), first);

    // Each randomise is one undo step.
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_EQ (plainValues (state, processor), first);
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_EQ (plainValues (state, processor), original);
}

TEST_F (OrlanProcessorFixture, UndoingARandomiseKeepsTheChangesMadeJustBeforeIt)
{
    // The value-tree state writes parameter changes into its tree (and so into the undo history) on
    // a timer; changes it has not written yet belong to the step before the randomise.
    auto& state = processor.valueTreeState;
    // Both changes come just before the randomise, so one undo must bring them back as they were.
    setPlainValue (state, "PitchBendRange", 7.0f); // never randomised
    setPlainValue (state, "FilterCutoff", 1000.0f);
    const auto before = plainValues (state, processor);

    processor.randomizeParameters();
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_EQ (plainValues (state, processor), before);
}

TEST_F (OrlanProcessorFixture, PlaysANoteAtItsPitchIntoIdenticalChannelsAndReleasesIt)
{
    processor.prepareToPlay (sampleRate, blockLength);
    // The note-off falls at block 100, one second in.
    constexpr int numBlocks = 200; // 2 s: the note is held for the first second
    const auto out = renderPhrase (processor, numBlocks, 57);
    // half is 48000 samples. The held level is read from sample 24000 for 24000 samples, the last
    // half second before the note-off.
    const auto half = out.getNumSamples() / 2;

    for (int i = 0; i < out.getNumSamples(); ++i)
    {
        ASSERT_TRUE (std::isfinite (out.getSample (0, i))) << "sample " << i;
        ASSERT_EQ (out.getSample (0, i), out.getSample (1, i)) << "the mono engine fills both channels, sample " << i;
    }

    const auto held = out.getRMSLevel (0, half / 2, half / 2);
    EXPECT_GT (held, minimumHeldRms) << "the held note is heard";
    EXPECT_LE (out.getMagnitude (0, 0, out.getNumSamples()), 1.0f);
    // The last 10 blocks are 4800 samples, starting 0.9 s after the note-off. They must fall below
    // a tenth of the held RMS.
    EXPECT_LT (out.getRMSLevel (0, out.getNumSamples() - blockLength * 10, blockLength * 10), held * releasedRatio)
        << "the note dies away after its note-off";

    // A3 is 220 Hz: 22 bins of 10 Hz. It stands out over the octave below it (no octave error).
    constexpr int window = 4800;
    // 4800 samples at 48 kHz give 10 Hz bins. The window starts half a second into the held note.
    const auto magnitudes = vantrel::test::dftMagnitudes (out.getReadPointer (0, half / 2), window);
    const auto fundamentalBin = 22;
    // Takes the largest of bins 21, 22 and 23, which allows a bin of detuning or leakage.
    const auto fundamental =
        *std::max_element (magnitudes.begin() + fundamentalBin - 1, magnitudes.begin() + fundamentalBin + 2);

    // Bins 9 to 19 cover 90 to 190 Hz, including 110 Hz (bin 11). Each must stay under a quarter
    // of the fundamental.
    for (int bin = fundamentalBin / 2 - 2; bin < fundamentalBin - 2; ++bin)
        EXPECT_LT (magnitudes[static_cast<size_t> (bin)], fundamental * 0.25) << "bin " << bin;

    // The fundamental must be at least a tenth of the strongest bin in the whole spectrum.
    EXPECT_GT (fundamental, *std::max_element (magnitudes.begin(), magnitudes.end()) * 0.1);
}

TEST_F (OrlanProcessorFixture, PlaysIntoAMonoOutput)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add (juce::AudioChannelSet::mono());
    // The processor must accept a layout with a single mono output and no inputs.
    ASSERT_TRUE (processor.setBusesLayout (layout));
    processor.prepareToPlay (sampleRate, blockLength);

    juce::AudioBuffer<float> block (1, blockLength);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (100)), 0);
    float peak = 0.0f;

    for (int b = 0; b < 50; ++b)
    {
        processor.processBlock (block, midi);
        // The note-on is sent only in the first block. The note is never released, and the peak is
        // taken over 50 blocks, half a second.
        midi.clear();
        peak = std::max (peak, block.getMagnitude (0, 0, blockLength));
    }

    EXPECT_GT (peak, 0.01f);
}

TEST_F (OrlanProcessorFixture, BlocksAllocateNothingWithMidiAKeyboardAndLongSpans)
{
    // A delegate with empty handlers, so the processor's calls to it do nothing the counter could
    // see.
    struct SilentKeyboard : public InstrumentProcessorDelegate
    {
        void noteOn (int, bool) override {}
        void noteOff (int, bool) override {}
        void pitchWheelMoved (float) override {}
        void modWheelMoved (float) override {}
    } keyboard;

    processor.setMidiDelegate (&keyboard);
    // Prepared for 8192 samples, while each block below has 6000.
    processor.prepareToPlay (sampleRate, 8192);
    setPlainValue (processor.valueTreeState, "ArpeggiatorState", 1.0f);

    // Long enough for two pieces of 4096 samples, with notes that split it.
    juce::AudioBuffer<float> block (2, 6000);
    juce::MidiBuffer midi;
    // Reserves room so that filling the MIDI buffer in later rounds does not grow it.
    midi.ensureSize (1024);

    const auto fillMidi = [&midi]
    {
        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (100)), 0);
        midi.addEvent (juce::MidiMessage::pitchWheel (1, 12000), 10);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 90), 20);
        midi.addEvent (juce::MidiMessage::controllerEvent (3, 114, 90), 30);
        midi.addEvent (juce::MidiMessage::noteOn (2, 64, static_cast<juce::uint8> (80)), 500);
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), 5000);
    };

    auto* cutoff = processor.valueTreeState.getParameter ("FilterCutoff");
    auto* filterType = processor.valueTreeState.getParameter ("FilterType");
    ASSERT_NE (cutoff, nullptr);
    ASSERT_NE (filterType, nullptr);

    // A first block runs before any counting, so one-off setup on first use is not counted.
    fillMidi();
    processor.processBlock (block, midi);

    for (int round = 0; round < 4; ++round)
    {
        fillMidi();
        // The counter is created after fillMidi, so only the parameter changes and processBlock
        // are counted.
        vantrel::test::AllocationCounter counter;

        // Host automation reaches the kernel on the audio thread as well.
        cutoff->setValueNotifyingHost (0.2f + 0.1f * static_cast<float> (round));
        // The filter type switches between its first two choices each round, while the cutoff
        // steps from 0.2 to 0.5 normalised.
        filterType->setValueNotifyingHost (filterType->convertTo0to1 (static_cast<float> (round % 2)));
        processor.processBlock (block, midi);
        EXPECT_EQ (counter.count(), 0u) << "round " << round;
    }

    // The keyboard is a local of this test while the processor lives on in the fixture, so the
    // delegate is cleared before the keyboard is destroyed.
    processor.setMidiDelegate (nullptr);
}

// A host that sends four times the length it prepared for hears what the prepared-length pieces
// would play, and the pieces allocate nothing on the audio thread.
TEST_F (OrlanProcessorFixture, ABlockLongerThanPreparedSoundsAsItsPiecesAndAllocatesNothing)
{
    // A second instance renders the reference phrase in prepared-length blocks of 480.
    OrlanProcessor pieces;
    processor.prepareToPlay (sampleRate, blockLength);
    pieces.prepareToPlay (sampleRate, blockLength);
    const auto expected = renderPhrase (pieces, 40, 57);

    constexpr int piecesPerBlock = 4;
    juce::AudioBuffer<float> block (2, piecesPerBlock * blockLength);
    juce::MidiBuffer midi;
    midi.ensureSize (1024);

    // 40 short blocks make 10 long blocks of 1920 samples.
    for (int b = 0; b < 40 / piecesPerBlock; ++b)
    {
        // The phrase's note-on (block 0 at 17) and note-off (block 20 at 5) in the longer blocks.
        midi.clear();

        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 57, static_cast<juce::uint8> (100)), 17);

        // The phrase's note-off at block 20 lands in long block 5. Offset 5 there is sample 5 *
        // 1920 + 5 = 9605, the same as 20 * 480 + 5.
        if (b == 20 / piecesPerBlock)
            midi.addEvent (juce::MidiMessage::noteOff (1, 57), 5);

        // Only the processBlock call falls within the counter's scope.
        vantrel::test::AllocationCounter counter;
        processor.processBlock (block, midi);
        EXPECT_EQ (counter.count(), 0u) << "block " << b;

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < block.getNumSamples(); ++i)
                ASSERT_EQ (block.getSample (c, i), expected.getSample (c, b * block.getNumSamples() + i))
                    << "channel " << c << " sample " << b * block.getNumSamples() + i;
    }
}

// Hosts call in any order: a block before the first preparation, empty blocks, and a new rate and
// length while a note sounds. Each plays finite samples of a sane level into its own span only.
TEST_F (OrlanProcessorFixture, PlaysBeforePreparationAndAcrossARateChangeWhileANoteSounds)
{
    // When prepared is above zero, rate and prepared go to prepareToPlay. length is the size of
    // the block played.
    struct Step
    {
        double rate;
        int prepared;
        int length;
    };
    // The first two steps prepare nothing: a 512-sample block before any preparation, then an
    // empty one. Later steps change rate and length, with 8000 Hz ending on a single sample.
    constexpr Step steps[] = { { 0, 0, 512 },       { 0, 0, 0 },          { 44100, 256, 256 }, { 44100, 256, 0 },
                               { 96000, 64, 1000 }, { 8000, 4096, 4096 }, { 8000, 4096, 1 } };
    // 16 samples on each side of the block are filled with 12345 and must come back unchanged.
    constexpr int guard = 16;
    constexpr float guardValue = 12345.0f;
    bool noteSent = false;

    for (const auto& step : steps)
    {
        SCOPED_TRACE (juce::String (step.rate) + " Hz, " + juce::String (step.length) + " samples");

        if (step.prepared > 0)
            processor.prepareToPlay (step.rate, step.prepared);

        // The block sits inside a larger buffer whose samples around it must stay untouched.
        juce::AudioBuffer<float> storage (2, step.length + 2 * guard);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < storage.getNumSamples(); ++i)
                storage.setSample (c, i, guardValue);

        // The block writes straight into storage, starting guard samples into each channel. It
        // overwrites nothing of its own.
        juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), 2, guard, step.length);
        block.clear();
        juce::MidiBuffer midi;

        // std::exchange returns the old flag, so the note-on is sent only in the first step. Later
        // steps play on while the note still sounds.
        if (! std::exchange (noteSent, true))
            midi.addEvent (juce::MidiMessage::noteOn (1, 45, static_cast<juce::uint8> (127)), 0);

        processor.processBlock (block, midi);

        for (int c = 0; c < 2; ++c)
        {
            for (int i = 0; i < guard; ++i)
            {
                ASSERT_EQ (storage.getSample (c, i), guardValue);
                ASSERT_EQ (storage.getSample (c, guard + step.length + i), guardValue);
            }

            for (int i = 0; i < step.length; ++i)
                ASSERT_TRUE (std::isfinite (block.getSample (c, i)) && std::abs (block.getSample (c, i)) <= 4.0f) << i;
        }
    }
}
