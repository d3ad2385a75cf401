// The main of both editor test executables: JUCE's GUI runtime lives for the whole run, so tests
// can build and paint components (headless) or open windows (under a virtual X server).
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI gui;
    return RUN_ALL_TESTS();
}
