// Not a fuzz harness: the instance lifetime check of tests/plugin/InstanceLifetimeTest.cpp, built
// in the fuzzing build because every target there runs under AddressSanitizer. A sanitizer report
// ends the process with a failure; tools/test.sh runs it.

#include "support/InstanceLifetimes.h"
#include "support/TemporaryHome.h"

#include <cstdio>

int main()
{
    int made = 0;
    {
        const TemporaryHome home;
        const juce::ScopedJuceInitialiser_GUI juceInitialiser;
        made = makeAndDestroyInstancesWhileTheirTimersRun (home.getPresetFolder(), 3000, 24);
    }

    std::printf ("instance lifetimes: %d of 24 instances made and destroyed\n", made);
    return made == 24 ? 0 : 1;
}
