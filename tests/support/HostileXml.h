#pragma once

#include <string>

/** Documents that attack the XML reader rather than hold anything: built in memory, so a test
    carries no large fixture.
*/
namespace HostileXml
{
/** `depth` elements `<tag>` each inside the one before, around `inner`. */
inline std::string nested (int depth, const std::string& tag = "dict", const std::string& inner = {})
{
    std::string text;
    text.reserve ((size_t) depth * (tag.size() * 2 + 5) + inner.size());

    for (int i = 0; i < depth; ++i)
        text += "<" + tag + ">";

    text += inner;

    for (int i = 0; i < depth; ++i)
        text += "</" + tag + ">";

    return text;
}

/** `count` attributes of distinct names, each after a space: ` a0="0" a1="1"`... */
inline std::string attributes (int count)
{
    std::string text;

    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string (i) + "=\"" + std::to_string (i) + "\"";

    return text;
}

/** One element `<tag .../>` with `count` attributes of distinct names. */
inline std::string manyAttributes (int count, const std::string& tag = "dict")
{
    return "<" + tag + attributes (count) + "/>";
}

/** A property list as presets are written, with `body` inside its dictionary. */
inline std::string plist (const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body + "</dict></plist>";
}
} // namespace HostileXml
