// The built VST3 bundle's editor as a host shows it: in a desktop window of the host's own, opened,
// resized to the smallest and the largest size the plug-in allows and closed again, time after
// time, while the host's audio thread keeps playing. Needs a display (CTest label xvfb); with
// VANTREL_WRITE_PNGS set it takes screenshots of the first window into ui-png/.

#include "Vst3Bundle.h"
#include "support/BlockThread.h"
#include "support/MessageLoop.h"
#include "support/TemporaryHome.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockLength = 256;

using testsupport::runMessageLoopUntil;
using testsupport::runPendingMessages;

const juce::Rectangle<int> smallestSize (600, 270);
const juce::Rectangle<int> largestSize (1440, 648);

/** Writes the whole screen to ui-png/<name>.png when VANTREL_WRITE_PNGS is set. The plug-in draws
    into a window of its own inside the host's, which only the X server's picture shows.
*/
void screenshot (const juce::String& name)
{
    if (std::getenv ("VANTREL_WRITE_PNGS") == nullptr)
        return;

    const juce::File folder (VANTREL_UI_PNG_DIR);
    folder.createDirectory();
    juce::ChildProcess import;

    if (import.start (
            juce::StringArray { "import", "-window", "root", folder.getChildFile (name + ".png").getFullPathName() }))
        import.waitForProcessToFinish (20000);
}

/** The host's audio thread's blocks: a note on and off every few blocks, in real time. `finite`
    falls when a block holds anything but finite samples.
*/
std::function<void (int)> playNotesInRealTime (juce::AudioPluginInstance& instance, std::atomic<bool>& finite)
{
    return [&instance, &finite,
            buffer = juce::AudioBuffer<float> (instance.getTotalNumOutputChannels(), blockLength)] (int block) mutable
    {
        juce::MidiBuffer midi;

        const auto note = 48 + (block / 20) % 24;

        if (block % 20 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (100)), 0);
        else if (block % 20 == 15)
            midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);

        buffer.clear();
        instance.processBlock (buffer, midi);

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            if (! std::isfinite (buffer.getMagnitude (c, 0, blockLength)))
                finite = false;

        juce::Thread::sleep (static_cast<int> (1000.0 * blockLength / sampleRate));
    };
}

/** The host's window around the plug-in's editor, as a host's plug-in window holds it. */
class HostWindow : public juce::DocumentWindow
{
public:
    explicit HostWindow (juce::AudioProcessorEditor& editor)
        : DocumentWindow ("QUORIN Vantrel", juce::Colours::black, 0)
    {
        setContentNonOwned (&editor, true);
        setTopLeftPosition (40, 40);
        setVisible (true);
    }

    ~HostWindow() override { clearContentComponent(); }
};

class Vst3EditorWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (vst3Bundle().isDirectory()) << vst3Bundle().getFullPathName();
        const auto found = describeVst3Bundle (format);
        ASSERT_TRUE (found.has_value());

        juce::String error;
        instance = format.createInstanceFromDescription (*found, sampleRate, blockLength, error);
        ASSERT_NE (instance, nullptr) << error;
        instance->prepareToPlay (sampleRate, blockLength);
    }

    void TearDown() override
    {
        if (instance != nullptr)
            instance->releaseResources();
    }

    /** Asks for a size as a host's window would when the musician drags its corner, and returns
        the size the plug-in agreed to: the plug-in answers through messages, so this waits until
        the editor has the size expected, or returns what it has after a generous time-out.
    */
    static juce::Rectangle<int> askForSize (juce::AudioProcessorEditor& editor, int width, int height,
                                            juce::Rectangle<int> expected)
    {
        editor.setSize (width, height);
        runMessageLoopUntil ([&] { return editor.getLocalBounds() == expected; }, 10000);
        return editor.getLocalBounds();
    }

    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::VST3PluginFormat format;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};
} // namespace

TEST_F (Vst3EditorWindowFixture, OpensResizesAndClosesTwentyTimesWhileThePlugInPlays)
{
    ASSERT_TRUE (instance->hasEditor());
    std::atomic<bool> finite { true };
    testsupport::BlockThread player (playNotesInRealTime (*instance, finite));

    for (int cycle = 0; cycle < 20; ++cycle)
    {
        SCOPED_TRACE ("cycle " + std::to_string (cycle));
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (instance->getActiveEditor(), editor.get());

        {
            HostWindow window (*editor);
            ASSERT_TRUE (runMessageLoopUntil ([&] { return editor->isShowing() && editor->getWidth() > 10; }, 10000));

            // The plug-in keeps the last size: every window after the first opens at the largest.
            if (cycle > 0)
                runMessageLoopUntil ([&] { return editor->getLocalBounds() == largestSize; }, 10000);

            const auto opened = editor->getLocalBounds();

            if (cycle == 0)
                screenshot ("vst3-editor-opened");

            // Far below and far above the limits, at the design's aspect ratio: the editor answers
            // with its smallest and its largest size.
            const auto smallest = askForSize (*editor, 200, 90, smallestSize);

            if (cycle == 0)
                screenshot ("vst3-editor-smallest");

            const auto largest = askForSize (*editor, 4000, 1800, largestSize);

            if (cycle == 0)
                screenshot ("vst3-editor-largest");

            if (cycle > 0)
                EXPECT_EQ (opened, largestSize);
            else
                EXPECT_GT (opened.getWidth(), 10);

            EXPECT_EQ (smallest, smallestSize);
            EXPECT_EQ (largest, largestSize);
            EXPECT_EQ (window.getContentComponent(), editor.get());

            // JUCE 7.0.5's embedding component answers a resize of the plug-in's window with an
            // asynchronous call on itself; a host closes the window once those have run.
            window.setVisible (false);
            runPendingMessages();
        }

        editor.reset();
        runPendingMessages();
        EXPECT_EQ (instance->getActiveEditor(), nullptr);
    }

    const auto blocksBefore = player.blocks();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return player.blocks() > blocksBefore; }, 10000))
        << "the audio thread kept playing";
    EXPECT_TRUE (finite);
}
