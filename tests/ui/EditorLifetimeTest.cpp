// The editor's lifetime across threads. tools/run-editor-sanitizers.sh runs these tests (and only
// these) under AddressSanitizer and under ThreadSanitizer, with JUCE instrumented as well.
#include "engine/OrlanParameterIds.h"
#include "plugin/OrlanProcessor.h"
#include "plugin/ProcessorTestSupport.h"
#include "support/BlockThread.h"
#include "support/TemporaryHome.h"
#include "ui/framework/InstrumentEditor.h"
#include "ui/framework/UIMetrics.h"
#include "ui/product/OrlanEditor.h"
#include "ui/support/EditorTestSupport.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <thread>

namespace ids = OrlanParameterIds;
using uitest::TestDesign;

namespace
{
/** The container types the product uses: each is the real container where it exists. */
const std::vector<int> productTypes { 0, 2, 3, 4, 11, 13, 14, 16, 24 };

InstrumentEditor* openEditor (InstrumentProcessor& processor, TestDesign::Options options = {})
{
    return new InstrumentEditor (processor, new TestDesign (std::move (options)),
                                 new uitest::TestBuilder (productTypes));
}

/** Changes every host parameter once, as automation would. */
void automateEveryParameter (juce::AudioProcessor& processor, float normalised)
{
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (normalised);
}

/** A container whose binding fails, as a container would on a parameter of the wrong kind. */
class FailingContainer : public uitest::ProbeContainer
{
public:
    FailingContainer()
        : ProbeContainer (nullptr, "failing", 0)
    {
    }
    void attach (juce::AudioProcessorValueTreeState&) override { throw std::runtime_error ("cannot bind"); }
};

/** Notes, wheels and automation, one block at a time, as a host's audio thread plays them. */
std::function<void (int)> playNotesWheelsAndAutomation (juce::AudioProcessor& processor)
{
    return [&processor, volume = processor.getParameters()[0],
            buffer = juce::AudioBuffer<float> (2, 256)] (int block) mutable
    {
        juce::MidiBuffer midi;
        const auto note = 48 + block % 24;
        midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
        midi.addEvent (juce::MidiMessage::pitchWheel (1, (block * 97) % 16384), 10);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, block % 128), 20);
        midi.addEvent (juce::MidiMessage::noteOff (1, note), 200);
        processor.processBlock (buffer, midi);

        // Host automation on the audio thread.
        volume->setValueNotifyingHost (static_cast<float> (block % 100) / 100.0f);
    };
}
} // namespace

TEST (EditorLifetime, AHundredEditorsOnOneProcessorLeaveNothingBehind)
{
    TemporaryHome home;
    RecordingInstrument processor;
    const auto containersBefore = uitest::ProbeContainer::alive.load();

    for (int i = 0; i < 100; ++i)
    {
        std::unique_ptr<InstrumentEditor> editor (openEditor (processor));
        editor->timerCallback();
        automateEveryParameter (processor, static_cast<float> (i % 10) / 10.0f);
        editor->timerCallback();
    }

    // A listener or keyboard left behind would now be called on a destroyed editor.
    automateEveryParameter (processor, 0.5f);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 0);
    processor.processBlock (buffer, midi);

    EXPECT_EQ (uitest::ProbeContainer::alive, containersBefore);
    EXPECT_EQ (TestDesign::alive, 0);
    EXPECT_EQ (uitest::TestBuilder::alive, 0);
    EXPECT_EQ (processor.getMidiDelegate(), nullptr);
    EXPECT_FALSE (processor.kernel->editorOpen);
}

TEST (EditorLifetime, AConstructionThatThrowsLeavesNothingRegisteredOrAllocated)
{
    TemporaryHome home;
    RecordingInstrument processor;
    const auto containersBefore = uitest::ProbeContainer::alive.load();

    struct Case
    {
        const char* name;
        int id;
        std::function<ControlDescriptor()> descriptor;
    };

    const std::vector<Case> cases {
        { "a linked parameter beyond the table", ids::filterCutoff,
          [] {
              return ControlDescriptor ("Cutoff", 11, { 9999 }, {}, { false, false }, {});
          } },
        { "a negative linked id", ids::volume,
          [] {
              return ControlDescriptor ("Volume", 2, { -1 }, {}, { false, false }, {});
          } },
        { "a container that fails to bind", ids::lfoAmount1,
          []
          {
              ControlDescriptor d;
              d.prebuiltContainer = new FailingContainer();
              return d;
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestDesign::Options options;
        options.descriptors[c.id] = c.descriptor();

        EXPECT_ANY_THROW (delete openEditor (processor, options));

        EXPECT_EQ (uitest::ProbeContainer::alive, containersBefore);
        EXPECT_EQ (TestDesign::alive, 0);
        EXPECT_EQ (uitest::TestBuilder::alive, 0);
        EXPECT_FALSE (processor.kernel->editorOpen);
        EXPECT_EQ (processor.getMidiDelegate(), nullptr);

        // Under AddressSanitizer a listener left registered would be called after its editor died.
        automateEveryParameter (processor, 0.25f);
        automateEveryParameter (processor, 0.75f);
    }

    // The processor still opens an editor afterwards.
    std::unique_ptr<InstrumentEditor> editor (openEditor (processor));
    EXPECT_TRUE (processor.kernel->editorOpen);
}

TEST (EditorThreads, EditorsOpenAndCloseWhileAnotherThreadPlays)
{
    TemporaryHome home;
    OrlanProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    {
        testsupport::BlockThread audio (playNotesWheelsAndAutomation (processor));

        for (int i = 0; i < 20; ++i)
        {
            // The product's own editor every other time: its constructor runs after the base has
            // registered the state's listeners, which the audio thread may call at once.
            std::unique_ptr<InstrumentEditor> editor (i % 2 == 0 ? openEditor (processor)
                                                                 : new OrlanEditor (processor));
            const auto firstBlock = audio.blocks();

            // Let the audio thread run into this editor's lifetime.
            while (audio.blocks() < firstBlock + 3)
            {
                editor->timerCallback();
                std::this_thread::yield();
            }

            auto& key = *editor->performanceView->keyboard->keys[static_cast<size_t> (60 + i)];
            key.mouseDown (uitest::makePress (key, { 1.0f, 1.0f }, false));
            editor->performanceView->modWheel->slider.setValue (i / 20.0, juce::sendNotificationSync);
            editor->timerCallback();
            key.mouseUp (uitest::makePress (key, { 1.0f, 1.0f }, false));
        }
    }

    EXPECT_EQ (processor.getMidiDelegate(), nullptr);
}
