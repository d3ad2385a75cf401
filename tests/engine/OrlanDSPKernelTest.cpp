#include "engine/OrlanDSPKernel.h"
#include "dsp/NoteFrequency.h"
#include "dsp/Random15.h"
#include "engine/ArpStage.h"
#include "engine/KernelTestHost.h"
#include "engine/OrlanParameterIds.h"
#include "engine/OrlanPolySynth.h"
#include "support/ParameterRamps.h"
#include "support/SampleChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using vantrel::test::KernelTestHost;
namespace ids = OrlanParameterIds;

/** The output's gain stage evaluates e^x per sample in single precision. */
constexpr float gainTolerance = 1.0e-5f;
/** The meter's level is 20·log10 of a float peak. */
constexpr float meterToleranceDb = 1.0e-3f;
/** Renders split into different calls differ by rounding only. The oscillators carry each lane's
    phase from call to call in single precision and, within a call, accumulate it from the call's
    first sample (phase × rate + k × frequency, wrapped only at the call's end), so every split
    rounds differently and the difference grows with the number of calls. Over the renders below the
    drift stays near 6e-5 for calls of one sample and 1.4e-5 for calls of 64 samples or more.
*/
constexpr float oneSampleCallTolerance = 1.0e-4f;
constexpr float longerCallTolerance = 3.0e-5f;

float splitTolerance (uint64_t blockSize) { return blockSize == 1 ? oneSampleCallTolerance : longerCallTolerance; }

float dbToGain (float db) { return std::pow (10.0f, db / 20.0f); }

/** A level in dBFS, with silence read as -180 dB. */
float toDb (float gain) { return 20.0f * std::log10 (std::max (gain, 1.0e-9f)); }

/** The largest magnitude in samples from … to of a render. */
float peakOf (const std::vector<float>& samples, size_t from, size_t to)
{
    float peak = 0.0f;
    for (auto i = from; i < to; ++i)
        peak = std::max (peak, std::abs (samples[i]));
    return peak;
}

auto& voiceOf (KernelTestHost& host) { return *host.kernel->polySynth->voices.at (0); }

TEST (OrlanDSPKernelTest, OutputIsTheVoiceScaledByVoiceGainAndVolumeAndEveryChannelIsACopy)
{
    KernelTestHost host;
    host.render (256, { KernelTestHost::noteOn (60, 100, 0) });
    host.renderBlocks (2048, 256);

    // The last block: channel 0 = voice × 0.501 × −6 dB ("Volume" default).
    const float* voiceOut = host.kernel->polySynth->voiceOut.data;
    const float expectedGain = 0.501f * dbToGain (-6.0f);
    const auto last = host.left.size() - 256;
    float loudest = 0.0f;
    for (size_t i = 0; i < 256; ++i)
    {
        const float expected = voiceOut[i] * expectedGain;
        ASSERT_NEAR (host.left[last + i], expected, gainTolerance * std::abs (expected) + 1.0e-9f) << "sample " << i;
        loudest = std::max (loudest, std::abs (expected));
    }
    EXPECT_GT (loudest, 0.01f) << "the voice sounds";
    EXPECT_TRUE (vantrel::test::sameSamples (host.right, host.left));
}

TEST (OrlanDSPKernelTest, EveryOutputSampleIsWrittenWhateverTheHostLeftThere)
{
    // The host's buffers may hold anything (here NaN); the kernel writes every sample of every
    // channel, silent or sounding, also in a call longer than its own buffers.
    struct Case
    {
        const char* name;
        bool note;
        uint64_t length;
    };
    for (const auto& c : { Case { "silent", false, 64 }, Case { "sounding", true, 64 },
                           Case { "sounding, in pieces", true, maxBlockSamples + 100 } })
    {
        SCOPED_TRACE (c.name);
        KernelTestHost host;
        std::vector<float> left (c.length, std::nanf ("")), right (c.length, std::nanf (""));
        std::array<float*, 2> channels { left.data(), right.data() };
        const auto note = KernelTestHost::noteOn (60, 100, 0);
        host.host.processBlock (channels.data(), c.length, &note, c.note ? 1 : 0);

        const auto sounding = std::any_of (left.begin(), left.end(), [] (float x) { return x != 0.0f; });
        EXPECT_EQ (sounding, c.note);
        for (const auto& channel : { left, right })
            for (size_t i = 0; i < channel.size(); ++i)
                ASSERT_TRUE (std::isfinite (channel[i])) << "sample " << i;
    }
}

TEST (OrlanDSPKernelTest, EveryChannelTheHostGivesGetsTheMonoOutputWhateverTheLayout)
{
    // The mono output is stored straight into the first two channels the host gives and copied to
    // the rest, from the piece's start in the block; a channel left out (null) is skipped, and the
    // meter reads the same signal.
    constexpr uint64_t blockLength = 512;
    const std::vector<KernelTestHost::Message> notes { KernelTestHost::noteOn (60, 100, 100),
                                                       KernelTestHost::noteOn (64, 100, 300) };
    KernelTestHost reference;
    reference.render (blockLength, notes);
    reference.render (blockLength);

    for (const std::vector<bool>& given : std::vector<std::vector<bool>> {
             { true }, { true, true, true }, { false, true, true }, { true, false, false, true }, { false, false } })
    {
        SCOPED_TRACE (testing::Message() << given.size() << " channels, the first given: " << given[0]);
        const auto count = static_cast<int32_t> (given.size());
        KernelTestHost host (48000.0, count);
        std::vector<std::vector<float>> channels (given.size());
        for (int block = 0; block < 2; ++block)
        {
            std::vector<float*> pointers;
            for (size_t c = 0; c < given.size(); ++c)
            {
                channels[c].resize ((static_cast<size_t> (block) + 1) * blockLength, std::nanf (""));
                pointers.push_back (given[c] ? channels[c].data() + static_cast<size_t> (block) * blockLength
                                             : nullptr);
            }
            host.host.processBlock (pointers.data(), blockLength, block == 0 ? notes.data() : nullptr,
                                    block == 0 ? notes.size() : 0);
        }

        for (size_t c = 0; c < given.size(); ++c)
        {
            if (! given[c])
                continue;
            EXPECT_TRUE (vantrel::test::sameSamples (channels[c], reference.left)) << "channel " << c;
        }
        EXPECT_EQ (host.feedback (OrlanParameterList::peakId), reference.feedback (OrlanParameterList::peakId));
    }
}

TEST (OrlanDSPKernelTest, PublishedPeakIsTheMeterLevelOfTheLast1024Samples)
{
    KernelTestHost host;
    host.render (1500);
    EXPECT_EQ (host.feedback (OrlanParameterList::peakId), 0.0f) << "silence reads 0";

    host.render (300, { KernelTestHost::noteOn (57, 127, 10) });
    for (const uint64_t blockSize : { 1u, 37u, 512u, 1000u, 3000u, 5u, 4096u })
    {
        SCOPED_TRACE (blockSize);
        host.render (blockSize);

        const float peak = peakOf (host.left, host.left.size() - 1024, host.left.size());

        const float expected = std::max (20.0f * std::log10 (std::max (peak, 1.0e-6f)) + 100.0f, 0.0f);
        EXPECT_NEAR (host.feedback (OrlanParameterList::peakId), expected, meterToleranceDb);
    }
}

TEST (OrlanDSPKernelTest, APeakMeterOpenedAgainShowsNothingFromBeforeItClosed)
{
    KernelTestHost host;
    host.render (1500, { KernelTestHost::noteOn (57, 127, 0) });
    const float loud = host.feedback (OrlanParameterList::peakId);
    ASSERT_GT (loud, 50.0f) << "the note sounds on the meter";

    // Closed: the meter neither measures nor publishes, so the level shown stays where it was.
    host.kernel->editorOpen = false;
    host.render (96000, { KernelTestHost::noteOff (57, 0) });
    EXPECT_EQ (host.feedback (OrlanParameterList::peakId), loud);

    // The release has ended long ago: a level of the loud samples it last measured would be stale.
    host.kernel->editorOpen = true;
    host.render (64);
    EXPECT_EQ (host.feedback (OrlanParameterList::peakId), 0.0f);

    host.render (512, { KernelTestHost::noteOn (57, 127, 0) });
    EXPECT_GT (host.feedback (OrlanParameterList::peakId), 50.0f) << "and it measures again";
}

TEST (OrlanDSPKernelTest, ImmediateChangesFromAnotherThreadReachTheEngineAtTheNextBlock)
{
    KernelTestHost host;
    host.render (64);

    std::thread other (
        [&host]
        {
            host.set ("PitchBendRange", 2.6f);
            host.set ("Retrigger", 1.0f);
        });
    other.join();

    EXPECT_EQ (host.kernel->polySynth->bendRange, 2.0f) << "posted, not applied on the changing thread";
    host.render (64);
    EXPECT_EQ (host.kernel->polySynth->bendRange, 3.0f) << "a whole number of semitones";
    EXPECT_TRUE (host.kernel->polySynth->retrigger);
}

TEST (OrlanDSPKernelTest, ModulatedValuesAreUnpublishedUntilTheEngineHasPlayed)
{
    // Read as 0, a cutoff not published yet would show as note 0 (8 Hz). The meters start at
    // silence.
    KernelTestHost host;
    host.set ("FilterCutoff", 1000.0f);
    for (const auto& entry : host.kernel->parameterList->parametersById)
    {
        const auto* cells =
            entry != nullptr ? host.kernel->feedbackValues.at (static_cast<size_t> (entry->id)).get() : nullptr;
        if (cells == nullptr)
            continue;

        SCOPED_TRACE (entry->name);
        const bool meter = entry->id == OrlanParameterList::peakId || entry->id == OrlanParameterList::lfoMeterId;
        if (meter)
            EXPECT_EQ (cells[0].load(), 0.0f);
        else
            EXPECT_TRUE (std::isnan (cells[0].load()));
    }

    host.render (256, { KernelTestHost::noteOn (60, 100, 0) });
    host.renderBlocks (4096, 256); // past the cutoff's 20 ms ramp
    EXPECT_NEAR (host.feedback (ids::filterCutoff), frequencyToNote (1000.0f), 1.0e-3f);
    EXPECT_FLOAT_EQ (host.feedback (ids::filterResonance), -6.0f) << "its default, in decibels";
}

TEST (OrlanDSPKernelTest, ModulationNeverCarriesIntoTheNextBlock)
{
    // The mod wheel moves "VibratoAmount" (its default route) by 10 % of its range.
    KernelTestHost host;
    host.set ("ModWheelAmount1", 10.0f);
    host.render (256, { KernelTestHost::noteOn (60, 100, 0), KernelTestHost::message (0xB0, 1, 127, 0) });
    host.renderBlocks (4096, 256); // past the wheel's 20 ms ramp

    // Same block length and a settled ramp: the ramp reports no change, and still each block
    // starts again from the unmodulated value.
    for (int block = 0; block < 4; ++block)
    {
        host.render (256);
        EXPECT_NEAR (host.feedback (ids::vibratoAmount), 0.1f, 1.0e-6f) << "block " << block;
    }
}

/** A way to stop the mod wheel's modulation of "VibratoAmount" while the note holds. */
struct ModulationStopCase
{
    const char* name;
    const char* parameter; // set to value; null: the wheel goes back to 0
    float value;
};

class ModulationStopTest : public testing::TestWithParam<ModulationStopCase>
{
};

TEST_P (ModulationStopTest, TheVoiceReadsThePlainValueAgainOnceModulationStops)
{
    const auto& c = GetParam();
    KernelTestHost host;
    host.set ("ModWheelAmount1", 10.0f);
    host.render (256, { KernelTestHost::noteOn (60, 100, 0) });
    const float plain = host.feedback (ids::vibratoAmount);

    host.render (256, { KernelTestHost::message (0xB0, 1, 127, 0) });
    host.renderBlocks (4096, 256);
    ASSERT_NEAR (host.feedback (ids::vibratoAmount), plain + 0.1f, 1.0e-6f) << "modulated";

    if (c.parameter != nullptr)
        host.set (c.parameter, c.value);
    else
        host.render (256, { KernelTestHost::message (0xB0, 1, 0, 0) });

    // Past the 20 ms of the wheel's and the amount's ramps; then every block is alike.
    host.renderBlocks (4096, 256);
    for (int block = 0; block < 4; ++block)
    {
        host.render (256);
        EXPECT_EQ (host.feedback (ids::vibratoAmount), plain) << "block " << block;
    }
}

INSTANTIATE_TEST_SUITE_P (NoteHeld, ModulationStopTest,
                          testing::Values (ModulationStopCase { "DestinationNone", "ModWheelDestination1", 0.0f },
                                           ModulationStopCase { "AmountZero", "ModWheelAmount1", 0.0f },
                                           ModulationStopCase { "WheelBack", nullptr, 0.0f }),
                          [] (const auto& test) { return std::string (test.param.name); });

TEST (OrlanDSPKernelTest, AChangeAfterConstantBlocksReachesTheVoiceCopy)
{
    KernelTestHost host;
    host.render (256, { KernelTestHost::noteOn (60, 100, 0) });
    host.renderBlocks (4096, 256);

    host.set ("VibratoAmount", 50.0f);
    auto& buffers = host.kernel->buffers;
    for (const uint64_t blockSize : { 256u, 256u, 64u, 256u, 1u, 256u, 4096u, 256u, 256u })
    {
        SCOPED_TRACE (blockSize);
        host.render (blockSize);
        const auto n = std::min<uint64_t> (blockSize, maxBlockSamples);
        const float* copy = vantrel::test::samplesOf (buffers, 0, ids::vibratoAmount).data;
        const float* ramp = buffers.buffers[ids::vibratoAmount]->shared;
        EXPECT_TRUE (std::equal (copy, copy + n, ramp)) << "the voice reads the ramp's samples";
    }
    EXPECT_FLOAT_EQ (host.feedback (ids::vibratoAmount), 0.5f);
}

TEST (OrlanDSPKernelTest, ABufferIsSaidToHoldOnlyWhenEverySampleIsOneValue)
{
    KernelTestHost host;
    host.render (256, { KernelTestHost::noteOn (60, 100, 0) });
    host.renderBlocks (4096, 256);

    // Ramps (a voice copy's and a plain one's) through blocks of several lengths, and at rest.
    host.set ("VibratoAmount", 50.0f);
    host.set ("Osc2Gain", -12.0f);
    auto& buffers = host.kernel->buffers;
    int heldBlocks = 0;
    for (const uint64_t blockSize : { 256u, 256u, 64u, 256u, 1u, 256u, 4096u, 256u, 256u })
    {
        SCOPED_TRACE (blockSize);
        host.render (blockSize);
        const auto n = std::min<uint64_t> (blockSize, maxBlockSamples);
        for (const int id : { ids::vibratoAmount, ids::osc2Gain })
        {
            const auto fetched = vantrel::test::samplesOf (buffers, 0, id);
            const float* samples = fetched.data;
            ASSERT_NE (samples, nullptr);
            if (fetched.holds)
            {
                ++heldBlocks;
                EXPECT_TRUE (std::all_of (samples, samples + n,
                                          [first = samples[0]] (float x)
                                          { return std::memcmp (&x, &first, sizeof x) == 0; }))
                    << "id " << id;
            }
        }
    }
    EXPECT_GE (heldBlocks, 6) << "a ramp at rest says so";

    // A voice copy that modulation wrote into is not said to hold for the rest of the block.
    buffers.getWritableBuffer (buffers.find (0, ids::vibratoAmount));
    EXPECT_FALSE (vantrel::test::samplesOf (buffers, 0, ids::vibratoAmount).holds);
}

struct ArpSwitchCase
{
    const char* name;
    bool keysChangeWhileOn;
};

void PrintTo (const ArpSwitchCase& c, std::ostream* os) { *os << c.name; }

class ArpeggiatorSwitchTest : public testing::TestWithParam<ArpSwitchCase>
{
};

TEST_P (ArpeggiatorSwitchTest, SwitchingOffWithKeysHeldReturnsTheVoiceToTheNewestKey)
{
    KernelTestHost host;
    host.set ("ArpeggiatorFreeRate", 20.0f); // a step every 960 samples
    host.render (256, { KernelTestHost::noteOn (60, 100, 0), KernelTestHost::noteOn (64, 100, 0) });
    ASSERT_EQ (voiceOf (host).currentNote.note, 64);

    host.set ("ArpeggiatorState", 1.0f);
    std::set<int> played;
    for (int block = 0; block < 40; ++block)
    {
        host.render (256);
        played.insert (voiceOf (host).currentNote.note);
    }
    EXPECT_EQ (played, (std::set<int> { 60, 64 })) << "the voice plays the arpeggiator's steps";

    int newest = 64;
    if (GetParam().keysChangeWhileOn)
    {
        host.render (256, { KernelTestHost::noteOn (67, 100, 0) });
        newest = 67;
    }

    host.set ("ArpeggiatorState", 0.0f);
    host.render (256);
    const auto& voice = voiceOf (host);
    EXPECT_EQ (voice.currentNote.note, newest);
    EXPECT_GT (voice.currentNote.velocity, 0);
    EXPECT_EQ (voice.control->gate.buffer.data[255], 1.0f) << "the held key sounds";
}

INSTANTIATE_TEST_SUITE_P (KeysHeld, ArpeggiatorSwitchTest,
                          testing::Values (ArpSwitchCase { "KeysUnchanged", false },
                                           ArpSwitchCase { "KeysChanged", true }),
                          [] (const auto& test) { return std::string (test.param.name); });

TEST (OrlanDSPKernelTest, FirstArpeggiatedNoteAfterSilenceStartsOnTheFirstSample)
{
    KernelTestHost host;
    host.set ("ArpeggiatorState", 1.0f); // free-running, 250 ms steps
    host.renderBlocks (5000, 500);       // the clock is in the middle of a step

    for (int attempt = 0; attempt < 2; ++attempt)
    {
        SCOPED_TRACE (attempt);
        host.render (512, { KernelTestHost::noteOn (62, 100, 0) });
        const auto& voice = voiceOf (host);
        EXPECT_EQ (voice.currentNote.note, 62);
        EXPECT_EQ (voice.control->trigger.data[0], 1.0f);

        // Release, let the silence run past a step, and play again.
        host.render (512, { KernelTestHost::noteOff (62, 0) });
        host.renderBlocks (7777, 512);
    }
}

TEST (OrlanDSPKernelTest, PrepareDropsHeldNotes)
{
    KernelTestHost host;
    host.render (512, { KernelTestHost::noteOn (60, 100, 0) });
    ASSERT_EQ (voiceOf (host).control->gate.buffer.data[511], 1.0f);

    host.host.prepare (44100.0, 2);
    EXPECT_TRUE (host.kernel->notesState.records.empty());

    host.render (512);
    EXPECT_EQ (voiceOf (host).currentNote.velocity, 0) << "the voice received the release";
    EXPECT_EQ (voiceOf (host).control->gate.buffer.data[511], 0.0f);
}

// The voice releases at the note of the record it is given last; after all notes off that must be
// the note that was sounding (the newest key), not whichever held key had the highest number.
TEST (OrlanDSPKernelTest, AllNotesOffReleasesTheVoiceAtTheNoteItWasPlaying)
{
    struct Case
    {
        const char* name;
        uint8_t controller;
        bool pedalDown;
    };

    for (const auto& c : { Case { "all notes off", 123, false }, Case { "all sound off", 120, false },
                           Case { "all sound off, pedal down", 120, true } })
    {
        SCOPED_TRACE (c.name);
        KernelTestHost host;
        host.render (256, { KernelTestHost::noteOn (67, 100, 0) });
        host.render (256, { KernelTestHost::noteOn (60, 100, 0) });
        if (c.pedalDown)
            host.render (256, { KernelTestHost::message (0xB0, 64, 127, 0) });
        ASSERT_EQ (voiceOf (host).currentNote.note, 60);

        host.render (256, { KernelTestHost::message (0xB0, c.controller, 0, 0) });
        const auto& voice = voiceOf (host);
        EXPECT_EQ (voice.currentNote.velocity, 0) << "the voice received the release";
        EXPECT_EQ (voice.currentNote.note, 60);
    }
}

TEST (OrlanDSPKernelTest, RandomisingKeepsVolumeAndCutoffAndTheAdjustedRanges)
{
    struct Bounds
    {
        int id;
        float low, high;
    };
    // Each adjusted parameter's randomised values stay inside the bounds its rule gives.
    const std::vector<Bounds> bounds {
        { ids::volume, -6.0f, -6.0f },
        { ids::masterDetune, 0.0f, 0.0f },
        { ids::filterType, 0.0f, 0.0f },
        { ids::doubleFilter, 0.0f, 0.0f },
        { ids::glide, 0.0f, 200.0f },
        { ids::vibratoAmount, 0.0f, 30.0f },
        { ids::filterKeyboard, 0.0f, 30.0f },
        { ids::unisonDetune, 0.0f, 50.0f },
        { ids::arpeggiatorState, 0.0f, 1.0f },
        { ids::arpeggiatorGate, 50.0f, 100.0f },
        { ids::arpeggiatorOctaveRange, 0.0f, 4.0f },
        { ids::arpeggiatorRepeat, 1.0f, 4.0f },
        { ids::osc1NoiseGain, -90.0f, -20.0f },
        { ids::ampAttack, 2.0f, 500.0f },
        { ids::filterCutoff, 1500.0f, 20000.0f },
        { ids::filterResonance, -10.0f, 3.0f },
    };

    KernelTestHost host;
    for (uint32_t seed = 1; seed <= 200; ++seed)
    {
        host.kernel->seedRandom (seed);
        const auto chosen = host.kernel->randomizeParameters();
        for (const auto& [parameter, value] : chosen)
        {
            for (const auto& b : bounds)
            {
                if (b.id == parameter->id)
                {
                    SCOPED_TRACE (parameter->name + " with seed " + std::to_string (seed));
                    EXPECT_GE (value, b.low);
                    EXPECT_LE (value, b.high);
                }
            }
        }
        EXPECT_FALSE (host.kernel->needsReset.load()) << "a random sound keeps the voices sounding";
    }
}

TEST (OrlanDSPKernelTest, RandomisedFineTuningLeansTowardsZeroAndKeepsItsEnds)
{
    KernelTestHost host;
    struct FineCase
    {
        float value, expected;
    };
    // y = 0.25·x / (1.75 − 1.5·|x|) with x = value / 50.
    for (const auto c : { FineCase { 50.0f, 50.0f }, FineCase { -50.0f, -50.0f }, FineCase { 0.0f, 0.0f },
                          FineCase { 25.0f, 6.25f }, FineCase { -25.0f, -6.25f } })
    {
        SCOPED_TRACE (c.value);
        for (const int id : { ids::osc1Fine, ids::osc2Fine })
            EXPECT_NEAR (host.kernel->adjustRandomValue ({}, id, c.value), c.expected, 1.0e-4f);
    }
}

TEST (OrlanDSPKernelTest, SwitchingTheFilterBackOnStartsAtTheCutoffItHasNow)
{
    // A resonant low-pass at the bottom of the range (29 Hz) under a loud 131 Hz note. The filter is
    // switched off and on again; in one render its cutoff was high before it went off and moved down
    // while it was off, in the other it was low all along. Both switch on under the same cutoff and
    // signal, so both must ring alike, and well below the unfiltered note.
    constexpr float lowCutoff = 29.0f;
    constexpr float highCutoff = 18000.0f;
    constexpr uint64_t settled = 9600; // 200 ms at 48 kHz: the cutoff ramp and the smoother are done
    constexpr uint64_t measured = 9600;
    constexpr float peakMargin = 1.01f;

    const auto peakAfterSwitchingOn = [&] (float cutoffBeforeSwitchingOff)
    {
        KernelTestHost host;
        host.set ("Volume", 0.0f);
        host.set ("FilterResonance", 2.3f);
        host.set ("FilterCutoff", cutoffBeforeSwitchingOff);
        host.render (512, { KernelTestHost::noteOn (48, 127, 0) });
        host.renderBlocks (settled, 512);

        host.set ("FilterState", 0.0f);
        host.set ("FilterCutoff", lowCutoff);
        host.renderBlocks (settled, 512);

        host.set ("FilterState", 1.0f);
        const auto start = host.left.size();
        host.renderBlocks (measured, 512);
        return peakOf (host.left, start, host.left.size());
    };

    const float lowAllAlong = peakAfterSwitchingOn (lowCutoff);
    EXPECT_GT (lowAllAlong, 0.0f) << "the filtered note sounds";
    EXPECT_LT (lowAllAlong, 0.501f) << "below the unfiltered note";
    EXPECT_LE (peakAfterSwitchingOn (highCutoff), lowAllAlong * peakMargin);
}

TEST (OrlanDSPKernelTest, AFilterEnvelopeSweepSoundsAlikeAtEveryRate)
{
    // A saw under a resonant low-pass whose envelope opens it at once: the cutoff sweeps up through
    // the audio band in 64-sample steps to the top of its range. Each step must pass the signal on
    // as the filter would carry it, not ring above what the resonance allows, whatever the rate.
    constexpr float resonanceDb = 6.0f;
    constexpr std::array<double, 5> rates { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 };

    for (const float amount : { 60.0f, 100.0f })
    {
        SCOPED_TRACE (testing::Message() << "envelope amount " << amount);
        std::vector<float> peaks;

        for (const double rate : rates)
        {
            SCOPED_TRACE (rate);
            KernelTestHost host (rate);
            host.set ("Volume", 0.0f);
            host.set ("Osc1SquareGain", -90.0f);
            host.set ("Osc1SawtoothGain", 0.0f);
            host.set ("FilterCutoff", 2000.0f);
            host.set ("FilterResonance", resonanceDb);
            host.set ("EnvelopeAttack", 0.0f);
            host.set ("EnvelopeAmount1", amount);
            host.renderBlocks (static_cast<uint64_t> (0.1 * rate), 512); // the settings' ramps
            const auto start = host.left.size();
            host.render (512, { KernelTestHost::noteOn (60, 100, 0) });
            host.renderBlocks (static_cast<uint64_t> (0.6 * rate), 512);

            const auto at = [&] (double seconds) { return static_cast<size_t> (start + seconds * rate); };
            const float sweep = peakOf (host.left, at (0.0), at (0.1));
            const float settled = peakOf (host.left, at (0.3), at (0.6));
            EXPECT_LE (toDb (sweep), toDb (settled) + resonanceDb);
            peaks.push_back (toDb (sweep));
        }

        const auto [lowest, highest] = std::minmax_element (peaks.begin(), peaks.end());
        EXPECT_LE (*highest - *lowest, 1.0f) << "peaks from " << *lowest << " to " << *highest << " dBFS";
    }
}

TEST (OrlanDSPKernelTest, ResonantSweepsToTheTopPeakAlikeAtEveryRate)
{
    // A short filter envelope throws the cutoff of a resonant double filter far up and lets it fall
    // again, note after note (the low-pass and band-pass open past Nyquist; the high-pass dips to
    // the bottom and climbs back), from low to high notes at full velocity. Where the cutoff rests
    // for a moment at the top of its range depends on the rate, and so does each step of the sweep;
    // what a limiter or a meter sees, the sample peak, must not.
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, float>> settings;
    };
    const std::vector<Case> cases {
        { "low-pass", { { "FilterCutoff", 3000.0f }, { "EnvelopeAmount1", 100.0f } } },
        { "high-pass", { { "FilterType", 1.0f }, { "FilterCutoff", 16000.0f }, { "EnvelopeAmount1", -100.0f } } },
        { "band-pass", { { "FilterType", 2.0f }, { "FilterCutoff", 3000.0f }, { "EnvelopeAmount1", 100.0f } } },
    };
    constexpr std::array<double, 5> rates { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 };
    constexpr std::array<uint8_t, 5> notes { 36, 48, 60, 72, 84 };
    constexpr double noteSeconds = 0.5;
    constexpr float largestSpreadDb = 1.5f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<float> peaks;

        for (const double rate : rates)
        {
            KernelTestHost host (rate, 1);
            host.set ("FilterResonance", 15.0f);
            host.set ("DoubleFilter", 1.0f);
            host.set ("EnvelopeAttack", 0.0f);
            host.set ("EnvelopeDecay", 150.0f);
            host.set ("EnvelopeSustain", 0.1f);
            for (const auto& [id, value] : c.settings)
                host.set (id, value);
            host.renderBlocks (static_cast<uint64_t> (0.1 * rate), 512); // the settings' ramps
            const auto start = host.left.size();

            const auto noteLength = static_cast<uint64_t> (noteSeconds * rate);
            for (const auto note : notes)
            {
                host.render (noteLength - 1, { KernelTestHost::noteOn (note, 127, 0) });
                host.render (1, { KernelTestHost::noteOff (note, 0) });
            }

            peaks.push_back (toDb (peakOf (host.left, start, host.left.size())));
        }

        const auto [lowest, highest] = std::minmax_element (peaks.begin(), peaks.end());
        EXPECT_LE (*highest - *lowest, largestSpreadDb) << "peaks from " << *lowest << " to " << *highest << " dBFS";
    }
}

/** One oscillator-1 waveform alone at 0 dB and full volume, held for `seconds` after the settings'
    ramps: what follows the note-on, in mono.
*/
std::vector<float> heldWaveformAt (double rate, const char* waveformGain,
                                   const std::vector<std::pair<const char*, float>>& settings, double seconds)
{
    KernelTestHost host (rate, 1);
    host.set ("Volume", 0.0f);
    host.set ("Osc1SquareGain", -90.0f);
    host.set (waveformGain, 0.0f);
    for (const auto& [id, value] : settings)
        host.set (id, value);
    host.renderBlocks (static_cast<uint64_t> (0.1 * rate), 512);
    const auto start = static_cast<long> (host.left.size());
    host.render (512, { KernelTestHost::noteOn (48, 100, 0) });
    host.renderBlocks (static_cast<uint64_t> (seconds * rate), 512);
    return { host.left.begin() + start, host.left.end() };
}

/** The level of samples from … the end, in dB. */
float rmsDb (const std::vector<float>& samples, size_t from)
{
    double sum = 0.0;
    for (auto i = from; i < samples.size(); ++i)
        sum += static_cast<double> (samples[i]) * samples[i];
    return static_cast<float> (10.0 * std::log10 (sum / static_cast<double> (samples.size() - from)));
}

TEST (OrlanDSPKernelTest, AHeldSawPlaysAtOneLevelAtEveryRateAHostOffers)
{
    // The filter off, so that nothing but the oscillators and the voice's own coupling stands
    // between the keys and the output.
    constexpr std::array<double, 10> rates { 44100.0, 22050.0,  32000.0,  48000.0,  88200.0,
                                             96000.0, 176400.0, 192000.0, 352800.0, 384000.0 };
    float reference = 0.0f;

    for (const double rate : rates)
    {
        SCOPED_TRACE (rate);
        const auto out = heldWaveformAt (rate, "Osc1SawtoothGain", { { "FilterState", 0.0f } }, 2.0);
        const float peak = peakOf (out, 0, out.size());

        if (rate == rates.front())
            reference = peak;
        EXPECT_NEAR (peak, reference, 0.06f * reference);
    }
}

TEST (OrlanDSPKernelTest, FilteredSoundsKeepTheirLevelAtEveryRate)
{
    struct Case
    {
        const char* name;
        const char* waveformGain;
        std::vector<std::pair<const char*, float>> settings;
        float largestDifferenceDb;
    };
    const std::vector<Case> cases {
        // Breath and wind: what passes the filter must not fall by 3 dB with each doubling of the
        // rate. 48 kHz sits 0.37 dB below 44.1 kHz by design.
        { "noise under a low-pass", "Osc1NoiseGain", { { "FilterCutoff", 3000.0f } }, 0.6f },
        // The resonance lifts the partials next to the cutoff, so a cutoff that drifts with the rate
        // changes the level.
        { "saw under a resonant low-pass",
          "Osc1SawtoothGain",
          { { "FilterCutoff", 350.0f }, { "FilterResonance", 14.0f } },
          0.2f },
    };
    constexpr std::array<double, 6> rates { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        float reference = 0.0f;

        for (const double rate : rates)
        {
            SCOPED_TRACE (rate);
            const auto out = heldWaveformAt (rate, c.waveformGain, c.settings, 1.0);
            const auto levelDb = rmsDb (out, static_cast<size_t> (0.2 * rate));
            if (rate == rates.front())
                reference = levelDb;
            EXPECT_NEAR (levelDb, reference, c.largestDifferenceDb);
        }
    }
}

/** The largest step from one sample to the next in samples from … to of a render. */
float largestStep (const std::vector<float>& samples, size_t from, size_t to)
{
    float step = 0.0f;
    for (auto i = std::max<size_t> (from, 1); i < to; ++i)
        step = std::max (step, std::abs (samples[i] - samples[i - 1]));
    return step;
}

struct SwitchCase
{
    const char* name;
    std::vector<std::pair<const char*, float>> before;
    std::vector<std::pair<const char*, float>> after;
};

class SwitchWhilePlayingTest : public ::testing::TestWithParam<SwitchCase>
{
};

TEST_P (SwitchWhilePlayingTest, MovesTheOutputByNoMoreThanASmallStep)
{
    // A triangle, whose steady step from sample to sample is about 2 % of its peak, held while a
    // switch moves. The output may change its sound, but not jump: no step above a tenth of the peak.
    constexpr double rate = 48000.0;
    constexpr uint64_t settle = 14400; // 300 ms
    constexpr uint64_t after = 4800;
    constexpr float largestShareOfPeak = 0.1f;

    KernelTestHost host (rate);
    host.set ("Volume", 0.0f);
    host.set ("Osc1SquareGain", -90.0f);
    host.set ("Osc1TriangleGain", 0.0f);
    host.set ("AmpAttack", 0.0f);
    for (const auto& [id, value] : GetParam().before)
        host.set (id, value);

    host.render (512, { KernelTestHost::noteOn (48, 100, 0) });
    host.renderBlocks (settle, 512);
    const auto switched = host.left.size();
    const float peak = peakOf (host.left, switched - settle / 2, switched);
    const float steadyStep = largestStep (host.left, switched - settle / 2, switched);

    for (const auto& [id, value] : GetParam().after)
        host.set (id, value);
    host.renderBlocks (after, 512);

    const float step = largestStep (host.left, switched - 1, switched + after);
    ASSERT_GT (peak, 0.05f);
    EXPECT_LE (step, largestShareOfPeak * peak)
        << "a step of " << step / peak << " of the peak; the steady step is " << steadyStep / peak;
}

INSTANTIATE_TEST_SUITE_P (
    Switches, SwitchWhilePlayingTest,
    ::testing::Values (
        SwitchCase { "FilterOn", { { "FilterState", 0.0f } }, { { "FilterState", 1.0f } } },
        SwitchCase { "FilterOff", {}, { { "FilterState", 0.0f } } },
        SwitchCase { "LowCutoffFilterOn",
                     { { "FilterState", 0.0f }, { "FilterCutoff", 300.0f }, { "FilterResonance", 6.0f } },
                     { { "FilterState", 1.0f } } },
        SwitchCase { "UnisonOneToSeven", {}, { { "UnisonVoiceCount", 7.0f } } },
        SwitchCase { "UnisonSevenToOne", { { "UnisonVoiceCount", 7.0f } }, { { "UnisonVoiceCount", 1.0f } } },
        SwitchCase { "LowPassToHighPass", { { "FilterCutoff", 2000.0f } }, { { "FilterType", 1.0f } } },
        SwitchCase {
            "HighPassToBandPass", { { "FilterType", 1.0f }, { "FilterCutoff", 150.0f } }, { { "FilterType", 2.0f } } },
        SwitchCase { "SecondFilterStage", { { "FilterCutoff", 1000.0f } }, { { "DoubleFilter", 1.0f } } },
        SwitchCase { "CutoffJump",
                     { { "FilterCutoff", 9998.0f }, { "FilterResonance", 6.0f } },
                     { { "FilterCutoff", 326.0f } } },
        // A slot's modulation leaves its destination, or moves to another, without a step.
        SwitchCase { "LfoLeavesTheVolume",
                     { { "LfoDestination1", 1.0f }, { "LfoAmount1", -100.0f }, { "LfoFreeRate", 1.0f } },
                     { { "LfoDestination1", 0.0f } } },
        SwitchCase { "LfoMovesFromTheVolumeToTheTriangle",
                     { { "LfoDestination1", 1.0f }, { "LfoAmount1", -100.0f }, { "LfoFreeRate", 1.0f } },
                     { { "LfoDestination1", 6.0f } } },
        SwitchCase { "PresetLikeChange",
                     { { "FilterState", 0.0f } },
                     { { "FilterState", 1.0f },
                       { "FilterCutoff", 800.0f },
                       { "FilterResonance", 9.0f },
                       { "UnisonVoiceCount", 3.0f },
                       { "Osc1SawtoothGain", -6.0f } } }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (OrlanDSPKernelTest, AddingTheSecondFilterSectionKeepsTheSoundingOne)
{
    // A note under a resonant low-pass whose peak lies above it, switched to two sections wherever
    // the waveform stands: the sounding section goes on as it was and the added one joins its
    // output, so the switch stays below what either setting plays, but for the step the switch
    // ease fades out. Settling both sections on one sample of a waveform threw the resonance out
    // of its state and rang 6 to 7 dB above either setting.
    constexpr double rate = 48000.0;
    constexpr float largestRise = 1.5f; // 3.5 dB, the ease's fading step riding on the new sound

    for (const char* waveform : { "Osc1SquareGain", "Osc1SawtoothGain" })
    {
        for (uint64_t offset = 0; offset < 8; ++offset)
        {
            SCOPED_TRACE (testing::Message() << waveform << " switched at sample " << offset * 37);
            KernelTestHost host (rate, 1);
            host.set ("Osc1SquareGain", -90.0f);
            host.set (waveform, -3.0f);
            host.set ("FilterCutoff", 800.0f);
            host.set ("FilterResonance", 15.0f);
            host.renderBlocks (static_cast<uint64_t> (0.1 * rate), 512);
            host.render (512, { KernelTestHost::noteOn (72, 127, 0) });
            host.renderBlocks (static_cast<uint64_t> (0.5 * rate) + offset * 37, 512);
            const auto switched = host.left.size();
            host.set ("DoubleFilter", 1.0f);
            host.renderBlocks (static_cast<uint64_t> (rate), 512);

            const auto window = static_cast<size_t> (0.1 * rate);
            const float before = peakOf (host.left, switched - 2 * window, switched);
            const float after = peakOf (host.left, switched + 5 * window, switched + 10 * window);
            const float during = peakOf (host.left, switched, switched + window);
            EXPECT_LE (during, largestRise * std::max (before, after)) << "before " << before << ", after " << after;
        }
    }
}

TEST (OrlanDSPKernelTest, SwitchingTheFilterFadesBetweenTheTwoSignals)
{
    // A sounding note under a filter switched on or off wherever the waveform stands: what follows
    // stays within what the voice plays before the switch and what it plays with the filter set so
    // all along. A filter switched on used to start from its first input sample held as if it had
    // always been there, and below the note a resonant double low-pass rang with that step 8 to
    // 24 dB above both; switched off, the ease of the step rode up to 3.5 dB above them.
    struct Case
    {
        const char* name;
        float cutoff, resonance, drive, doubleFilter;
    };
    const std::vector<Case> cases {
        { "resonant double low-pass far below the note", 30.0f, 24.0f, 0.0f, 1.0f },
        { "driven resonant double low-pass below the note", 200.0f, 24.0f, 33.0f, 1.0f },
        { "driven low-pass below the note", 200.0f, 0.0f, 33.0f, 0.0f },
        { "low-pass above the note", 3000.0f, 0.0f, 0.0f, 1.0f },
    };
    constexpr double rate = 48000.0;
    constexpr float largestRise = 1.19f; // 1.5 dB
    const auto window = static_cast<size_t> (0.5 * rate);

    for (const auto& c : cases)
    {
        for (const bool switchOn : { true, false })
        {
            for (uint64_t offset = 0; offset < 4; ++offset)
            {
                SCOPED_TRACE (testing::Message()
                              << c.name << (switchOn ? ", on" : ", off") << " at sample " << offset * 37);
                size_t switched = 0;
                const auto render = [&] (bool filterAtFirst)
                {
                    KernelTestHost host (rate, 1);
                    host.set ("Osc1SquareGain", -90.0f);
                    host.set ("Osc1SawtoothGain", -3.0f);
                    host.set ("FilterCutoff", c.cutoff);
                    host.set ("FilterResonance", c.resonance);
                    host.set ("PreFilterDrive", c.drive);
                    host.set ("DoubleFilter", c.doubleFilter);
                    host.set ("FilterState", filterAtFirst ? 1.0f : 0.0f);
                    host.renderBlocks (static_cast<uint64_t> (0.1 * rate), 512);
                    host.render (512, { KernelTestHost::noteOn (72, 127, 0) });
                    host.renderBlocks (static_cast<uint64_t> (0.5 * rate) + offset * 37, 512);
                    switched = host.left.size();
                    host.set ("FilterState", switchOn ? 1.0f : 0.0f);
                    host.renderBlocks (window, 512);
                    return host.left;
                };
                const auto eased = render (! switchOn);
                const auto settled = render (switchOn);
                const float before = peakOf (eased, switched - window / 2, switched);
                const float after = peakOf (settled, switched, switched + window);
                const float during = peakOf (eased, switched, switched + window);
                EXPECT_LE (during, largestRise * std::max (before, after))
                    << "before " << before << ", after " << after;
            }
        }
    }
}

TEST (OrlanDSPKernelTest, SwitchesUnderAResonantFilterStayWithinBothSettings)
{
    // A saw under a resonant filter, a switch moved wherever the waveform stands: the 100 ms after
    // the switch stay within what the voice plays with either setting held all along. A new filter
    // type used to start from its first input sample held as if it had always been there, and the
    // step of the switch was eased out from the last sample before it, which took the waveform's
    // own edge for the switch's step: up to 4.3 dB above both settings.
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, float>> patch, before, after;
    };
    const std::vector<Case> cases {
        { "low-pass to high-pass", {}, { { "FilterType", 0.0f } }, { { "FilterType", 1.0f } } },
        { "high-pass to low-pass", {}, { { "FilterType", 1.0f } }, { { "FilterType", 0.0f } } },
        { "low-pass to band-pass", {}, { { "FilterType", 0.0f } }, { { "FilterType", 2.0f } } },
        { "band-pass to notch", {}, { { "FilterType", 2.0f } }, { { "FilterType", 3.0f } } },
        { "one section to two", {}, { { "DoubleFilter", 0.0f } }, { { "DoubleFilter", 1.0f } } },
        { "two sections to one", {}, { { "DoubleFilter", 1.0f } }, { { "DoubleFilter", 0.0f } } },
        { "unison four to one", {}, { { "UnisonVoiceCount", 4.0f } }, { { "UnisonVoiceCount", 1.0f } } },
        { "FM to oscillator 2",
          { { "FmAmount", 40.0f } },
          { { "FmDestination", 0.0f } },
          { { "FmDestination", 2.0f } } },
    };
    const std::vector<std::pair<float, float>> filters { { 300.0f, 15.0f }, { 2500.0f, 20.0f } }; // cutoff, resonance
    constexpr double rate = 48000.0;
    constexpr float largestRise = 1.19f; // 1.5 dB
    const auto window = static_cast<size_t> (0.1 * rate);

    for (const auto& c : cases)
    {
        for (const auto& [cutoff, resonance] : filters)
        {
            for (uint64_t offset = 0; offset < 6; ++offset)
            {
                SCOPED_TRACE (testing::Message()
                              << c.name << ", cutoff " << cutoff << " Hz, at sample " << offset * 37);
                size_t switched = 0;
                const auto render = [&] (const std::vector<std::pair<const char*, float>>& first,
                                         const std::vector<std::pair<const char*, float>>& then)
                {
                    KernelTestHost host (rate, 1);
                    host.set ("Osc1SquareGain", -90.0f);
                    host.set ("Osc1SawtoothGain", -3.0f);
                    host.set ("FilterCutoff", cutoff);
                    host.set ("FilterResonance", resonance);
                    for (const auto& [id, value] : c.patch)
                        host.set (id, value);
                    for (const auto& [id, value] : first)
                        host.set (id, value);
                    host.renderBlocks (static_cast<uint64_t> (0.1 * rate), 512);
                    host.render (512, { KernelTestHost::noteOn (60, 127, 0) });
                    host.renderBlocks (static_cast<uint64_t> (0.5 * rate) + offset * 37, 512);
                    switched = host.left.size();
                    for (const auto& [id, value] : then)
                        host.set (id, value);
                    host.renderBlocks (window, 512);
                    return host.left;
                };
                const auto eased = render (c.before, c.after);
                const float during = peakOf (eased, switched, switched + window);
                const float before = peakOf (render (c.before, c.before), switched, switched + window);
                const float after = peakOf (render (c.after, c.after), switched, switched + window);
                EXPECT_LE (during, largestRise * std::max (before, after))
                    << "before " << before << ", after " << after;
            }
        }
    }
}

TEST (OrlanDSPKernelTest, TheDoubleFilterSwitchedEveryFewBlocksStaysWithinBothSettings)
{
    // Host automation moving the second filter section in and out every block, or every one to
    // four blocks at random, under seeded notes: the output never rises above the louder of the
    // two settings held all along. Each switch used to settle the added section on one sample and
    // ease the step from the last output, and quick switches stacked those steps 4.7 dB above both.
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, float>> patch;
        uint32_t longestRun; // blocks between switches, from 1
    };
    const std::vector<std::pair<const char*, float>> bright {
        { "Osc1SawtoothGain", 0.0f }, { "Osc1SquareGain", -4.0f }, { "Osc1PulseWidth", 0.38f },
        { "UnisonVoiceCount", 3.0f }, { "FilterCutoff", 1900.0f }, { "FilterResonance", 6.0f },
        { "FilterKeyboard", 22.0f },  { "PreFilterDrive", 12.0f }
    };
    const std::vector<std::pair<const char*, float>> resonant { { "Osc1SawtoothGain", -3.0f },
                                                                { "Osc1SquareGain", -90.0f },
                                                                { "FilterCutoff", 600.0f },
                                                                { "FilterResonance", 15.0f } };
    const std::vector<Case> cases {
        { "bright, every block", bright, 1 },
        { "bright, every one to four blocks", bright, 4 },
        { "resonant, every block", resonant, 1 },
        { "resonant, every one to four blocks", resonant, 4 },
    };
    constexpr double rate = 44100.0;
    constexpr uint64_t blockSize = 64;
    constexpr uint64_t blocks = 4 * 44100 / blockSize; // 4 s
    constexpr float largestRise = 1.01f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Stages: 0 and 1 hold a setting; 2 switches.
        const auto render = [&] (int stages)
        {
            QuorinDSP::Random15 notes (11);
            QuorinDSP::Random15 switches (23);
            KernelTestHost host (rate, 1);
            for (const auto& [id, value] : c.patch)
                host.set (id, value);
            host.set ("DoubleFilter", stages == 1 ? 1.0f : 0.0f);
            host.renderBlocks (static_cast<uint64_t> (0.1 * rate), 512);
            const auto start = host.left.size();
            uint8_t note = 0;
            uint32_t untilSwitch = 1;
            float doubled = 0.0f;
            for (uint64_t b = 0; b < blocks; ++b)
            {
                std::vector<KernelTestHost::Message> messages;
                if (b % 200 == 0)
                {
                    if (note != 0)
                        messages.push_back (KernelTestHost::noteOff (note, 0));
                    note = static_cast<uint8_t> (36 + notes.next() % 48);
                    messages.push_back (
                        KernelTestHost::noteOn (note, static_cast<uint8_t> (64 + notes.next() % 64), 0));
                }
                if (stages == 2 && --untilSwitch == 0)
                {
                    doubled = 1.0f - doubled;
                    host.set ("DoubleFilter", doubled);
                    untilSwitch = 1 + static_cast<uint32_t> (switches.next()) % c.longestRun;
                }
                host.render (blockSize, messages);
            }
            return peakOf (host.left, start, host.left.size());
        };

        const float single = render (0);
        const float doubled = render (1);
        const float switched = render (2);
        EXPECT_LE (switched, largestRise * std::max (single, doubled))
            << toDb (switched) << " dBFS against " << toDb (single) << " and " << toDb (doubled) << " dBFS";
    }
}

TEST (OrlanDSPKernelTest, ANoteAfterSilenceStartsAsSharplyWhenASwitchMovesWithIt)
{
    // Only a sounding voice eases a switch: a note with a 0 ms attack that starts in the block a
    // switch moved in starts exactly as it does under settings made long before.
    const auto render = [] (bool switchWithTheNote)
    {
        KernelTestHost host;
        host.set ("AmpAttack", 0.0f);
        host.set ("FilterType", switchWithTheNote ? 0.0f : 1.0f);
        host.renderBlocks (4800, 512);
        if (switchWithTheNote)
            host.set ("FilterType", 1.0f);
        host.render (512, { KernelTestHost::noteOn (60, 100, 0) });
        return std::vector<float> (host.left.end() - 512, host.left.end());
    };

    const auto eased = render (true);
    EXPECT_GT (std::abs (eased[0]) + std::abs (eased[1]), 0.0f);
    EXPECT_TRUE (vantrel::test::sameSamples (eased, render (false)));
}

TEST (OrlanDSPKernelTest, AHeldNarrowPulseCarriesNoDirectCurrent)
{
    // A pulse away from half width has a mean of its own (a width of 0.1 about a quarter of full
    // scale), and the filter's saturation driven hard makes one of an uneven waveform. Neither may
    // reach the output of a held note: no more than -40 dB of its peak.
    struct Case
    {
        const char* name;
        float width;
        float driveDb;
    };
    for (const auto& c : { Case { "width 0.1, filter off", 0.1f, -1.0f }, Case { "width 0.25", 0.25f, 0.0f },
                           Case { "width 0.1 driven hard", 0.1f, 24.0f } })
    {
        SCOPED_TRACE (c.name);
        KernelTestHost host;
        host.set ("Volume", 0.0f);
        host.set ("Osc1SquareGain", 0.0f);
        host.set ("Osc1PulseWidth", c.width);
        host.set ("FilterState", c.driveDb < 0.0f ? 0.0f : 1.0f);
        host.set ("PreFilterDrive", std::max (c.driveDb, 0.0f));
        host.renderBlocks (4800, 512);
        const auto start = host.left.size();
        host.render (512, { KernelTestHost::noteOn (48, 100, 0) });
        host.renderBlocks (48000, 512);

        double sum = 0.0;
        float peak = 0.0f;
        for (auto i = start + 14400; i < host.left.size(); ++i)
        {
            sum += host.left[i];
            peak = std::max (peak, std::abs (host.left[i]));
        }
        const double mean = sum / static_cast<double> (host.left.size() - start - 14400);
        ASSERT_GT (peak, 0.1f);
        EXPECT_LE (std::abs (mean), 0.01 * peak);
    }
}

/** A MIDI event at a sample position of the whole render. */
struct TimedEvent
{
    uint64_t sample;
    KernelTestHost::Message message;
};

/** Renders `total` samples of a sine-and-triangle patch in host blocks of blockSize, with the events
    placed in the blocks they fall into. The filter, when on, keeps its default cutoff.
*/
std::vector<float> renderInHostBlocks (uint64_t blockSize, uint64_t total, const std::vector<TimedEvent>& events,
                                       float ampReleaseMs, bool filterOn = false)
{
    KernelTestHost host;
    host.set ("FilterState", filterOn ? 1.0f : 0.0f);
    host.set ("Osc1SquareGain", -90.0f);
    host.set ("Osc1TriangleGain", -6.0f);
    host.set ("Osc2Gain", -9.0f);
    host.set ("Osc2Waveform", 0.0f);
    host.set ("AmpRelease", ampReleaseMs);

    size_t next = 0;
    std::vector<KernelTestHost::Message> messages;
    for (uint64_t start = 0; start < total; start += blockSize)
    {
        const auto length = std::min (blockSize, total - start);
        messages.clear();
        for (; next < events.size() && events[next].sample < start + length; ++next)
        {
            auto m = events[next].message;
            m.position = events[next].sample - start;
            messages.push_back (m);
        }
        host.render (length, messages);
    }
    return host.left;
}

/** The largest difference between two renders, with where it is. */
void expectSameRender (const std::vector<float>& split, const std::vector<float>& reference, float tolerance)
{
    ASSERT_EQ (split.size(), reference.size());
    float worst = 0.0f;
    size_t worstIndex = 0;
    for (size_t i = 0; i < split.size(); ++i)
    {
        const float difference = std::abs (split[i] - reference[i]);
        if (difference > worst)
        {
            worst = difference;
            worstIndex = i;
        }
    }
    EXPECT_LE (worst, tolerance) << "at sample " << worstIndex;
}

TEST (OrlanDSPKernelTest, OutputDoesNotDependOnTheHostBlockSize)
{
    // Notes only, no parameter changes, and a cutoff that never moves: no envelope or key tracking
    // on it, and the filter's smoother starts at it (the main filter reads a moving cutoff every 64
    // samples from each call's start). One unison lane: the lanes share one noise state and a call
    // renders them one after the other, so which lane draws which noise value depends on the calls.
    // No glide: a pitch that moves within a call is accumulated sample by sample in Hz from the
    // call's start, which in calls of thousands of samples rounds ten times more coarsely.
    // Legato steps, a return to a held key, a release and a note after the silence.
    const std::vector<TimedEvent> events {
        { 0, KernelTestHost::noteOn (60, 100, 0) },     { 7000, KernelTestHost::noteOn (67, 90, 0) },
        { 9001, KernelTestHost::noteOff (67, 0) },      { 15000, KernelTestHost::noteOff (60, 0) },
        { 30000, KernelTestHost::noteOn (48, 120, 0) }, { 38000, KernelTestHost::noteOff (48, 0) },
    };
    constexpr uint64_t total = 45000;
    constexpr float releaseMs = 100.0f;

    for (const bool filterOn : { false, true })
    {
        SCOPED_TRACE (filterOn ? "filter on" : "filter off");
        const auto reference = renderInHostBlocks (4096, total, events, releaseMs, filterOn);
        for (const uint64_t blockSize : { 1u, 64u, 512u })
        {
            SCOPED_TRACE (blockSize);
            expectSameRender (renderInHostBlocks (blockSize, total, events, releaseMs, filterOn), reference,
                              splitTolerance (blockSize));
        }
    }
}

TEST (OrlanDSPKernelTest, ANoteAfterSilenceStartsAlikeWhereverTheHostBlocksEnd)
{
    // The first note comes after the silence that follows `prepare` (which sends the voice the
    // release of a key it never played), inside the first host block; the second comes a few
    // samples after the first note's release has ended. Whether or not a host block ends in either
    // silence, each note starts the same.
    const std::vector<TimedEvent> events {
        { 300, KernelTestHost::noteOn (60, 100, 0) },
        { 2000, KernelTestHost::noteOff (60, 0) },
        { 2600, KernelTestHost::noteOn (64, 100, 0) }, // the 10 ms release ends near sample 2480
    };
    constexpr uint64_t total = 6000;

    const auto reference = renderInHostBlocks (4096, total, events, 10.0f);
    for (const uint64_t blockSize : { 1u, 64u, 256u, 2048u })
    {
        SCOPED_TRACE (blockSize);
        expectSameRender (renderInHostBlocks (blockSize, total, events, 10.0f), reference, splitTolerance (blockSize));
    }
}

} // namespace

namespace
{
/** Sets every listed parameter as one change of the whole sound, as a preset load does. */
void changeSound (KernelTestHost& host, const std::vector<std::pair<std::string, float>>& settings)
{
    const DSPKernel::SoundChangeScope change (*host.kernel);
    for (const auto& [id, value] : settings)
        host.set (id, value);
}

/** A held note's envelopes rise at once to the top, whatever its velocity. */
const std::vector<std::pair<std::string, float>> envelopesAtTheTop {
    { "VelocityAmpLevel", 0.0f }, { "VelocityEnvelopeLevel", 0.0f }, { "AmpAttack", 1.0f },
    { "AmpSustain", 1.0f },       { "EnvelopeAttack", 1.0f },        { "EnvelopeSustain", 1.0f }
};

/** The largest step between neighbouring samples from … to of a render. */
float largestStepOf (const std::vector<float>& samples, size_t from, size_t to)
{
    float largest = 0.0f;
    for (auto i = std::max<size_t> (from, 1); i < to; ++i)
        largest = std::max (largest, std::abs (samples[i] - samples[i - 1]));
    return largest;
}
} // namespace

TEST (OrlanDSPKernelTest, AChangeUnderAHeldNoteBringsEveryEnvelopeDownToTheNewPeak)
{
    // A soft note held where its envelopes stand at the top, since velocity counts for nothing; the
    // new sound lets velocity set all three envelopes' peak and decays slowly: each envelope stands
    // at most at that peak once the change is taken, the filter's and the modulation envelope's as
    // the amplitude's.
    constexpr uint8_t velocity = 30;
    const float peak = velocity / 127.0f;
    KernelTestHost host;
    for (const auto& [id, value] : envelopesAtTheTop)
        host.set (id, value);
    host.render (256, { KernelTestHost::noteOn (48, velocity, 0) });
    host.renderBlocks (24000, 256);

    auto& voice = voiceOf (host);
    ASSERT_GT (voice.modEnvelope.level, 0.9f);
    ASSERT_GT (voice.filterStage.envelope->level, 0.9f);

    changeSound (host, { { "VelocityAmpLevel", 100.0f },
                         { "VelocityEnvelopeLevel", 100.0f },
                         { "AmpDecay", 16000.0f },
                         { "EnvelopeDecay", 16000.0f } });
    host.renderBlocks (1024, 256); // the 8 ms fade out, the swap and some of the fade in

    constexpr float tolerance = 1.0e-3f;
    EXPECT_LE (voice.ampEnvelope.level, peak + tolerance);
    EXPECT_LE (voice.modEnvelope.level, peak + tolerance);
    EXPECT_LE (voice.filterStage.envelope->level, peak + tolerance);
    EXPECT_GT (voice.ampEnvelope.level, 0.0f) << "the held note sounds on";
}

TEST (OrlanDSPKernelTest, AChangeUnderAHeldNoteStepsNoSharperThanEitherSound)
{
    // A held triangle, its own steps from one sample to the next small, changed to one an octave up
    // and 6 dB quieter: the output fades out and in around the change, so no step around it is
    // sharper than the sharper of the two sounds' own (a cut would step by the whole amplitude).
    KernelTestHost host;
    for (const auto& [id, value] : std::vector<std::pair<std::string, float>> {
             { "Osc1SquareGain", -90.0f }, { "Osc1TriangleGain", 0.0f }, { "FilterState", 0.0f } })
        host.set (id, value);
    host.render (256, { KernelTestHost::noteOn (48, 100, 0) });
    host.renderBlocks (12000, 256);
    const auto changed = host.left.size();
    const float before = largestStepOf (host.left, changed - 4800, changed);

    changeSound (host, { { "Osc1TriangleGain", -6.0f }, { "Osc1Octave", 1.0f } });
    host.renderBlocks (9600, 256);
    const float after = largestStepOf (host.left, host.left.size() - 4800, host.left.size());
    const float around = largestStepOf (host.left, changed, changed + 2400);

    ASSERT_GT (peakOf (host.left, changed + 2400, host.left.size()), 0.03f) << "the note sounds on";
    EXPECT_LE (around, 1.1f * std::max (before, after))
        << "before " << before << ", after " << after << ", around the change " << around;
}

TEST (OrlanDSPKernelTest, AChangeUnderAnArpeggioBringsEveryEnvelopeDownToWhatOneGateReaches)
{
    // An arpeggio's note held where its envelopes stand at the top; the new sound's arpeggio holds
    // each gate for 50 ms and its envelopes attack over 500 ms, so its own notes rise to a tenth of
    // the peak. The change is taken after the 8 ms fade out, in a block of 10 ms in which the new
    // arpeggio's first step starts: at its end each envelope stands no higher than that tenth and
    // what the new attack adds in 10 ms (a fiftieth), and the note sounds on.
    constexpr float reached = 0.1f + 0.02f;
    KernelTestHost host;
    for (const auto& [id, value] : envelopesAtTheTop)
        host.set (id, value);
    host.set ("ArpeggiatorState", 1.0f);
    host.set ("ArpeggiatorFreeRate", 1000.0f);
    host.set ("ArpeggiatorGate", 100.0f);
    host.render (256, { KernelTestHost::noteOn (48, 100, 0) });
    host.renderBlocks (12000, 256);

    auto& voice = voiceOf (host);
    ASSERT_GT (voice.ampEnvelope.level, 0.9f);
    ASSERT_GT (voice.modEnvelope.level, 0.9f);
    ASSERT_GT (voice.filterStage.envelope->level, 0.9f);

    changeSound (host, { { "ArpeggiatorFreeRate", 100.0f },
                         { "ArpeggiatorGate", 50.0f },
                         { "AmpAttack", 500.0f },
                         { "AmpDecay", 16000.0f },
                         { "EnvelopeAttack", 500.0f },
                         { "EnvelopeDecay", 16000.0f } });
    host.render (384); // the 8 ms fade out
    host.render (480); // the swap

    constexpr float tolerance = 1.0e-4f;
    EXPECT_LE (voice.ampEnvelope.level, reached + tolerance);
    EXPECT_LE (voice.modEnvelope.level, reached + tolerance);
    EXPECT_LE (voice.filterStage.envelope->level, reached + tolerance);
    EXPECT_GT (voice.ampEnvelope.level, 0.0f) << "the held note sounds on";
}
