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

/** An element holding one that the XML reader cannot read ("<!x "), then `depth` elements `<a>`
    never closed. The reader fails that one element and ends its parent there, and the parent's
    parent reads the nesting after it as its own content.
*/
inline std::string nestedPastUnreadableElement (int depth)
{
    std::string text = "<s><!x ";
    text.reserve (text.size() + (size_t) depth * 3);

    for (int i = 0; i < depth; ++i)
        text += "<a>";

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

/** Elements `<tag .../>` holding `count` attributes of distinct short names in all, at most
    `perElement` on one element, so that only the number of distinct names is out of the ordinary.
*/
inline std::string manyNames (int count, const std::string& tag = "e", int perElement = 200)
{
    std::string text;
    text.reserve ((size_t) count * 9);

    for (int i = 0; i < count; ++i)
    {
        if (i % perElement == 0)
            text += (i == 0 ? "<" : "/><") + tag;

        // Base 36 keeps the names short: 350 000 of them fit in a preset file's size limit.
        std::string name;

        for (auto n = i; n > 0 || name.empty(); n /= 36)
            name.insert (name.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[n % 36]);

        text += " n" + name + "=\"\"";
    }

    return count > 0 ? text + "/>" : text;
}

/** A property list as presets are written, with `body` inside its dictionary. */
inline std::string plist (const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body + "</dict></plist>";
}
} // namespace HostileXml
