#include "support/InstanceLifetimes.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

// Hosts on Linux make and destroy an instance on a thread of their own while JUCE's message thread
// runs its timers, and may let the last reference go without holding the message thread. With a
// few thousand user presets the instance's first timer callback sorts the list for a while; an
// instance destroyed meanwhile was freed under the callback (a crash in most runs of this test, a
// use after free under AddressSanitizer). Also run under AddressSanitizer by
// tools/run-editor-sanitizers.sh, and in the fuzzing build by tools/test.sh.
TEST (InstanceLifetimeTest, InstancesMadeAndDestroyedQuicklyOnAHostThreadWhileTheirTimersRun)
{
    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser; // this thread is the message thread
    EXPECT_EQ (makeAndDestroyInstancesWhileTheirTimersRun (home.getPresetFolder(), 3000, 24), 24);
}
