#include "engine/OrlanParameterIds.h"
#include "engine/ParameterUI.h"
#include "support/AllocationCounter.h"
#include "ui/framework/ADSRContainer.h"
#include "ui/framework/FilterContainer.h"
#include "ui/framework/OnOffContainer.h"
#include "ui/framework/ParameterValueBinding.h"
#include "ui/framework/PeakMeterContainer.h"
#include "ui/framework/RadioContainer.h"
#include "ui/framework/XYControlContainer.h"
#include "ui/support/InstrumentFixture.h"

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

namespace
{
/** Bytes waiting in the descriptors of JUCE's event loop: every message posted to the message
    thread writes one into its queue's socket until the message thread reads it.
*/
int pendingMessageBytes()
{
    int total = 0;
    for (const int fd : juce::LinuxEventLoopInternal::getRegisteredFds())
    {
        int waiting = 0;
        if (::ioctl (fd, FIONREAD, &waiting) == 0)
            total += waiting;
    }
    return total;
}

/** Delivers whatever the message thread has been sent so far. */
void deliverPendingMessages()
{
    for (const int fd : juce::LinuxEventLoopInternal::getRegisteredFds())
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
}

/** Sets the parameters from a thread of its own, as host automation does from the audio thread;
    returns how often that thread allocated while the listeners ran.
*/
size_t automateFromAnotherThread (juce::AudioProcessorValueTreeState& state, const std::vector<std::string>& ids)
{
    std::vector<juce::RangedAudioParameter*> parameters;
    for (const auto& id : ids)
        parameters.push_back (state.getParameter (juce::String (id)));

    size_t allocations = 0;
    std::thread automation (
        [&]
        {
            const vantrel::test::AllocationCounter counter;
            for (int step = 0; step < 200; ++step)
                for (auto* p : parameters)
                    p->setValueNotifyingHost (static_cast<float> ((step * 37) % 101) / 100.0f);
            allocations = counter.count();
        });
    automation.join();
    return allocations;
}

class HostAutomationThreadTest : public uitest::InstrumentFixture
{
protected:
    /** Quiets the message queue: JUCE's timer thread posts to it while any timer runs (the
        processor's and the state's), so those are stopped, and what was posted is delivered.
        Returns whether the queue then stays empty for a while on its own.
    */
    bool quietMessageQueue()
    {
        processor.stopTimer();
        ((juce::Timer&) state).stopTimer(); // the state's timer is a private base
        deliverPendingMessages();
        juce::Thread::sleep (50);
        deliverPendingMessages();
        juce::Thread::sleep (50);
        return pendingMessageBytes() == 0;
    }
};
} // namespace

TEST_F (HostAutomationThreadTest, ProbeSeesTheMessageJucesOwnAttachmentPosts)
{
    ASSERT_TRUE (quietMessageQueue());

    int calls = 0;
    juce::ParameterAttachment attachment (host ("FilterKeyboard"), [&calls] (float) { ++calls; });
    automateFromAnotherThread (state, { "FilterKeyboard" });
    EXPECT_GT (pendingMessageBytes(), 0) << "the probe must see a posted message";

    deliverPendingMessages();
    EXPECT_GT (calls, 0);
}

TEST_F (HostAutomationThreadTest, ContainersFollowAutomationWithoutPostingAnything)
{
    OnOffContainer onOff (parameter ("FilterState"), "", {});
    RadioContainer radio (parameter ("FilterType"), "", { "lowpass", "hipass", "bandpass", "notch" });
    XYControlContainer<XYControlView> pad (parameter ("FilterKeyboard"), parameter ("PreFilterDrive"), "");
    FilterContainer filter (parameter ("FilterCutoff"), parameter ("FilterResonance"), "");
    PeakMeterContainer meter (dynamic_cast<ParameterUI*> (entry (OrlanParameterIds::peak)), "");
    ADSRContainer envelope (parameter ("AmpAttack"),
                            { parameter ("AmpDecay"), parameter ("AmpSustain"), parameter ("AmpRelease") }, "");
    std::vector<UIContainer*> containers { &onOff, &radio, &pad, &filter, &meter, &envelope };

    for (auto* c : containers)
    {
        c->setBounds (0, 0, 120, 80);
        c->attach (state);
        c->refreshFromParameter();
    }

    // A listener that posts does so on every run; a message from elsewhere in the process (a
    // timer thread woken late on a busy machine) lands only now and then. So a run that posts
    // nothing is tried up to three times before the test fails.
    int pending = 0;
    size_t allocations = 0;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        ASSERT_TRUE (quietMessageQueue());
        allocations =
            automateFromAnotherThread (state, { "FilterState", "FilterType", "FilterKeyboard", "PreFilterDrive",
                                                "FilterCutoff", "FilterResonance", "AmpSustain" });
        pending = pendingMessageBytes();
        if (pending == 0)
            break;
    }
    EXPECT_EQ (pending, 0) << "a listener posted a message from the automation thread";
    EXPECT_EQ (allocations, 0u) << "a listener allocated on the automation thread";

    // The editor's timer then shows the last automated values.
    for (auto* c : containers)
        c->refreshFromParameter();

    EXPECT_EQ (onOff.button.getToggleState(), plain ("FilterState") > 0.5f);
    EXPECT_TRUE (radio.buttons[static_cast<size_t> (plain ("FilterType"))]->getToggleState());
    EXPECT_NEAR (pad.view.x.load(), (plain ("FilterKeyboard") + 100.0f) / 200.0f, 1e-6f);
    EXPECT_FLOAT_EQ (envelope.shape.sustain, plain ("AmpSustain"));
    EXPECT_EQ (filter.view.readout.getText(),
               FilterResponse::readoutText (plain ("FilterCutoff"), plain ("FilterResonance"), 12.0f));
}

TEST_F (HostAutomationThreadTest, ValueBindingTakesAutomationWithoutPostingAnything)
{
    const std::vector<std::string> ids { "FilterState", "FilterType", "FilterKeyboard" };
    std::vector<std::unique_ptr<ParameterValueBinding>> bindings; // polled by the timer
    std::vector<std::unique_ptr<ParameterValueBinding>> pushing;  // told at once
    std::atomic<int> heardAtOnce { 0 };
    for (const auto& id : ids)
    {
        pushing.push_back (std::make_unique<ParameterValueBinding>());
        pushing.back()->onValue = [&heardAtOnce] (float) { ++heardAtOnce; };
        ASSERT_TRUE (pushing.back()->bind (state, juce::String (id)));
        bindings.push_back (std::make_unique<ParameterValueBinding>());
        ASSERT_TRUE (bindings.back()->bind (state, juce::String (id)));
        EXPECT_EQ (bindings.back()->takeChange(), std::optional<float> (plain (id))) << "bound: the value is pending";
    }

    int pending = 0;
    size_t allocations = 0;
    for (int attempt = 0; attempt < 3; ++attempt) // as above: a stray message is retried
    {
        ASSERT_TRUE (quietMessageQueue());
        allocations = automateFromAnotherThread (state, ids);
        pending = pendingMessageBytes();
        if (pending == 0)
            break;
    }
    EXPECT_EQ (pending, 0) << "the binding posted a message from the automation thread";
    EXPECT_EQ (allocations, 0u) << "the binding allocated on the automation thread";
    EXPECT_GE (heardAtOnce.load(), 3 + 200) << "onValue runs with each value, on the thread of the change";

    for (size_t i = 0; i < ids.size(); ++i)
    {
        EXPECT_EQ (bindings[i]->takeChange(), std::optional<float> (plain (ids[i]))) << ids[i];
        EXPECT_FALSE (bindings[i]->takeChange().has_value()) << "a change is taken once";
    }

    // A write is one gesture; the binding hears it back like any other change.
    uitest::HostGestureCounter counter (host ("FilterType"));
    const float other = plain ("FilterType") > 0.5f ? 0.0f : 3.0f;
    bindings[1]->set (other);
    EXPECT_EQ (plain ("FilterType"), other);
    EXPECT_EQ (counter.gestureStarts, 1);
    EXPECT_EQ (counter.gestureEnds, 1);
    EXPECT_EQ (bindings[1]->takeChange(), std::optional<float> (other));

    // Unbound (no such parameter) and destroyed bindings hear nothing and write nothing.
    ParameterValueBinding unbound;
    EXPECT_FALSE (unbound.bind (state, juce::String ("NoSuchParameter")));
    EXPECT_FALSE (unbound.takeChange().has_value());
    unbound.set (1.0f);

    bindings[0].reset();
    hostSet ("FilterState", 1.0f - plain ("FilterState")); // must not reach the destroyed binding
}
