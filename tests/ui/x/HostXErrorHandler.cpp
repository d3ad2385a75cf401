// A plug-in's windows live in a host, which installs an X error handler; JUCE installs its own only
// in a stand-alone application. Without one Xlib's default handler ends the process on the first
// error, and a bare virtual X server without a window manager has none of the window-manager atoms
// JUCE sets (its property writes then name atom 0). This executable stands in for the host: errors
// are counted, and the tests fail on none of them by themselves.
#include <X11/Xlib.h>

#include <atomic>

namespace
{
std::atomic<int> xErrorCount { 0 };

int countXError (Display*, XErrorEvent*)
{
    ++xErrorCount;
    return 0;
}

const bool installed = []
{
    XSetErrorHandler (countXError);
    return true;
}();
} // namespace
