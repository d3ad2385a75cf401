/*
 * Tests InstrumentProcessor through RecordingInstrument, whose recorder logs what reaches the
 * kernel, as the expected strings show: rendered spans as "[start,end)" and events as hex
 * "status/data1". ProcessorFixture prepares at 48 kHz for 512 samples, and its play helper turns
 * Event lists into a MidiBuffer, runs processBlock and checks that no MIDI comes back. The tests
 * cover where blocks split around events, prepared-length pieces for long blocks, MIDI timestamps,
 * mirroring to an attached keyboard delegate, transport copying, parameter and preset handling,
 * and the timer starting only after construction has built the preset list.
 */
#include "plugin/ProcessorTestSupport.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <thread>
#include <type_traits>

namespace
{
// Position may lie before or beyond the block, to exercise clamping; data2 is ignored for two-byte
// messages.
struct Event
{
    int position;
    uint8_t status;
    uint8_t data1;
    uint8_t data2;
};

class ProcessorFixture : public ::testing::Test
{
protected:
    // Every test starts prepared; tests that need another rate or length prepare again.
    ProcessorFixture() { processor.prepareToPlay (48000.0, 512); }

    void play (int blockLength, const std::vector<Event>& events)
    {
        juce::AudioBuffer<float> buffer (2, blockLength);
        juce::MidiBuffer midi;

        for (const auto& e : events)
        {
            const uint8_t bytes[] = { e.status, e.data1, e.data2 };
            // The length comes from the status byte, so program change (0xc0) and channel pressure
            // (0xd0) are added with two bytes.
            const auto length = juce::MidiMessage::getMessageLengthFromFirstByte (e.status);
            midi.addEvent (bytes, length, e.position);
        }

        processor.processBlock (buffer, midi);
        // processBlock must consume the MIDI buffer; this is checked on every call.
        EXPECT_TRUE (midi.isEmpty()) << "the host gets no MIDI back";
    }

    // Members are built in declaration order, so the temporary home and the JUCE initialiser exist
    // before the processor is built and are destroyed after it.
    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    RecordingInstrument processor;
};

/** Records what the processor mirrors to an on-screen keyboard. */
class FakeKeyboard : public InstrumentProcessorDelegate
{
public:
    void noteOn (int note, bool second) override { log.push_back ("on " + std::to_string (note) + flag (second)); }
    void noteOff (int note, bool second) override { log.push_back ("off " + std::to_string (note) + flag (second)); }
    void pitchWheelMoved (float position) override { pitch.push_back (position); }
    void modWheelMoved (float position) override { mod.push_back (position); }

    // Appended to log lines, so a call with the second flag set reads "on 60 second".
    static std::string flag (bool second) { return second ? " second" : ""; }

    std::vector<std::string> log;
    std::vector<float> pitch;
    std::vector<float> mod;
};

struct SplitCase
{
    const char* name;
    int blockLength;
    std::vector<Event> events;
    const char* expectedLog;
};

// Note-ons and note-offs, including velocity-0 note-ons, split the block at their own sample.
// Other events take effect at the 32-sample grid line at or before them (50 goes to 32, and 10, 20
// and 30 go to 0), but never before a note-off in the same grid step (the pedal at 40 joins the
// note-off at 35). Positions clamp into [0,511]: -5 becomes 0, and 512 and 600 become 511. Spans
// render in pieces of at most 4096 counted from the span's start, so a note at 1000 in 9000
// samples gives 1000, 5096 and 9000.
const std::vector<SplitCase> splitCases {
    { "a block without MIDI is one span", 512, {}, "[0,512)" },
    { "note-ons at 0, 100, 100 and 300",
      512,
      { { 0, 0x90, 60, 100 }, { 100, 0x90, 61, 100 }, { 100, 0x90, 62, 100 }, { 300, 0x91, 63, 100 } },
      "90/3c [0,100) 90/3d 90/3e [100,300) 91/3f [300,512)" },
    { "a controller takes effect on the 32-sample grid line before it",
      512,
      { { 0, 0x90, 60, 100 }, { 50, 0xb0, 1, 64 }, { 100, 0x90, 61, 100 } },
      "90/3c [0,32) b0/01 [32,100) 90/3d [100,512)" },
    { "a pedal after a note-off in its grid step takes effect with the note-off, never before it",
      512,
      { { 35, 0x80, 60, 0 }, { 40, 0xb0, 64, 127 } },
      "[0,35) 80/3c b0/40 [35,512)" },
    { "a note-off at sample 0 does not split", 512, { { 0, 0x80, 60, 0 } }, "80/3c [0,512)" },
    { "note-offs and note-ons with velocity 0 split",
      512,
      { { 64, 0x83, 60, 0 }, { 200, 0x90, 61, 0 } },
      "[0,64) 83/3c [64,200) 90/3d [200,512)" },
    { "every other event in one grid step takes effect at its line",
      512,
      { { 10, 0xe0, 0, 64 }, { 20, 0xd0, 90, 0 }, { 30, 0xc0, 5, 0 }, { 40, 0xa0, 60, 9 } },
      "e0/00 d0/5a c0/05 [0,32) a0/3c [32,512)" },
    { "6000 samples are rendered as 4096 and 1904", 6000, {}, "[0,4096) [4096,6000)" },
    { "4096 samples are rendered in one piece", 4096, {}, "[0,4096)" },
    { "pieces count from the span's start", 9000, { { 1000, 0x90, 60, 1 } }, "[0,1000) 90/3c [1000,5096) [5096,9000)" },
    { "positions before and beyond the block are clamped into it",
      512,
      { { -5, 0x90, 60, 100 }, { 512, 0x90, 61, 100 }, { 600, 0x80, 61, 0 } },
      "90/3c [0,511) 90/3d 80/3d [511,512)" },
    { "an empty block passes its MIDI and renders nothing", 0, { { 0, 0x90, 60, 100 } }, "90/3c" },
};

// Timestamps are counted in tenths of a millisecond.
constexpr double tenthsPerMillisecond = 10.0;
} // namespace

TEST_F (ProcessorFixture, SplitsBlocksWhereEventsTakeEffectAndRendersInPiecesOf4096)
{
    for (const auto& c : splitCases)
    {
        SCOPED_TRACE (c.name);

        // A host that prepared for the longest block below; the grid counts from here.
        processor.prepareToPlay (48000.0, 9000);
        processor.recorder().log.clear();
        play (c.blockLength, c.events);
        EXPECT_EQ (processor.recorder().joinedLog(), c.expectedLog);
    }

    // The grid counts the samples played since preparing, also in a block cut into prepared pieces.
    processor.prepareToPlay (48000.0, 300);
    play (500, {});
    processor.recorder().log.clear();
    play (256, { { 20, 0xb0, 1, 64 } });
    EXPECT_EQ (processor.recorder().joinedLog(), "[0,12) b0/01 [12,256)");
}

// Hosts send blocks longer than they prepared for: such a block plays as the prepared-length
// pieces would, each with the events that fall in it (positions clamped into the whole block
// first). A processor never prepared plays a block whole, as before.
TEST_F (ProcessorFixture, BlocksLongerThanPreparedPlayInPreparedPieces)
{
    struct Case
    {
        const char* name;
        int prepared;
        int blockLength;
        std::vector<Event> events;
        const char* expectedLog;
    };
    // For 1200 samples prepared as 512, the pieces are 512, 512 and 176 long. -5 clamps to 0 in
    // the first piece, 700 falls at 188 in the second, and 5000 clamps to 1199, which is 175 in
    // the third. Four samples prepared as 1 give four one-sample pieces, with the note at the
    // start of the third. An unprepared processor keeps the 6000 block whole: it splits at the
    // note at 4500 and renders in 4096-sample pieces.
    const std::vector<Case> cases {
        { "1200 samples prepared as 512",
          512,
          1200,
          { { -5, 0x90, 60, 100 }, { 700, 0x90, 61, 100 }, { 5000, 0x80, 61, 0 } },
          "90/3c [0,512) [0,188) 90/3d [188,512) [0,175) 80/3d [175,176)" },
        { "4 samples prepared as 1", 1, 4, { { 2, 0x90, 60, 100 } }, "[0,1) [0,1) 90/3c [0,1) [0,1)" },
        { "the prepared length itself is one block", 512, 512, { { 100, 0x90, 60, 100 } }, "[0,100) 90/3c [100,512)" },
        { "an empty block", 512, 0, { { 0, 0x90, 60, 100 } }, "90/3c" },
        { "never prepared", 0, 6000, { { 4500, 0x90, 60, 100 } }, "[0,4096) [4096,4500) 90/3c [4500,6000)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new instrument per case, since the fixture's processor has already been prepared and
        // the last case needs one that never was.
        RecordingInstrument fresh;

        if (c.prepared > 0)
            fresh.prepareToPlay (48000.0, c.prepared);

        juce::AudioBuffer<float> buffer (2, c.blockLength);
        juce::MidiBuffer midi;

        for (const auto& e : c.events)
        {
            const uint8_t bytes[] = { e.status, e.data1, e.data2 };
            // Length is fixed at 3 bytes; every event here is a three-byte message.
            midi.addEvent (bytes, 3, e.position);
        }

        fresh.processBlock (buffer, midi);
        EXPECT_TRUE (midi.isEmpty()) << "the host gets no MIDI back";
        EXPECT_EQ (fresh.recorder().joinedLog(), c.expectedLog);
    }
}

TEST_F (ProcessorFixture, TimestampsAreSamplePlusTenthsOfMillisecondsSinceConstruction)
{
    // startTime is in tenths of a millisecond; dividing gives milliseconds. 2.5 ms after
    // construction is 25 tenths, and sample 10 adds 10, giving 35.
    const auto constructionMs = processor.startTime / tenthsPerMillisecond;
    EXPECT_EQ (processor.makeMidiTimestamp (10.0, constructionMs + 2.5), 35);
    EXPECT_EQ (processor.makeMidiTimestamp (0.0, constructionMs), 0);

    // Later notes always get larger stamps, which is how the kernel orders held notes.
    play (512, { { 0, 0x90, 60, 100 }, { 300, 0x90, 61, 100 } });
    const auto& stamps = processor.recorder().timestamps;
    ASSERT_EQ (stamps.size(), 2u);
    // The second note is 300 samples later, and the time part never decreases, so the stamps
    // differ by at least 300.
    EXPECT_GE (stamps[1] - stamps[0], 300);
}

TEST_F (ProcessorFixture, MirrorsHostMidiToAnAttachedKeyboard)
{
    FakeKeyboard keyboard;
    processor.setMidiDelegate (&keyboard);

    // Notes are mirrored from every channel, but pitch bend and mod wheel only from channel 1.
    play (512, {
                   { 0, 0x90, 60, 100 },  // note-on
                   { 1, 0x90, 60, 0 },    // note-on with velocity 0: released
                   { 2, 0x92, 64, 90 },   // notes of every channel
                   { 3, 0x85, 64, 10 },   // note-off
                   { 4, 0xe1, 0, 0 },     // pitch bend on channel 2: not mirrored
                   { 5, 0xe0, 0, 64 },    // centred channel-1 pitch bend
                   { 6, 0xb0, 1, 127 },   // channel-1 mod wheel
                   { 7, 0xb1, 1, 30 },    // channel-2 mod wheel: not mirrored
                   { 8, 0xb0, 113, 127 }, // auxiliary controllers go to empty hooks
               });

    EXPECT_EQ (keyboard.log, (std::vector<std::string> { "on 60", "off 60", "on 64", "off 64" }));
    ASSERT_EQ (keyboard.pitch.size(), 1u);
    // Data bytes 0 and 64 make 64 × 128 = 8192, scaled over the 14-bit maximum 16383.
    EXPECT_FLOAT_EQ (keyboard.pitch[0], 8192.0f / 16383.0f);
    ASSERT_EQ (keyboard.mod.size(), 1u);
    EXPECT_FLOAT_EQ (keyboard.mod[0], 1.0f);

    keyboard.log.clear();
    processor.allNotesOff();
    // allNotesOff sends one note-off per key, 0 to 127 in order, to the keyboard, and logs
    // "allNotesOff" in the kernel.
    ASSERT_EQ (keyboard.log.size(), 128u);

    for (int key = 0; key < 128; ++key)
        EXPECT_EQ (keyboard.log[static_cast<size_t> (key)], "off " + std::to_string (key));

    EXPECT_EQ (processor.recorder().log.back(), "allNotesOff");

    // Detached, the keyboard hears nothing more.
    keyboard.log.clear();
    processor.setMidiDelegate (nullptr);
    play (64, { { 0, 0x90, 60, 100 } });
    processor.allNotesOff();
    EXPECT_TRUE (keyboard.log.empty());
}

TEST_F (ProcessorFixture, ABlockPlayedWhileTheKeyboardIsBeingSwappedIsNotMirroredAndDoesNotWait)
{
    FakeKeyboard keyboard;
    processor.setMidiDelegate (&keyboard);

    {
        // The message thread holds the callback lock while it attaches or detaches a keyboard.
        const juce::ScopedLock swapping (processor.getCallbackLock());
        // This thread holds the lock until after join; if processBlock waited for the lock, join
        // would never return.
        std::thread audio ([this] { play (64, { { 0, 0x90, 60, 100 } }); });
        audio.join();
    }

    EXPECT_TRUE (keyboard.log.empty());
    // Only mirroring is skipped while the lock is held; the kernel still gets the note.
    EXPECT_EQ (processor.recorder().log.front(), "90/3c") << "the note still reaches the kernel";

    // Once the lock is free, mirroring resumes with the next block.
    play (64, { { 0, 0x80, 60, 0 } });
    EXPECT_EQ (keyboard.log, (std::vector<std::string> { "off 60" }));
    processor.setMidiDelegate (nullptr);
}

TEST_F (ProcessorFixture, KeyboardMidiReachesTheKernelAtTheNextBlockBeforeItRenders)
{
    const uint8_t noteOn[] = { 0x90, 60, 100 };
    const uint8_t tooLong[] = { 0xf0, 1, 2, 0xf7 };

    // The last argument is the timestamp, and it reaches the kernel unchanged; the four-byte
    // message is refused.
    EXPECT_TRUE (processor.postKeyboardMidi (noteOn, 3, 7));
    EXPECT_FALSE (processor.postKeyboardMidi (tooLong, 4, 0));
    EXPECT_TRUE (processor.recorder().log.empty()) << "nothing reaches the kernel outside a block";

    // Queued keyboard MIDI is delivered at the start of the next block, ahead of the first
    // rendered span.
    play (64, {});
    EXPECT_EQ (processor.recorder().joinedLog(), "90/3c [0,64)");
    ASSERT_EQ (processor.recorder().timestamps.size(), 1u);
    EXPECT_EQ (processor.recorder().timestamps[0], 7);
}

TEST_F (ProcessorFixture, PreparationSetsRateNyquistAndRampLength)
{
    struct RateCase
    {
        double rate;
        uint64_t smoothing;
    };

    for (const auto& c : { RateCase { 44100.0, 881 }, RateCase { 48000.0, 959 }, RateCase { 96000.0, 1919 } })
    {
        SCOPED_TRACE (c.rate);
        processor.prepareToPlay (c.rate, 256);
        EXPECT_EQ (processor.kernel->smoothingSamples, c.smoothing);
        EXPECT_EQ (processor.kernel->parameterList->smoothingSamples, c.smoothing);
        EXPECT_EQ (processor.kernel->sampleRate, c.rate);
        EXPECT_FLOAT_EQ (processor.kernel->nyquist, static_cast<float> (c.rate / 2.0));
        EXPECT_FLOAT_EQ (processor.kernel->inverseNyquist, static_cast<float> (2.0 / c.rate));
        EXPECT_EQ (processor.kernel->outputChannelCount, 2);
    }

    // A rate a host cannot mean keeps the previous one.
    processor.prepareToPlay (0.0, 256);
    EXPECT_EQ (processor.kernel->sampleRate, 96000.0);
    processor.prepareToPlay (std::nan (""), 256);
    EXPECT_EQ (processor.kernel->smoothingSamples, 1919u);
}

TEST_F (ProcessorFixture, CopiesTheHostTransportAndIgnoresUnusableTempo)
{
    struct FakePlayHead : public juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override { return position; }
        juce::Optional<PositionInfo> position;
    };

    FakePlayHead playHead;
    processor.setPlayHead (&playHead);

    juce::AudioPlayHead::PositionInfo info;
    info.setBpm (140.0);
    info.setPpqPosition (8.5);
    info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 3, 8 });
    info.setIsPlaying (true);
    info.setTimeInSamples (96000);
    info.setLoopPoints (juce::AudioPlayHead::LoopPoints { 4.0, 12.0 });
    playHead.position = info;
    play (64, {});

    const auto& transport = processor.kernel->transport;
    EXPECT_EQ (transport.bpm, 140.0);
    EXPECT_EQ (transport.ppqPosition, 8.5);
    EXPECT_EQ (transport.timeSigNumerator, 3.0);
    EXPECT_EQ (transport.timeSigDenominator, 8);
    EXPECT_TRUE (transport.isPlaying);
    EXPECT_EQ (transport.timeInSamples, 96000.0);
    EXPECT_EQ (transport.ppqLoopStart, 4.0);
    EXPECT_EQ (transport.ppqLoopEnd, 12.0);

    // Fields the host leaves out keep their values; a zero tempo counts as not given; the playing
    // flag is always taken.
    juce::AudioPlayHead::PositionInfo sparse;
    // A zero tempo counts as not given; the default position is not playing, and that flag is
    // always copied.
    sparse.setBpm (0.0);
    playHead.position = sparse;
    play (64, {});
    EXPECT_EQ (transport.bpm, 140.0);
    EXPECT_EQ (transport.ppqPosition, 8.5);
    EXPECT_FALSE (transport.isPlaying);

    // No position at all changes nothing.
    info.setBpm (90.0);
    playHead.position = {};
    play (64, {});
    EXPECT_EQ (transport.bpm, 140.0);

    // The play head is detached before the local object goes out of scope.
    processor.setPlayHead (nullptr);
}

TEST_F (ProcessorFixture, EachPieceOfALongBlockSeesTheTransportAtItsOwnStart)
{
    struct FakePlayHead : public juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override { return position; }
        juce::Optional<PositionInfo> position;
    };

    FakePlayHead playHead;
    juce::AudioPlayHead::PositionInfo info;
    info.setBpm (120.0);
    info.setPpqPosition (8.0);
    info.setIsPlaying (true);
    info.setTimeInSamples (96000);
    playHead.position = info;
    processor.setPlayHead (&playHead);

    // Prepared for 512 samples at 48 kHz: 1100 play as pieces at 0, 512 and 1024 (a quarter note
    // is 24000 samples at 120 BPM).
    play (1100, {});
    // At 120 BPM and 48 kHz a quarter note is 24000 samples, so the piece starting at 512 is
    // 512/24000 quarters and 512 samples further on.
    const std::vector<std::pair<double, double>> expected { { 8.0, 96000.0 },
                                                            { 8.0 + 512.0 / 24000.0, 96512.0 },
                                                            { 8.0 + 1024.0 / 24000.0, 97024.0 } };
    EXPECT_EQ (processor.recorder().transports, expected);

    // The next block reads the host's transport again, whatever the pieces were given.
    processor.recorder().transports.clear();
    // The block reads the host's transport again, back at 8.0 and 96000.
    play (64, {});
    EXPECT_EQ (processor.recorder().transports, (std::vector<std::pair<double, double>> { { 8.0, 96000.0 } }));

    processor.setPlayHead (nullptr);
}

TEST_F (ProcessorFixture, AnswersParameterValuesAndIds)
{
    // An id equal to numIds is out of range and throws std::out_of_range; the name comparison is
    // case-sensitive, and index 0 is "Volume".
    EXPECT_EQ (processor.getParameterValue (OrlanParameterList::peakId), 0.0f);
    EXPECT_THROW (processor.getParameterValue (OrlanParameterList::numIds), std::out_of_range);
    EXPECT_TRUE (processor.parameterIdMatches ("Volume", 0));
    EXPECT_FALSE (processor.parameterIdMatches ("volume", 0));
    EXPECT_FALSE (processor.parameterIdMatches ("Glide", 0));
    EXPECT_THROW (processor.parameterIdMatches ("Volume", OrlanParameterList::numIds), std::out_of_range);

    setPlainValue (processor.valueTreeState, "Volume", -12.0f);
    // Compared with the snapped value, because the parameter may not store -12 exactly.
    EXPECT_FLOAT_EQ (processor.getParameterValue (0), snappedPlainValue (processor.valueTreeState, "Volume", -12.0f));
}

TEST_F (ProcessorFixture, ParameterChangesReachTheKernelAndMarkThePresetModified)
{
    // Cleared first, so the check below sees a flag set by this parameter change.
    processor.presetManager->presetModified = false;
    setPlainValue (processor.valueTreeState, "MasterDetune", 25.0f);
    EXPECT_TRUE (processor.presetManager->presetModified);
    EXPECT_TRUE (processor.presetManager->presetDisplayChanged);

    int detuneId = -1;

    // The kernel's id for the parameter is looked up by name in its ordered parameter list.
    for (auto* p : processor.kernel->parameterList->parametersInOrder)
        if (p->name == "MasterDetune")
            detuneId = p->id;

    EXPECT_NEAR (processor.kernel->getParameterValue (detuneId), 25.0f, 1e-4f);
}

TEST_F (ProcessorFixture, AcceptsMonoAndStereoOutputOnly)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add (juce::AudioChannelSet::mono());
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layout));

    layout.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layout));

    for (const auto& other : { juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::quadraphonic(),
                               juce::AudioChannelSet::disabled() })
    {
        layout.outputBuses.getReference (0) = other;
        EXPECT_FALSE (processor.checkBusesLayoutSupported (layout)) << other.getDescription();
    }
}

TEST_F (ProcessorFixture, TheTimerSortsThePresetListOnceOnTheMessageThread)
{
    // The preset list starts out needing a sort.
    ASSERT_TRUE (processor.presetManager->presetListNeedsSort);

    // Blocks leave the sort alone; it is message-thread work.
    play (64, {});
    EXPECT_TRUE (processor.presetManager->presetListNeedsSort);

    processor.timerCallback();
    EXPECT_FALSE (processor.presetManager->presetListNeedsSort);
    EXPECT_TRUE (processor.presetManager->presetListChanged);
}

TEST_F (ProcessorFixture, TheTimerSendsPendingChangesToTheHostAsGestures)
{
    struct GestureCounter : public juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }
        int changes = 0, begins = 0, ends = 0;
    } counter;

    processor.addListener (&counter);
    // Index 0 is Volume; the timer reports it to the host as one begin, change and end, then
    // empties the pending map.
    processor.pendingParameterChanges[0] = -10.0f;
    processor.timerCallback();
    processor.removeListener (&counter);

    EXPECT_TRUE (processor.pendingParameterChanges.empty());
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.changes, 1);
    EXPECT_EQ (counter.ends, 1);
    EXPECT_FLOAT_EQ (processor.getParameterValue (0), snappedPlainValue (processor.valueTreeState, "Volume", -10.0f));
}

TEST_F (ProcessorFixture, RandomiseLeavesParametersThatAlreadyHoldTheirNewValueAlone)
{
    // Draw a randomise once, give the parameters those values, then draw the same randomise again.
    constexpr uint32_t seed = 1234;
    // The same seed is used again below, so the second randomise draws the same values as this
    // one.
    processor.kernel->seedRandom (seed);
    const auto drawn = processor.kernel->randomizeParameters();

    for (const auto& [parameter, value] : drawn)
        setPlainValue (processor.valueTreeState, parameter->name, value);

    std::set<int> unchanged;

    for (const auto& [parameter, value] : drawn)
    {
        const auto* raw = processor.valueTreeState.getRawParameterValue (parameter->name);
        ASSERT_NE (raw, nullptr);

        if (raw->load() == value)
            unchanged.insert (processor.valueTreeState.getParameter (parameter->name)->getParameterIndex());
    }

    // At least 21 parameters must already hold their drawn value, or the check below proves
    // little.
    ASSERT_GT (unchanged.size(), 20u) << "every integer and switch parameter at least";

    struct HostLog : public juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
        {
            notified.insert (index);
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        std::set<int> notified;
    } host;

    processor.kernel->seedRandom (seed);
    processor.addListener (&host);
    // The host must not be told about parameters whose value the randomise leaves unchanged.
    processor.randomizeParameters();
    processor.removeListener (&host);

    for (const auto index : unchanged)
        EXPECT_EQ (host.notified.count (index), 0u) << processor.getParameters()[index]->getName (64);
}

TEST_F (ProcessorFixture, StateWithoutACurrentPresetIsNamedDefault)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("PresetName"), "Default");
}

namespace
{
/** A preset manager that calls a function once its preset list is built, inside `initialise`. */
class HookedPresetManager : public PresetManager
{
public:
    // The hook is stored for onPresetListBuilt, which is called from within initialise.
    explicit HookedPresetManager (std::function<void()> hook)
        : PresetManager ("orprs", nullptr, 0, "", std::make_unique<PresetParser>())
        , onBuilt (std::move (hook))
    {
    }

    void onPresetListBuilt() override { onBuilt(); }

    std::function<void()> onBuilt;
};

class HookedInstrument : public InstrumentProcessor
{
public:
    explicit HookedInstrument (std::function<void()> hook)
        : InstrumentProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true),
                               std::make_unique<RecordingKernel>(), std::make_unique<HookedPresetManager> (hook),
                               "test")
    {
    }

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
};
} // namespace

TEST (ProcessorConstruction, TheTimerStartsOnlyOnceThePresetListIsBuilt)
{
    // Hosts on Linux construct the plug-in on a thread of their own while JUCE's message thread runs
    // its timers: a timer started earlier could sort the preset list while it is being built.
    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    using Storage = std::aligned_storage_t<sizeof (HookedInstrument), alignof (HookedInstrument)>;
    // The storage is allocated before construction, so the hook, which runs inside the
    // constructor, can reach the object through this pointer.
    auto storage = std::make_unique<Storage>();
    auto* instrument = reinterpret_cast<HookedInstrument*> (storage.get());
    std::optional<bool> timerRunningWhileBuilding;

    // Placement new lets the hook, run during construction, check whether the timer is already
    // running.
    new (storage.get()) HookedInstrument (
        [&] { timerRunningWhileBuilding = static_cast<juce::Timer*> (instrument)->isTimerRunning(); });

    ASSERT_TRUE (timerRunningWhileBuilding.has_value());
    EXPECT_FALSE (*timerRunningWhileBuilding);
    EXPECT_TRUE (instrument->isTimerRunning());
    // The timer is expected to tick every 16 ms once construction is done.
    EXPECT_EQ (instrument->getTimerInterval(), 16);
    // Placement new needs an explicit destructor call; the unique_ptr then frees only the raw
    // storage.
    instrument->~HookedInstrument();
}
