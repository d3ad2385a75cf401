/*
 * Opens web addresses that pass a scheme and form check, sending them to a replaceable opener or,
 * when none is set, to the default browser.
 */
#include "ui/product/WebPages.h"

namespace
{
WebPages::Opener& currentOpener()
{
    // Starts empty, so open uses the browser until setOpener installs a function.
    static WebPages::Opener opener;
    return opener;
}
} // namespace

namespace WebPages
{
bool isOpenable (const juce::URL& url)
{
    const auto scheme = url.getScheme().toLowerCase();
    return (scheme == "http" || scheme == "https") && url.isWellFormed() && url.getDomain().isNotEmpty();
}

bool open (const juce::URL& url)
{
    if (! isOpenable (url))
        return false;

    if (const auto& opener = currentOpener())
        opener (url);
    else
        url.launchInDefaultBrowser();

    return true;
}

Opener setOpener (Opener opener)
{
    auto previous = std::move (currentOpener());
    currentOpener() = std::move (opener);
    return previous;
}
} // namespace WebPages
