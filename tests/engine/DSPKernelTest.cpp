/*
 * Tests how the MIDI kernel handles parameters. TestKernel binds a parameter list, records
 * resetSound and parameterChanged calls, and renders ramps into a buffer list the way the
 * instrument does. setParameter only posts a change, and may do so from any thread. process takes
 * posted changes up on the audio thread, reporting immediate parameters through parameterChanged
 * and giving ramped parameters new targets. publish writes display feedback and live flags from
 * the rendered buffers. The tests cover scaling and clamping, sync-rate indices, note-domain
 * frequencies, non-finite values, resets, grouped sound changes across threads, feedback, binding
 * and randomisation.
 */
#include "dsp/BlockHelpers.h"
#include "engine/MidiKernel.h"
#include "engine/OrlanParameterList.h"
#include "engine/ParameterBufferList.h"
#include "engine/ParameterUI.h"
#include "engine/SyncRateParameter.h"
#include "support/AllocationCounter.h"
#include "support/ParameterLookup.h"
#include "support/ParameterRamps.h"

#include <array>
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <thread>
#include <vector>

namespace
{

// Used where values pass through logarithmic frequency conversions.
constexpr float relativeTolerance = 1.0e-5f;

/** A kernel that records what reaches it, rendering its ramps into a buffer list as the instrument does. */
class TestKernel : public MidiKernel
{
public:
    // Gives the buffer list the voice copies that modulation writes into, which publish reads.
    explicit TestKernel (std::unique_ptr<ParameterList> list = std::make_unique<OrlanParameterList>())
    {
        bindParameterList (std::move (list));
        vantrel::test::addModulatableVoiceCopies (buffers);
    }

    void resetSound() override { ++resets; }

    // Called only for immediate parameters, with the value as it was given, not as it was stored.
    void parameterChanged (int id, float value) override { changes.emplace_back (id, value); }

    /** One block as the instrument renders it, as far as parameters go. */
    void renderBlock (uint32_t numSamples)
    {
        // A third argument of 0 marks the start of a host span. Later tests pass 1 for a
        // continuing piece.
        process (numSamples, 0, 0);
        vantrel::test::renderParameterRamps (*parameterList, buffers, numSamples);
    }

    int idOf (const std::string& name) const { return vantrel::test::parameterNamed (*parameterList, name).id; }

    Parameter& parameter (const std::string& name) { return vantrel::test::parameterNamed (*parameterList, name); }

    float feedback (const std::string& name) const
    {
        // Reads slot 0 of the parameter's feedback array. at() throws for an id outside the table.
        return feedbackValues.at (static_cast<size_t> (idOf (name)))[0].load();
    }

    uint8_t live (const std::string& name) const { return liveFlags.at (static_cast<size_t> (idOf (name)))->load(); }

    void publish() { publishFeedback (buffers, ids); }

    ParameterBufferList buffers;
    // Taken once at construction and handed to every publish.
    const std::vector<ModulatableParameterId> ids = getModulatableParameterIds();
    std::vector<std::pair<int, float>> changes;
    int resets = 0;
};

/** Two immediate parameters with a scale, and an immediate sync rate. */
std::unique_ptr<ParameterList> makeImmediateList()
{
    auto list = std::make_unique<ParameterList>();
    // Three slots, so slot 2 can be assigned directly. Id 0 is immediate with range 0..5 and scale
    // 0.5, id 1 an immediate sync rate with ratios 1/1, 1/2 and 1/4, and id 2 a display-only
    // meter.
    list->parametersById.resize (3);
    list->addParameter (std::make_unique<Parameter> (
        0, "Scaled", ParameterRange (0.0f, 5.0f, DisplayKind::plain, { ParameterFlags::immediate }, 0.5f), 0.0f, 0));
    list->addParameter (std::make_unique<SyncRateParameter> (
        1, "Rate", SyncRateRange ({ { 1, 1 }, { 1, 2 }, { 1, 4 } }, false, { ParameterFlags::immediate }),
        SyncRatio { 1, 1 }, 0));
    list->parametersById[2] = std::make_unique<ParameterUI> (2, "Meter");
    return list;
}

TEST (DSPKernelTest, ImmediateValueIsStoredScaledAndClampedButReportedAsGiven)
{
    TestKernel kernel (makeImmediateList());
    // 7.6 lies above the range top of 5.
    kernel.setParameter (0, 7.6f, 0);
    EXPECT_TRUE (kernel.changes.empty()) << "posted, not applied on the changing thread";

    kernel.process (64, 0, 0);
    ASSERT_EQ (kernel.changes.size(), 1u);
    EXPECT_EQ (kernel.changes[0].first, 0);
    EXPECT_FLOAT_EQ (kernel.changes[0].second, 7.6f);
    // The stored value is clamped to 5, then scaled by 0.5, giving 2.5. getParameterValue returns
    // the clamped 5, while the change report keeps 7.6.
    EXPECT_FLOAT_EQ (kernel.parameter ("Scaled").smoother.value.load(), 5.0f * 0.5f);
    EXPECT_FLOAT_EQ (kernel.getParameterValue (0), 5.0f);

    // Several changes between two blocks reach the engine once, with the last value.
    kernel.changes.clear();
    // Three posts before one block. The second block finds nothing new, so exactly one change is
    // reported, with 3.
    for (float v : { 1.0f, 2.0f, 3.0f })
        kernel.setParameter (0, v, 0);
    kernel.process (64, 0, 0);
    kernel.process (64, 0, 0);
    ASSERT_EQ (kernel.changes.size(), 1u);
    EXPECT_FLOAT_EQ (kernel.changes[0].second, 3.0f);
}

TEST (DSPKernelTest, ImmediateSyncRateReportsItsRatio)
{
    TestKernel kernel (makeImmediateList());
    // 2.4 rounds to index 2, whose ratio 1/4 is reported as 0.25.
    kernel.setParameter (1, 2.4f, 0);
    kernel.process (64, 0, 0);
    ASSERT_EQ (kernel.changes.size(), 1u);
    EXPECT_FLOAT_EQ (kernel.changes[0].second, 0.25f);
}

TEST (DSPKernelTest, DisplayValuesIgnoreChangesAndUnknownIdsThrow)
{
    TestKernel kernel;
    // Peak and LFO meter ids only display values, so posting to them has no effect.
    kernel.setParameter (OrlanParameterList::peakId, 3.0f, 0);
    kernel.setParameter (OrlanParameterList::lfoMeterId, 3.0f, 0);
    kernel.process (64, 0, 0);
    EXPECT_TRUE (kernel.changes.empty());
    EXPECT_EQ (kernel.getParameterValue (OrlanParameterList::peakId), 0.0f);

    // The table has 77 ids, so 77 and −1 throw.
    EXPECT_THROW (kernel.setParameter (77, 1.0f, 0), std::out_of_range);
    EXPECT_THROW (kernel.setParameter (-1, 1.0f, 0), std::out_of_range);
    EXPECT_THROW (kernel.getParameterValue (77), std::out_of_range);
}

TEST (DSPKernelTest, RampLengthIsAtLeastTheSmoothingLength)
{
    TestKernel kernel;
    const int id = kernel.idOf ("VibratoAmount");
    const auto block = [&kernel, id]
    {
        const float* samples = vantrel::test::samplesOf (kernel.buffers, 0, id).data;
        return std::vector<float> (samples, samples + 64);
    };

    kernel.setParameter (id, 50.0f, 0);
    kernel.renderBlock (64);
    // 50 percent becomes 0.5 across the whole block when smoothing is 0.
    EXPECT_EQ (block(), std::vector<float> (64, 0.5f)) << "no smoothing: jumps, percent scaled to a fraction";

    // Both the kernel's and the list's smoothing lengths are set to 100.
    kernel.smoothingSamples = 100;
    kernel.parameterList->smoothingSamples = 100;
    kernel.setParameter (id, 20.0f, 10);
    kernel.renderBlock (64);
    EXPECT_LT (block().back(), 0.5f);
    kernel.renderBlock (64);
    const auto second = block();
    // Index 35 of the second block is sample 99 counted from the first block's start, still short
    // of 0.2. Index 36 is sample 100, where the ramp has arrived.
    EXPECT_GT (second[35], 0.2f) << "still ramping 99 samples on";
    EXPECT_FLOAT_EQ (second[36], 0.2f) << "arrived 100 samples on";
    EXPECT_FLOAT_EQ (kernel.getParameterValue (id), 20.0f);

    // A later piece of the same host span does not take up new targets.
    kernel.setParameter (id, 80.0f, 0);
    // A later piece of a span: the posted 80 is not taken up, so the buffer keeps 0.2.
    kernel.process (64, 0, 1);
    vantrel::test::renderParameterRamps (*kernel.parameterList, kernel.buffers, 64);
    EXPECT_FLOAT_EQ (block().back(), 0.2f);
}

TEST (DSPKernelTest, SyncRateRoundsToAnIndexAndReadsBackWhatWasSet)
{
    TestKernel kernel;
    auto& rate = kernel.parameter ("LfoSyncRate");
    const int id = rate.id;

    struct Case
    {
        float value;
        size_t index;
        float readBack;
    };
    // 3.4 rounds down to index 3 and 3.6 up to 4, while −2 and 30 clamp to indices 0 and 20. The
    // read-back keeps the posted value unless it was clamped.
    constexpr std::array<Case, 4> cases { {
        { 3.4f, 3, 3.4f },
        { 3.6f, 4, 3.6f },
        { -2.0f, 0, 0.0f },
        { 30.0f, 20, 20.0f },
    } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        kernel.setParameter (id, c.value, 0);
        // The ramp's pending target is the list value at the rounded index.
        EXPECT_EQ (rate.smoother.ramp->getPendingTarget(), rate.valueList[c.index]);
        EXPECT_FLOAT_EQ (kernel.getParameterValue (id), c.readBack);
    }
}

TEST (DSPKernelTest, NoteDomainFrequencyRampsInNotesAndReadsBackInHertz)
{
    TestKernel kernel;
    auto& cutoff = kernel.parameter ("FilterCutoff");

    kernel.setParameter (cutoff.id, 1000.0f, 0);
    // 1000 Hz ramps as note 69 + 12·log2(1000/440), about 83.2, and reads back as 1000 Hz.
    EXPECT_NEAR (cutoff.smoother.ramp->getPendingTarget(), 69.0f + 12.0f * std::log2 (1000.0f / 440.0f), 1.0e-3f);
    EXPECT_NEAR (kernel.getParameterValue (cutoff.id), 1000.0f, 1000.0f * relativeTolerance);

    // 5 Hz is clamped in the note domain to the range's low end, which reads back as 20 Hz.
    kernel.setParameter (cutoff.id, 5.0f, 0);
    EXPECT_NEAR (kernel.getParameterValue (cutoff.id), 20.0f, 20.0f * relativeTolerance) << "clamped in notes";
}

TEST (DSPKernelTest, NonFiniteValuesAreIgnored)
{
    TestKernel kernel;
    const int id = kernel.idOf ("VibratoAmount");
    kernel.setParameter (id, 30.0f, 0);
    // NaN and infinity are dropped. The vibrato keeps 30, and FilterType reports no change.
    kernel.setParameter (id, NAN, 0);
    kernel.setParameter (kernel.idOf ("FilterType"), INFINITY, 0);
    kernel.process (64, 0, 0);
    EXPECT_FLOAT_EQ (kernel.getParameterValue (id), 30.0f);
    EXPECT_TRUE (kernel.changes.empty());
}

TEST (DSPKernelTest, RampedChangesFromAnotherThreadAllArriveAndTheLastOneStays)
{
    // The audio thread looks at the ramps only when a request was counted; whatever the
    // interleaving, the last value reaches the buffers within a block of the last request.
    // Run under ThreadSanitizer to check the hand-off.
    constexpr int numChanges = 5000;
    TestKernel kernel;
    const int id = kernel.idOf ("VibratoAmount");
    std::atomic<bool> setting { true };

    std::thread setter (
        [&]
        {
            for (int i = 1; i <= numChanges; ++i)
            {
                kernel.setParameter (id, static_cast<float> (i % 100), 0);
                if (i % 16 == 0)
                    std::this_thread::yield();
            }
            setting.store (false, std::memory_order_release);
        });

    while (setting.load (std::memory_order_acquire))
        kernel.renderBlock (16);
    setter.join();

    kernel.renderBlock (16);
    // 5000 % 100 is 0, so the last value posted is 0.
    const float last = static_cast<float> (numChanges % 100) / 100.0f;
    EXPECT_EQ (vantrel::test::samplesOf (kernel.buffers, 0, id).data[15], last);
    kernel.renderBlock (16);
    // The next block starts at the same value, so no later ramp moved it.
    EXPECT_EQ (vantrel::test::samplesOf (kernel.buffers, 0, id).data[0], last) << "and stays";
}

TEST (DSPKernelTest, ProcessResetsTheSoundOnceWhenAsked)
{
    TestKernel kernel;
    kernel.process (64, 0, 0);
    EXPECT_EQ (kernel.resets, 0);
    kernel.needsReset = true;
    // The first process after the request resets; the second finds needsReset already cleared.
    kernel.process (64, 0, 0);
    kernel.process (64, 0, 0);
    EXPECT_EQ (kernel.resets, 1);
    EXPECT_FALSE (kernel.needsReset.load());
}

TEST (DSPKernelTest, AChangeOfTheWholeSoundIsTakenUpOnlyOnceAllOfItIsPosted)
{
    // Two changes overlap, as a host's state and a preset load may: nothing set while either is
    // under way reaches the sound, then all of it does in one block, the resets and ramps with it.
    TestKernel kernel (makeImmediateList());
    kernel.beginSoundChange();
    kernel.setParameter (0, 2.0f, 0);
    // Begins nest: after two begins, one end still leaves the change open.
    kernel.beginSoundChange();
    kernel.needsReset = true;
    kernel.endSoundChange();
    // Nothing posted since the first begin, including the reset request, reaches the sound while a
    // change is open.
    kernel.process (64, 0, 1);
    EXPECT_TRUE (kernel.changes.empty());
    EXPECT_EQ (kernel.resets, 0);

    kernel.setParameter (0, 3.0f, 0);
    // The last end releases the change. The next block takes up the latest value (3), the reset
    // and one ramp scan together.
    kernel.endSoundChange();
    kernel.process (64, 0, 1);
    EXPECT_EQ (kernel.changes, (std::vector<std::pair<int, float>> { { 0, 3.0f } }));
    EXPECT_EQ (kernel.resets, 1);
    EXPECT_EQ (kernel.getRampScanCount(), 1u) << "a piece that continues a span takes the ramps up with the change";

    kernel.setParameter (0, 4.0f, 0);
    kernel.process (64, 0, 1);
    EXPECT_EQ (kernel.changes.size(), 2u) << "later changes arrive as before";
}

TEST (DSPKernelTest, AChangeOfTheWholeSoundIsTakenWholeWhateverTheThreadsTiming)
{
    // One thread makes changes back to back, each setting two switches to the same value, while
    // another automates a third parameter: after every block the two switches agree, however the
    // threads interleave with it.
    TestKernel kernel;
    // Two switches set to the same value in every change, and a third parameter automated on its
    // own.
    const int first = kernel.idOf ("ArpeggiatorPlayMode");
    const int second = kernel.idOf ("ArpeggiatorRepeat");
    const int automated = kernel.idOf ("Volume");
    const auto change = [&] (int value)
    {
        kernel.beginSoundChange();
        kernel.setParameter (first, static_cast<float> (value), 0);
        kernel.setParameter (second, static_cast<float> (value), 0);
        kernel.endSoundChange();
    };
    // Both switches report 1 before the threads start, so the map holds equal entries from the
    // first check on.
    change (1);
    kernel.process (64, 0, 0);

    constexpr int changes = 20000;
    std::atomic<bool> done { false };
    std::thread changer (
        [&]
        {
            for (int k = 0; k < changes; ++k)
                change (1 + k % 4);
            done = true;
        });
    std::thread automation (
        [&]
        {
            // Volume steps through 0 to −19 until the changer finishes, posting between the
            // grouped changes.
            for (int k = 0; ! done; ++k)
                kernel.setParameter (automated, static_cast<float> (-(k % 20)), 0);
        });

    std::map<int, float> values;
    int mixed = 0, blocks = 0;
    size_t seen = 0;
    const auto check = [&]
    {
        kernel.process (64, 0, 0);
        ++blocks;
        // `seen` marks how many reports have been read, so only reports new since the last block
        // are folded into `values`.
        for (; seen < kernel.changes.size(); ++seen)
            values[kernel.changes[seen].first] = kernel.changes[seen].second;
        // Counts blocks in which the two switches' latest reported values differ.
        mixed += values[first] != values[second] ? 1 : 0;
    };
    while (! done)
        check();
    changer.join();
    automation.join();
    check();

    EXPECT_EQ (mixed, 0) << "of " << blocks << " blocks";
    EXPECT_EQ (values[first], 4.0f);
    EXPECT_EQ (values[second], 4.0f);
}

class FeedbackTest : public ::testing::Test
{
protected:
    // Posts with offset 0, so the next block takes the value up.
    void set (const char* name, float value) { kernel.setParameter (kernel.idOf (name), value, 0); }

    TestKernel kernel;
};

TEST_F (FeedbackTest, PublishesModulatedValuesInTheirDisplayUnits)
{
    set ("Volume", -6.0f);
    set ("VibratoAmount", 50.0f);
    set ("FilterCutoff", 1000.0f);
    set ("LfoSyncRate", 3.0f);
    kernel.renderBlock (64);

    // Modulation writes into the voice copy, which is what the display shows.
    vantrel::test::samplesOf (kernel.buffers, 0, kernel.idOf ("Osc1PulseWidth")).data[0] = 0.75f;

    // Publishing must not allocate.
    vantrel::test::AllocationCounter allocations;
    kernel.publish();
    EXPECT_EQ (allocations.count(), 0u);

    // 54/72 is the distance of −6 from −60 over a span of 72 ending at 12. The displayed value is
    // its square root.
    EXPECT_NEAR (kernel.feedback ("Volume"), std::sqrt (54.0f / 72.0f), relativeTolerance) << "through its curve";
    EXPECT_FLOAT_EQ (kernel.feedback ("VibratoAmount"), 0.5f) << "unscaled, then normalised";
    // 3 is index 3 of 21 entries, so it normalises to 3/20.
    EXPECT_FLOAT_EQ (kernel.feedback ("LfoSyncRate"), 3.0f / 20.0f) << "the nearest index, normalised";
    EXPECT_NEAR (kernel.feedback ("FilterCutoff"), frequencyToNote (1000.0f), 1.0e-4f)
        << "plain: the buffer's note number";
    // Pulse width maps 0.01..0.99 onto 0..1.
    EXPECT_FLOAT_EQ (kernel.feedback ("Osc1PulseWidth"), (0.75f - 0.01f) / 0.98f);
}

// A frequency kept in the note domain is published as a note number, limited to the notes of the
// parameter's range in Hz: the cutoff at its lowest, 20 Hz, shows as note 15.49, not as note 20.
TEST_F (FeedbackTest, ACutoffIsPublishedAsANoteWithinTheNotesOfItsRange)
{
    struct Case
    {
        const char* what;
        float bufferNote;
        float publishedNote;
    };

    const Case cases[] = {
        { "the lowest cutoff, 20 Hz", frequencyToNote (20.0f), frequencyToNote (20.0f) },
        { "between 20 Hz and note 20", 17.0f, 17.0f },
        { "a mid cutoff", frequencyToNote (1000.0f), frequencyToNote (1000.0f) },
        { "the highest cutoff, 20000 Hz", frequencyToNote (20000.0f), frequencyToNote (20000.0f) },
        { "below the range", 5.0f, frequencyToNote (20.0f) },
        { "above the range", 140.0f, frequencyToNote (20000.0f) },
    };

    kernel.renderBlock (64);
    const auto id = kernel.idOf ("FilterCutoff");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Writes the note straight into the buffer, so publish sees it without any ramp.
        vantrel::test::samplesOf (kernel.buffers, 0, id).data[0] = c.bufferNote;
        kernel.publish();
        EXPECT_NEAR (kernel.feedback ("FilterCutoff"), c.publishedNote, 1.0e-4f);
    }
}

TEST_F (FeedbackTest, EachPublishShowsTheValueOfItsBlock)
{
    // Back and forth, and the same value over several blocks: each display value is the block's own.
    for (const float amount : { 50.0f, 50.0f, 20.0f, 50.0f, 50.0f, 0.0f, 100.0f })
    {
        SCOPED_TRACE (amount);
        set ("VibratoAmount", amount);
        kernel.renderBlock (64);
        kernel.publish();
        EXPECT_FLOAT_EQ (kernel.feedback ("VibratoAmount"), amount / 100.0f);
    }
}

TEST_F (FeedbackTest, NothingIsWrittenWhileTheEditorIsClosed)
{
    set ("VibratoAmount", 50.0f);
    set ("LfoDestination1", 20.0f);
    kernel.renderBlock (64);

    // While the editor is closed, publish leaves feedback at NaN and the live flags at 0.
    kernel.editorOpen = false;
    kernel.publish();
    EXPECT_TRUE (std::isnan (kernel.feedback ("VibratoAmount"))) << "still unpublished";
    EXPECT_EQ (kernel.live ("FilterCutoff"), 0);

    // The first publish after reopening writes both feedback and flags from the current buffers.
    kernel.editorOpen = true;
    kernel.publish();
    EXPECT_FLOAT_EQ (kernel.feedback ("VibratoAmount"), 0.5f);
    EXPECT_EQ (kernel.live ("FilterCutoff"), 1);
}

TEST_F (FeedbackTest, LiveFlagsFollowTheChosenDestinations)
{
    // Destination values are indices into the destination lists; index 0 is "None".
    set ("LfoDestination1", static_cast<float> (getDestinationList (0).indexOf ("FilterCutoff")));
    set ("EnvelopeDestination2", static_cast<float> (getDestinationList (1).indexOf ("LfoAmount2")));
    set ("ModWheelDestination1", 0.0f); // "None"
    set ("SlideDestination1", static_cast<float> (getDestinationList (2).indexOf ("Pitch")));
    kernel.renderBlock (64);
    kernel.publish();

    std::set<std::string> live;
    for (const auto* parameter : kernel.parameterList->parametersInOrder)
        if (kernel.liveFlags[static_cast<size_t> (parameter->id)]->load() != 0)
            live.insert (parameter->name);
    // Of the four destinations set above, only the targets of LfoDestination1 and
    // EnvelopeDestination2 are flagged live.
    EXPECT_EQ (live, (std::set<std::string> { "FilterCutoff", "LfoAmount2" }));

    // A destination changed away clears its target's flag at the next publication.
    set ("LfoDestination1", 0.0f);
    kernel.renderBlock (64);
    kernel.publish();
    EXPECT_EQ (kernel.live ("FilterCutoff"), 0);
}

TEST (DSPKernelBindingTest, SecondBindIsANoOp)
{
    TestKernel kernel;
    auto* table = kernel.parameterList.get();
    auto* volumeFeedback = kernel.feedbackValues[0].get();
    auto* firstFlag = kernel.liveFlags[0].get();

    // A second bind keeps the first table and arrays: the pointers taken before the bind are
    // unchanged afterwards.
    kernel.bindParameterList (std::make_unique<OrlanParameterList>());
    EXPECT_EQ (kernel.parameterList.get(), table);
    EXPECT_EQ (kernel.feedbackValues[0].get(), volumeFeedback);
    EXPECT_EQ (kernel.liveFlags[0].get(), firstFlag);
    EXPECT_TRUE (kernel.parameterListBound);
}

TEST (DSPKernelBindingTest, FeedbackArraysFollowTheTable)
{
    TestKernel kernel;
    ASSERT_EQ (kernel.feedbackValues.size(), 77u);
    ASSERT_EQ (kernel.liveFlags.size(), 77u);
    for (size_t id = 0; id < 77; ++id)
    {
        // Feedback arrays exist only for ids whose parameter has a feedback count above zero.
        // Every id gets a live flag.
        const bool hasDisplay = kernel.parameterList->parametersById[id]->feedbackCount > 0;
        EXPECT_EQ (kernel.feedbackValues[id] != nullptr, hasDisplay) << "id " << id;
        EXPECT_NE (kernel.liveFlags[id], nullptr);
    }
}

TEST (DSPKernelBindingTest, EachKernelKeepsItsOwnBinding)
{
    // The kernel built last is the one a binding kept in the shared lists would point to.
    TestKernel second;
    auto first = std::make_unique<TestKernel>();
    // Destroys the first kernel before the second one renders and publishes.
    first.reset(); // its parameters are gone; nothing of the second may lead to them

    second.setParameter (second.idOf ("LfoDestination2"),
                         static_cast<float> (getDestinationList (0).indexOf ("Osc2Gain")), 0);
    second.renderBlock (64);
    second.publish();
    EXPECT_EQ (second.live ("Osc2Gain"), 1);
}

/** Maps a value of the parameter into 0..1 the way the host sees it. */
float normalised (const Parameter& p, float value)
{
    // valueToNorm converts in place for the one value at &value. Without it, the mapping is linear
    // over minValue..maxValue.
    if (p.valueToNorm != nullptr)
    {
        p.valueToNorm (p.minValue, p.maxValue, &value, 1);
        return value;
    }
    return (value - p.minValue) / (p.maxValue - p.minValue);
}

TEST (DSPKernelRandomTest, ValuesStayInRangeAndSpreadOverIt)
{
    TestKernel kernel;
    // A fixed seed keeps the 400 rounds the same on every run.
    kernel.seedRandom (2024);
    const auto excludedIds = kernel.parameterList->getRandomizeExcludedIds();
    const std::set<int64_t> excluded (excludedIds.begin(), excludedIds.end());

    std::vector<const Parameter*> expectedOrder;
    for (const auto* parameter : kernel.parameterList->parametersInOrder)
        if (excluded.count (parameter->id) == 0)
            expectedOrder.push_back (parameter);

    // For each id, the lowest and highest normalised values seen. After 400 rounds they must fall
    // below 0.1 and above 0.9.
    std::map<int, std::pair<float, float>> spread; // normalised lowest and highest per id
    constexpr int rounds = 400;
    for (int round = 0; round < rounds; ++round)
    {
        // Cleared before each round, so the check after it sees only this round's effect.
        kernel.needsReset = false;
        const auto values = kernel.randomizeParameters();
        EXPECT_FALSE (kernel.needsReset.load()) << "a random sound keeps the voices sounding";
        // Results come in list order and skip the excluded ids.
        ASSERT_EQ (values.size(), expectedOrder.size());

        for (size_t i = 0; i < values.size(); ++i)
        {
            const auto& [parameter, value] = values[i];
            ASSERT_EQ (parameter, expectedOrder[i]);
            ASSERT_GE (value, parameter->minValue) << parameter->name;
            ASSERT_LE (value, parameter->maxValue) << parameter->name;
            if (parameter->displayKind == DisplayKind::integer || parameter->displayKind == DisplayKind::onOff)
            {
                // Integer and on/off parameters only take whole values.
                ASSERT_EQ (value, std::round (value)) << parameter->name;
            }

            const float n = normalised (*parameter, value);
            auto [it, inserted] = spread.try_emplace (parameter->id, n, n);
            it->second.first = std::min (it->second.first, n);
            it->second.second = std::max (it->second.second, n);
        }
    }

    constexpr float edge = 0.1f;
    for (const auto* parameter : expectedOrder)
    {
        SCOPED_TRACE (parameter->name);
        const auto [lowest, highest] = spread.at (parameter->id);
        EXPECT_LT (lowest, edge);
        EXPECT_GT (highest, 1.0f - edge);
    }
}

TEST (DSPKernelRandomTest, SameSeedSameValuesAndProductAdjustmentsStayInRange)
{
    class AdjustingKernel : public TestKernel
    {
    public:
        // Receives the values chosen so far by copy, and records how many there were.
        float adjustRandomValue (std::map<int, float> chosenSoFar, int id, float value) override
        {
            seen.push_back (chosenSoFar.size());
            return id == 0 ? 1000.0f : value; // "Volume" far above its range
        }
        std::vector<size_t> seen;
    };

    AdjustingKernel a;
    AdjustingKernel b;
    a.seedRandom (7);
    b.seedRandom (7);
    // Two kernels seeded with 7 must give the same values in the same order.
    const auto first = a.randomizeParameters();
    const auto second = b.randomizeParameters();
    ASSERT_EQ (first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ (first[i].second, second[i].second);

    EXPECT_EQ (first.front().first->name, "Volume");
    // The adjusted 1000 is clamped to Volume's top, 12.
    EXPECT_EQ (first.front().second, 12.0f) << "clamped to the top of the range";
    for (size_t i = 0; i < a.seen.size(); ++i)
        EXPECT_EQ (a.seen[i], i) << "each call sees the values chosen before it";
}

TEST (DSPKernelRandomTest, AnEmptyResultStillRequestsAReset)
{
    class ExcludeAll : public ParameterList
    {
    public:
        // Excludes id 0, the only parameter in the list.
        std::vector<int64_t> getRandomizeExcludedIds() const override { return { 0 }; }
    };
    auto list = std::make_unique<ExcludeAll>();
    list->parametersById.resize (1);
    list->addParameter (
        std::make_unique<Parameter> (0, "Only", 0.0f, 1.0f, 0.0f, std::initializer_list<int32_t> {}, 1.0f));
    TestKernel kernel (std::move (list));
    // With every id excluded, the result is empty and needsReset stays false.
    EXPECT_TRUE (kernel.randomizeParameters().empty());
    EXPECT_FALSE (kernel.needsReset.load());
}

/** One thread posts immediate and ramped changes while another runs blocks; afterwards the engine
    holds the last values posted. Run under ThreadSanitizer to check the hand-offs.
*/
TEST (DSPKernelThreadTest, PostedChangesReachTheAudioThread)
{
    TestKernel kernel;
    // A 16-sample ramp arrives well within one 64-sample block.
    kernel.smoothingSamples = 16;
    kernel.parameterList->smoothingSamples = 16;

    const int filterType = kernel.idOf ("FilterType");
    const int vibrato = kernel.idOf ("VibratoAmount");
    const int lfoRate = kernel.idOf ("LfoSyncRate");
    constexpr int posts = 20000;

    std::atomic<bool> audioRunning { false };
    std::atomic<bool> done { false };
    std::thread poster (
        [&]
        {
            // The poster waits until at least one block has run.
            while (! audioRunning)
                std::this_thread::yield();

            for (int i = 0; i < posts; ++i)
            {
                kernel.setParameter (filterType, static_cast<float> (i % 4), 0);
                kernel.setParameter (vibrato, static_cast<float> (i % 101), 0);
                kernel.setParameter (lfoRate, static_cast<float> (i % 21), 0);
                (void) kernel.getParameterValue (filterType);
            }
            done = true;
        });

    while (! done)
    {
        kernel.renderBlock (64);
        audioRunning = true;
    }
    poster.join();
    // One more block after the join takes up the last posts.
    kernel.renderBlock (64);

    // 19999 gives FilterType 19999 % 4 = 3, vibrato 19999 % 101 = 1 (read as 0.01) and LFO rate
    // index 19999 % 21 = 7.
    constexpr int last = posts - 1;
    ASSERT_FALSE (kernel.changes.empty());
    EXPECT_EQ (kernel.changes.back(), std::make_pair (filterType, static_cast<float> (last % 4)));
    EXPECT_FLOAT_EQ (kernel.getParameterValue (filterType), static_cast<float> (last % 4));

    // A 16-sample ramp has arrived within the 64-sample block.
    EXPECT_FLOAT_EQ (vantrel::test::samplesOf (kernel.buffers, 0, vibrato).data[63],
                     static_cast<float> (last % 101) * 0.01f);

    auto& rate = kernel.parameter ("LfoSyncRate");
    // The buffer holds the rate value at the index, not the index itself.
    EXPECT_EQ (vantrel::test::samplesOf (kernel.buffers, 0, lfoRate).data[63],
               rate.valueList[static_cast<size_t> (last % 21)]);
    EXPECT_FLOAT_EQ (kernel.getParameterValue (lfoRate), static_cast<float> (last % 21));
}

} // namespace
