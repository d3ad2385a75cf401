/*
 * Drives SampleViewContainer and its SampleView through a TestProcessor. The fixture sets a few
 * plain values, builds the container on the peak parameter with eight linked settings in
 * settingIds order, attaches it to the processor state and sizes it. The tests check that values
 * reach cursors, region and waveforms only on refreshFromParameter, that a cursor drag writes its
 * parameter as one undo step, that drag zoom clamps factor and offset, where the pointer returns
 * after a drag, and that dropped files pass through a SampleLoader which fills the waveforms.
 * TemporaryWav supplies a real stereo file, and TestLoader counts its calls.
 */
#include "ui/widgets/SampleViewContainer.h"
#include "support/TestProcessor.h"
#include "support/UiTestSupport.h"
#include "support/WidgetTestSupport.h"
#include "ui/widgets/SampleLoader.h"

#include "engine/ParameterUI.h"

#include <cmath>
#include <thread>

namespace
{
using uitest::TestParameterList;
using Id = TestParameterList::Id;

/** The eight settings: reverse, gain (dB), three cursors, region mode, region switch, slope. */
const Id settingIds[] = { TestParameterList::enable,     TestParameterList::gain,   TestParameterList::mix,
                          TestParameterList::phase,      TestParameterList::attack, TestParameterList::shape,
                          TestParameterList::highEnable, TestParameterList::cutoff };

/** A WAV file of a stereo sine in a temporary folder, removed at the end. */
struct TemporaryWav
{
    // Writes 2000 frames of a sine at 44100 Hz in 16 bit, with the left channel at amplitude 0.8
    // and the right at 0.4, so loaded channels can be told apart by their peaks.
    TemporaryWav()
    {
        folder.createDirectory();
        juce::AudioBuffer<float> buffer (2, 2000);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto s = std::sin (static_cast<float> (i) * 0.05f);
            buffer.setSample (0, i, 0.8f * s);
            buffer.setSample (1, i, 0.4f * s);
        }

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (file), 44100.0, 2, 16, {}, 0));
        writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }

    // Deleting the folder recursively also removes the WAV file inside it.
    ~TemporaryWav() { folder.deleteRecursively(); }

    // A unique name: test processes of several build trees share the temporary folder, and a name
    // that is merely free now can be taken by another process before it is created.
    juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("vantrel-sample-view-" + juce::Uuid().toString()) };
    juce::File file { folder.getChildFile ("sine.wav") };
};

/** A loader that reads every channel into memory and shows it in the view, as an owner would. */
struct TestLoader : SampleLoader
{
    explicit TestLoader (SampleView& v)
        : view (v)
    {
    }

    // Counts each query and records the reader's channel count, then answers with accept, so a
    // test can refuse files and see how often the view asked.
    bool canLoad (juce::AudioFormatReader& reader) override
    {
        ++questions;
        askedChannels = static_cast<int> (reader.numChannels);
        return accept;
    }

    // Reads every channel into buffer and hands as many channels as the view has waveforms to
    // them. It then sets visibleCount, marks the layout dirty and requests a zoom reset, which the
    // next refresh clears.
    void loadSample (std::unique_ptr<juce::AudioFormatReader> reader) override
    {
        const auto length = static_cast<int> (reader->lengthInSamples);
        const auto channels = static_cast<int> (reader->numChannels);
        buffer.setSize (channels, length);
        reader->read (&buffer, 0, length, 0, true, true);
        auto& window = *view.sampleWindow;

        // Stops at whichever runs out first, waveforms or channels, so a file with more channels
        // than waveforms leaves the extra channels unshown.
        for (size_t i = 0; i < window.waveforms.size() && static_cast<int> (i) < channels; ++i)
            window.waveforms[i]->setSamples (buffer.getReadPointer (static_cast<int> (i)),
                                             static_cast<uint64_t> (length));

        // visibleCount takes the file's channel count, not the number of waveforms filled.
        window.visibleCount = static_cast<uint64_t> (channels);
        window.layoutDirty = true;
        view.zoomResetRequested = true;
        loadedRate = reader->sampleRate;
        ++loads;
    }

    SampleView& view;
    bool accept = true;
    int questions = 0;
    int askedChannels = 0;
    int loads = 0;
    double loadedRate = 0.0;
    juce::AudioBuffer<float> buffer;
};

struct SampleViewFixture : testing::Test
{
    // Values are set before the container exists, so attach shows them at once. mix 10, phase 60
    // and attack 20 read back as cursor positions 0.1, 0.6 and 0.2, and enable 0 leaves the
    // waveforms unreversed.
    SampleViewFixture()
    {
        processor.setPlainValue (TestParameterList::enable, 0.0f);
        processor.setPlainValue (TestParameterList::mix, 10.0f);
        processor.setPlainValue (TestParameterList::phase, 60.0f);
        processor.setPlainValue (TestParameterList::attack, 20.0f);
        container = std::make_unique<SampleViewContainer> (
            dynamic_cast<ParameterUI*> (processor.get (TestParameterList::peak)), linked(), "Sample");
        container->attach (processor.state);
        container->setBounds (0, 0, 400, 240);
    }

    // Returns the settings in settingIds order; the comment on settingIds gives each position's
    // role.
    std::vector<ParameterBase*> linked()
    {
        std::vector<ParameterBase*> result;
        for (auto id : settingIds)
            result.push_back (processor.get (id));
        return result;
    }

    SampleView& view() { return *container->sampleView; }
    SampleControlView& cursorView() { return *view().sampleWindow->cursorView; }

    // Declared first, so the metrics are set before the processor and container are constructed
    // and stay in place until both are destroyed.
    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
    std::unique_ptr<SampleViewContainer> container;
};

TEST_F (SampleViewFixture, AttachShowsEveryParameterAndLaterChangesWaitForTheRefresh)
{
    EXPECT_FLOAT_EQ (cursorView().cursors[0]->position, 0.1f);
    EXPECT_FLOAT_EQ (cursorView().cursors[1]->position, 0.6f);
    EXPECT_FLOAT_EQ (cursorView().cursors[2]->position, 0.2f);
    // The second waveform's region runs between the first two cursors, 0.1 to 0.6.
    EXPECT_FLOAT_EQ (view().sampleWindow->waveforms[1]->regionStart, 0.1f);
    EXPECT_FLOAT_EQ (view().sampleWindow->waveforms[1]->regionEnd, 0.6f);

    // A change from another thread is only recorded.
    std::thread host ([this] { processor.setPlainValue (TestParameterList::gain, -6.0f); });
    host.join();
    // The change to gain was made on another thread and is only recorded, so gain stays at 1 until
    // the refresh. −6 dB then becomes 10^(−6 / 20) ≈ 0.501187 on every waveform.
    EXPECT_FLOAT_EQ (view().sampleWindow->waveforms[0]->gain, 1.0f);
    container->refreshFromParameter();

    for (auto& waveform : view().sampleWindow->waveforms)
        EXPECT_NEAR (waveform->gain, 0.501187f, 1.0e-5f);

    processor.setPlainValue (TestParameterList::enable, 1.0f);
    container->refreshFromParameter();
    // The first linked setting, enable, turns on reversal.
    EXPECT_TRUE (view().sampleWindow->waveforms[0]->reversed);
    EXPECT_EQ (container->getIndexOfChildComponent (container->sampleView.get()), 1);
    // The sample view is child 1 of the container and starts below the top margin plus the title
    // strip.
    EXPECT_EQ (view().getBounds().getY(), static_cast<int> (container->getTopMargin() + container->getTitleHeight()));
}

TEST_F (SampleViewFixture, TheRegionFollowsItsModeSwitchAndSlope)
{
    struct Case
    {
        float mode, enabled, slopePercent;
        bool shown;
        float slope;
    };

    // Mode 0 shows the region with the slope taken from the percentage, mode 1 shows it with slope
    // 0, and mode 2 hides it. Turning the switch off also hides it, while the slope keeps its
    // value (0.5); 25 percent gives 0.25.
    for (auto c : { Case { 0, 1, 50, true, 0.5f }, Case { 1, 1, 50, true, 0.0f }, Case { 2, 1, 50, false, 0.0f },
                    Case { 0, 0, 50, false, 0.5f }, Case { 0, 1, 25, true, 0.25f } })
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.mode << " switch " << c.enabled << " slope "
                                         << c.slopePercent);
        processor.setPlainValue (TestParameterList::shape, c.mode);
        processor.setPlainValue (TestParameterList::highEnable, c.enabled);
        processor.setPlainValue (TestParameterList::cutoff, c.slopePercent);
        container->refreshFromParameter();
        EXPECT_EQ (cursorView().showRegion, c.shown);
        EXPECT_EQ (cursorView().cursors[2]->isVisible(), c.shown);
        EXPECT_NEAR (cursorView().regionSlope, c.slope, 1.0e-3f);
    }
}

TEST_F (SampleViewFixture, CursorDragsWriteTheirParametersOneUndoStepPerDrag)
{
    // Drags the first cursor from just right of its left edge to half and then a quarter of the
    // width. Release at a quarter writes mix = 25, and the whole drag adds exactly one undo step.
    auto& cursor = *cursorView().cursors[0];
    const auto width = static_cast<float> (cursorView().getWidth());
    const auto steps = processor.getUndoStepCount();
    // Each event is relative to the cursor where it is then, as JUCE delivers them.
    const auto left = juce::ModifierKeys::leftButtonModifier;
    // Converts an x in the parent into the cursor's local coordinates as the cursor sits at that
    // moment, so each event follows the cursor's latest position.
    auto at = [&] (float parentX) { return juce::Point<float> (parentX - static_cast<float> (cursor.getX()), 5.0f); };
    const auto down = at (cursor.getX() + 1.0f);
    cursor.mouseDown (uitest::makeMouseEvent (cursor, down, down, left));
    cursor.mouseDrag (uitest::makeMouseEvent (cursor, at (width * 0.5f), down, left));
    cursor.mouseDrag (uitest::makeMouseEvent (cursor, at (width * 0.25f), down, left));
    cursor.mouseUp (uitest::makeMouseEvent (cursor, at (width * 0.25f), down, left));
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::mix), 25.0f, 1.0e-3f);
    EXPECT_EQ (processor.getUndoStepCount(), steps + 1);

    // An owner's programmatic move is a gesture of its own.
    container->secondCursorMoved (0.3f);
    container->thirdCursorMoved (0.05f);
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::phase), 30.0f, 1.0e-3f);
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::attack), 5.0f, 1.0e-2f);
    container->refreshFromParameter();
    EXPECT_NEAR (cursorView().cursors[1]->position, 0.3f, 1.0e-5f);
}

TEST_F (SampleViewFixture, ZoomStaysWithinItsLimitsAndKeepsThePointUnderThePointer)
{
    auto& v = view();
    const auto w = static_cast<float> (v.getWidth());
    const auto h = static_cast<float> (v.getHeight());

    // Down zooms in; at the left edge the content's left edge stays put.
    uitest::leftDrag (v, { 0.0f, 0.0f }, { { 0.0f, h * 0.2f } });
    EXPECT_NEAR (v.zoomFactor, 1.6f, 1.0e-5f);
    EXPECT_FLOAT_EQ (v.zoomOffset, 0.0f);
    EXPECT_EQ (v.sampleWindow->getX(), 0);
    EXPECT_EQ (v.sampleWindow->getWidth(), static_cast<int> (w * 1.6f));
    EXPECT_NEAR (v.sampleWindow->waveforms[0]->visibleEnd, 1.0f / 1.6f, 1.0e-5f);

    // About the middle: the content point under the pointer stays under it.
    const auto before = (0.5f - v.zoomOffset) / v.zoomFactor;
    uitest::leftDrag (v, { w * 0.5f, 0.0f }, { { w * 0.5f, h * 0.1f } });
    EXPECT_NEAR ((0.5f - v.zoomOffset) / v.zoomFactor, before, 1.0e-5f);

    // Never beyond 10, never below 1, and panning never uncovers the view.
    uitest::leftDrag (v, { w * 0.5f, 0.0f }, { { w * 0.5f, h * 5.0f }, { w * 0.5f, h * 9.0f } });
    EXPECT_FLOAT_EQ (v.zoomFactor, 10.0f);
    uitest::leftDrag (v, { w * 0.5f, 0.0f }, { { w * 30.0f, 0.0f } });
    EXPECT_FLOAT_EQ (v.zoomOffset, 0.0f);
    uitest::leftDrag (v, { w * 0.5f, 0.0f }, { { -w * 30.0f, 0.0f } });
    EXPECT_FLOAT_EQ (v.zoomOffset, -9.0f);
    EXPECT_NEAR (v.sampleWindow->waveforms[0]->visibleStart, 0.9f, 1.0e-5f);
    // Dragging up by 20 heights brings the factor back to its floor of 1, and the offset returns
    // to 0, the only value that leaves no gap at that factor.
    uitest::leftDrag (v, { w * 0.5f, h }, { { w * 0.5f, -h * 20.0f } });
    EXPECT_FLOAT_EQ (v.zoomFactor, 1.0f);
    EXPECT_FLOAT_EQ (v.zoomOffset, 0.0f);

    // The anchor line shows only while dragging; the right button does nothing.
    v.mouseDown (
        uitest::makeMouseEvent (v, { 10.0f, 10.0f }, { 10.0f, 10.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (cursorView().showAnchor);
    v.mouseUp (uitest::makeMouseEvent (v, { 10.0f, 10.0f }, { 10.0f, 10.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_FALSE (cursorView().showAnchor);
    uitest::rightPress (v, { 10.0f, 10.0f });
    EXPECT_FALSE (cursorView().showAnchor);
}

TEST_F (SampleViewFixture, ThePointerReturnsToThePressHeightAtEveryScale)
{
    auto& desktop = juce::Desktop::getInstance();
    // The desktop scale is global, so it is saved here and restored after the loop for later
    // tests.
    const auto savedScale = desktop.getGlobalScaleFactor();
    auto& v = view();

    for (auto scale : { 1.0f, 1.5f, 2.0f })
    {
        SCOPED_TRACE (scale);
        desktop.setGlobalScaleFactor (scale);
        const juce::Point<float> press (100.0f, 40.0f);
        v.mouseDown (uitest::makeMouseEvent (v, press, press, juce::ModifierKeys::leftButtonModifier));
        const auto pressOnScreen = v.localPointToGlobal (press);
        const juce::Point<float> release (180.0f, 120.0f);
        const auto releaseOnScreen = v.localPointToGlobal (release);
        // The return position takes its x from the release and its y from the press, both
        // converted to global coordinates and rounded, at each scale.
        EXPECT_EQ (v.getPointerReturnPosition (releaseOnScreen),
                   juce::Point<int> (juce::roundToInt (releaseOnScreen.x), juce::roundToInt (pressOnScreen.y)));
        v.mouseUp (uitest::makeMouseEvent (v, release, press, juce::ModifierKeys::leftButtonModifier));
    }

    desktop.setGlobalScaleFactor (savedScale);
}

TEST_F (SampleViewFixture, DroppedAudioFilesReachTheLoaderWhichFillsTheView)
{
    TemporaryWav wav;
    const juce::StringArray files { wav.file.getFullPathName() };
    const juce::StringArray notAudio { wav.folder.getFullPathName(), "relative.wav" };
    auto& v = view();

    // Without a loader the view refuses even a real audio file.
    EXPECT_FALSE (v.isInterestedInFileDrag (files)) << "no loader";

    TestLoader loader (v);
    v.sampleLoader = &loader;
    // The loader is asked once for the accepted file and sees its two channels.
    EXPECT_TRUE (v.isInterestedInFileDrag (files));
    EXPECT_EQ (loader.askedChannels, 2);
    // A folder, a relative path and an empty list are refused without asking the loader, which is
    // why questions is 2 after the accepted call and the call where accept is false.
    EXPECT_FALSE (v.isInterestedInFileDrag ({ notAudio[0] }));
    EXPECT_FALSE (v.isInterestedInFileDrag ({ notAudio[1] }));
    EXPECT_FALSE (v.isInterestedInFileDrag ({}));
    loader.accept = false;
    EXPECT_FALSE (v.isInterestedInFileDrag (files));
    EXPECT_EQ (loader.questions, 2);

    // The view is tinted only between drag enter and exit or drop.
    auto tinted = [&v] { return uitest::render (v).getPixelAt (v.getWidth() - 3, 3).getAlpha() > 0; };
    EXPECT_FALSE (tinted());
    v.fileDragEnter (files, 10, 10);
    EXPECT_TRUE (tinted());
    v.fileDragExit (files);
    EXPECT_FALSE (tinted());
    v.fileDragEnter (files, 10, 10);
    // Dropping files that are not audio clears the tint and loads nothing.
    v.filesDropped (notAudio, 10, 10);
    EXPECT_FALSE (tinted());
    EXPECT_EQ (loader.loads, 0);

    v.filesDropped (files, 10, 10);
    ASSERT_EQ (loader.loads, 1);
    EXPECT_EQ (loader.loadedRate, 44100.0);
    container->refreshFromParameter();
    // loadSample requested a zoom reset, and the refresh consumes that request.
    EXPECT_FALSE (v.zoomResetRequested);
    EXPECT_EQ (v.sampleWindow->waveforms[0]->sampleCount, 2000u);
    EXPECT_NEAR (v.sampleWindow->waveforms[0]->maxima[0], 0.8f * std::sin (0.05f), 0.01f);
    uitest::writePngIfAsked (uitest::render (*container), "SampleViewLoaded");

    // The view holds a plain pointer to the loader, so it is cleared before the loader goes out of
    // scope.
    v.sampleLoader = nullptr;
}

TEST (SampleViewFormats, TheWildcardListsEveryExtensionOfEveryFormat)
{
    // A view built with a null argument, used only for its format list.
    SampleView view (nullptr);
    const auto wildcard = view.getAudioFileWildcard();

    // The wildcard is split on commas, and each pattern must appear as a whole token.
    for (auto pattern : { "*.wav", "*.bwf", "*.aiff", "*.flac", "*.ogg" })
        EXPECT_TRUE (juce::StringArray::fromTokens (wildcard, ",", "").contains (pattern))
            << pattern << " in " << wildcard;

    EXPECT_FALSE (wildcard.endsWith (","));
    EXPECT_FALSE (wildcard.containsChar (' '));
    view.formatManager.clearFormats();
    // With every format cleared, the wildcard is an empty string.
    EXPECT_EQ (view.getAudioFileWildcard(), "");
}

} // namespace
