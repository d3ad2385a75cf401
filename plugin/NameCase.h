#pragma once

#include <juce_core/juce_core.h>

#include <unordered_set>

/** Upper and lower case for names and categories, the same in every process. The text library's
    own case functions ask the C library, whose answer depends on the process's locale: a host
    that sets none (the Standalone) left every letter beyond ASCII as it was ("CAFé"), one that
    sets a UTF-8 locale mapped them ("CAFÉ"), and a Turkish one made "i" a dotted capital. These
    follow Unicode's simple case mappings, one character for one (see NameCaseTables.h).
*/
namespace NameCase
{
juce::juce_wchar toUpperCase (juce::juce_wchar character) noexcept;
juce::juce_wchar toLowerCase (juce::juce_wchar character) noexcept;
juce::String toUpperCase (const juce::String& text);
juce::String toLowerCase (const juce::String& text);

/** What a stored name is matched by when no listed name equals it. Earlier versions upper-cased
    names by the locale of the process, so a state or a favourite may carry "CAFé" (C locale) or
    "ELECTRİCİTY" (Turkish) for the preset now listed as "CAFÉ" or "ELECTRICITY": every locale
    upper-cased ASCII, each its own way beyond it. The key keeps ASCII as it is (a stored "cafe"
    was never written upper-cased), upper-cases every other letter and reads the dotted capital I
    as I; a listed name is its own key unless it holds that letter.
*/
juce::String storedNameKey (const juce::String& name);

/** The one rule by which stored names (of a state, of favourite lines) find listed names: a
    stored name that some listed name equals names only the names equal to it; any other names
    those whose `storedNameKey` equals its own.
*/
class StoredNames
{
public:
    /** `isListed` tells whether a name is listed exactly as it is. */
    template <typename IsListed>
    StoredNames (const juce::StringArray& stored, IsListed&& isListed)
    {
        for (const auto& name : stored)
        {
            if (isListed (name))
                exact.insert (name);
            else
                keys.insert (storedNameKey (name));
        }
    }

    bool names (const juce::String& listedName) const
    {
        return exact.count (listedName) != 0 || (! keys.empty() && keys.count (storedNameKey (listedName)) != 0);
    }

private:
    std::unordered_set<juce::String> exact;
    std::unordered_set<juce::String> keys;
};
} // namespace NameCase
