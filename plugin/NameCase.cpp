/*
 * Converts case locale-independently. Each character goes through an ASCII shortcut or a binary
 * search of sorted run tables. Whole-string conversion and the stored-name key reuse the same
 * per-character maps.
 */
#include "plugin/NameCase.h"

#include "plugin/NameCaseTables.h"

#include <algorithm>
#include <iterator>

namespace
{
template <size_t size>
juce::juce_wchar mapped (const NameCase::CaseRun (&runs)[size], juce::juce_wchar character) noexcept
{
    const auto code = static_cast<char32_t> (character);
    // Finds the first run that starts after `code`; the run before it is the only one that can
    // contain `code`.
    const auto after =
        std::upper_bound (std::begin (runs), std::end (runs), code,
                          [] (char32_t value, const NameCase::CaseRun& run) { return value < run.first; });

    // `code` lies below every run's start.
    if (after == std::begin (runs))
        return character;

    const auto& run = *std::prev (after);

    // A run maps only codes up to `last` and a whole number of strides from `first`. For example,
    // a run from 0x100 with stride 2 maps 0x102 but leaves 0x101 unchanged.
    if (code > run.last || (code - run.first) % static_cast<char32_t> (run.stride) != 0)
        return character;

    return static_cast<juce::juce_wchar> (static_cast<int32_t> (code) + run.delta);
}

juce::String mappedText (const juce::String& text, juce::juce_wchar (*map) (juce::juce_wchar) noexcept)
{
    juce::String result;
    // This is only a size hint, since a simple mapping can change a character's UTF-8 length.
    result.preallocateBytes (text.getNumBytesAsUTF8());

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        result += map (p.getAndAdvance());

    return result;
}
} // namespace

namespace NameCase
{
juce::juce_wchar toUpperCase (juce::juce_wchar character) noexcept
{
    if (character < 0x80)
        return character >= 'a' && character <= 'z' ? static_cast<juce::juce_wchar> (character - ('a' - 'A'))
                                                    : character;

    return mapped (upperCaseRuns, character);
}

juce::juce_wchar toLowerCase (juce::juce_wchar character) noexcept
{
    if (character < 0x80)
        return character >= 'A' && character <= 'Z' ? static_cast<juce::juce_wchar> (character + ('a' - 'A'))
                                                    : character;

    return mapped (lowerCaseRuns, character);
}

juce::String toUpperCase (const juce::String& text) { return mappedText (text, toUpperCase); }

juce::String toLowerCase (const juce::String& text) { return mappedText (text, toLowerCase); }

juce::String storedNameKey (const juce::String& name)
{
    // ASCII is its own key, and most names are ASCII: no copy is made of them.
    const auto* bytes = name.toRawUTF8();

    // Checks every byte, not every character, so a single multi-byte character sends the name down
    // the slow path.
    if (std::all_of (bytes, bytes + name.getNumBytesAsUTF8(),
                     [] (char c) { return static_cast<unsigned char> (c) < 0x80; }))
        return name;

    constexpr juce::juce_wchar dottedCapitalI = 0x130;
    return mappedText (name,
                       [] (juce::juce_wchar c) noexcept {
                           // ASCII is kept as it is, U+0130 becomes plain 'I', and every other
                           // character is upper-cased. For example, "ELECTRİCİTY" gives
                           // "ELECTRICITY" and "Café" gives "CafÉ".
                           return c < 0x80 ? c : c == dottedCapitalI ? juce::juce_wchar ('I') : toUpperCase (c);
                       });
}
} // namespace NameCase
