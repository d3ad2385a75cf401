#pragma once

#include "engine/Parameter.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/** The texts a parameter shows, for tests that type each one back through a path that reads text
    (the host's own field, the control editor) and look at the value that path sets.
*/
namespace ShownTexts
{
/** Points over the normalised range of a continuous parameter. */
constexpr int points = 21;

/** The values an integer or a switch has (each index, both states); 0 for a continuous one. */
inline int valueCount (const Parameter& parameter)
{
    if (parameter.displayKind == DisplayKind::integer)
        return static_cast<int> (parameter.maxValue - parameter.minValue) + 1;

    return parameter.displayKind == DisplayKind::onOff ? 2 : 0;
}

struct Shown
{
    /** A value that shows `text`, normalised. */
    float normalised = 0.0f;
    juce::String text;
    /** An end of the range that shows another text: where the parameter stands when the text is
        read, so that text read as no value is seen to leave it there.
    */
    float elsewhere = 0.0f;
};

/** The text at a normalised value, as the path under test shows it. */
using TextAt = std::function<juce::String (float normalised)>;

/** Each text the parameter shows at each of its values, or for a continuous one at 21 even points
    of its normalised range, once.
*/
inline std::vector<Shown> of (const Parameter& parameter, const TextAt& textAt)
{
    const auto values = valueCount (parameter);
    const auto count = values >= 2 ? values : points;
    std::vector<Shown> shown;
    juce::StringArray seen;

    for (int i = 0; i < count; ++i)
    {
        const auto normalised = static_cast<float> (i) / static_cast<float> (count - 1);
        const auto text = textAt (normalised);

        if (seen.contains (text))
            continue;

        seen.add (text);
        shown.push_back ({ normalised, text, textAt (0.0f) != text ? 0.0f : 1.0f });
    }

    return shown;
}

/** The texts of `parameter` that do not read back. `readText` puts the parameter at `elsewhere`,
    sets it from the text through the path under test and returns the normalised value it then
    holds; the text reads back when that value shows it. Each failure as
    <name> "<text>" -> "<text shown after>"; `total` counts the texts tried.
*/
inline juce::StringArray failingRoundTrips (const Parameter& parameter, const TextAt& textAt,
                                            const std::function<float (const Shown&)>& readText, int& total)
{
    juce::StringArray failures;

    for (const auto& shown : of (parameter, textAt))
    {
        ++total;
        const auto after = textAt (readText (shown));

        if (after != shown.text)
            failures.add (juce::String (parameter.name) + " \"" + shown.text + "\" -> \"" + after + "\"");
    }

    return failures;
}
} // namespace ShownTexts
