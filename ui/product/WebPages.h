#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** The one way the editor opens a web page: only http and https addresses, handed to the system's
    default browser. Nothing is fetched by the plug-in itself. Message thread only.
*/
namespace WebPages
{
using Opener = std::function<void (const juce::URL&)>;

/** True for a well-formed http or https address. */
bool isOpenable (const juce::URL& url);

/** Opens the address when `isOpenable`; false (and nothing opened) otherwise. */
bool open (const juce::URL& url);

/** Replaces what `open` does with an accepted address (tests record the addresses); an empty
    opener restores the default browser. Returns the opener that was in place.
*/
Opener setOpener (Opener opener);
} // namespace WebPages
