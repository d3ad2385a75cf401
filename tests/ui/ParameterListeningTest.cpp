/*
 * Tests ParameterListenerHandle, which keeps a value-tree-state listener registered for as long as
 * it stays active. One host change to the cutoff must reach the listener exactly once while a live
 * handle exists, and not at all after a reset or destruction. A move carries the registration
 * over, and assigning over an equal registration keeps it. It also checks that findHostParameter
 * gives null for a null parameter and finds the host parameter with our id otherwise.
 */
#include "ui/framework/ParameterListening.h"
#include "support/TestProcessor.h"

#include "engine/Parameter.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
using uitest::TestParameterList;

struct CountingListener : juce::AudioProcessorValueTreeState::Listener
{
    void parameterChanged (const juce::String&, float newValue) override
    {
        ++calls;
        last = newValue;
    }

    int calls = 0;
    float last = 0.0f;
};

struct ParameterListeningTest : testing::Test
{
    /** Changes the cutoff as a host would and says how many calls the listener got from it. */
    int callsFromOneChange()
    {
        // Toggles between 1000 and 2000, starting from 500, so every call is a real change of
        // value.
        const auto before = listener.calls;
        value = value == 1000.0f ? 2000.0f : 1000.0f;
        processor.setPlainValue (TestParameterList::cutoff, value);
        return listener.calls - before;
    }

    uitest::TestProcessor processor;
    CountingListener listener;
    float value = 500.0f;
    // Built from the cutoff's name, and the last test expects the found parameter's paramID to
    // match it.
    const juce::String id { processor.get (TestParameterList::cutoff)->name };
};
} // namespace

TEST_F (ParameterListeningTest, AHandleKeepsItsListenerRegisteredUntilItGoes)
{
    // Each case leaves a handle behind (or none) and says whether a change still reaches the listener.
    struct Case
    {
        const char* name;
        // Each factory builds a handle from the state, id and listener, and returns it by value.
        ParameterListenerHandle (*make) (juce::AudioProcessorValueTreeState&, const juce::String&, CountingListener&);
        bool registered;
    };

    const Case cases[] = {
        { "a live handle", [] (auto& s, auto& i, auto& l) { return ParameterListenerHandle (s, i, l); }, true },
        { "a reset handle",
          [] (auto& s, auto& i, auto& l)
          {
              ParameterListenerHandle handle (s, i, l);
              handle.reset();
              return handle;
          },
          false },
        { "a destroyed handle",
          [] (auto& s, auto& i, auto& l)
          {
              {
                  ParameterListenerHandle gone (s, i, l);
              }
              // The scoped handle has already been destroyed, so only an empty default handle
              // comes back.
              return ParameterListenerHandle();
          },
          false },
        { "a moved handle",
          [] (auto& s, auto& i, auto& l)
          {
              ParameterListenerHandle first (s, i, l);
              ParameterListenerHandle second (std::move (first));
              return second;
          },
          true },
        // Registering again (an attach after an attach) must not let the old handle remove the new one.
        { "the same registration assigned over itself",
          [] (auto& s, auto& i, auto& l)
          {
              ParameterListenerHandle handle (s, i, l);
              handle = ParameterListenerHandle (s, i, l);
              return handle;
          },
          true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The handle lives until the end of this iteration. Its destructor runs before the next
        // case, so each case expects exactly one call, or none.
        auto handle = c.make (processor.state, id, listener);
        EXPECT_EQ (handle.isActive(), c.registered);
        EXPECT_EQ (callsFromOneChange(), c.registered ? 1 : 0);
    }

    // After the loop every handle has been destroyed, so a change must reach nobody.
    EXPECT_EQ (callsFromOneChange(), 0) << "every handle is gone";
}

TEST_F (ParameterListeningTest, FindHostParameterFindsOursAndNothingForANullParameter)
{
    EXPECT_EQ (EditorHelpers::findHostParameter (processor.state, nullptr), nullptr);
    // The found parameter's paramID must equal the name used to register the listener.
    EXPECT_EQ (EditorHelpers::findHostParameter (processor.state, processor.get (TestParameterList::cutoff))->paramID,
               id);
}
