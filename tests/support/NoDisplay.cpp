// Linked into the test programs that run headless: they never reach an X display, whatever the
// environment names. JUCE opens the display that DISPLAY names (":0" when it names none) as soon
// as a component asks for the desktop, takes the screens' sizes and scale from it and starts
// `gsettings`, which writes into HOME when it gets to it. A name without a ':' is no display's:
// the X library refuses it at once, with no connection tried.
#include <cstdlib>

namespace
{
[[maybe_unused]] const bool noDisplay = ::setenv ("DISPLAY", "none", 1) == 0;
} // namespace
