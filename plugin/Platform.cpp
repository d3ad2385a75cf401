/*
 * Finds the user's home, documents and desktop folders. HOME is accepted only as a valid UTF-8
 * absolute path to an existing folder. The user-dirs file is scanned line by line, expanding a
 * leading "$HOME" and keeping the last usable entry. Every failure returns an empty `File`, and
 * the folder lookups then fall back to a name under home.
 */
#include "plugin/Platform.h"

#include "plugin/UserFileReader.h"
#include "plugin/Utf8.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace Platform
{
namespace
{
bool isBlank (char c) { return c == ' ' || c == '\t'; }

/** The value of one line when it assigns `key`; the line as the format's lookup reads it. */
std::optional<std::string> readValue (std::string_view line, std::string_view key)
{
    size_t p = 0;

    while (p < line.size() && isBlank (line[p]))
        ++p;

    // Comment lines and lines for other keys fail here. A longer key such as "KEYX" passes here
    // but then fails the '=' check.
    if (line.compare (p, key.size(), key) != 0)
        return std::nullopt;

    p += key.size();

    while (p < line.size() && isBlank (line[p]))
        ++p;

    if (p >= line.size() || line[p] != '=')
        return std::nullopt;

    ++p;

    while (p < line.size() && isBlank (line[p]))
        ++p;

    if (p >= line.size() || line[p] != '"')
        return std::nullopt;

    std::string value;

    // An unclosed quote takes the value to the end of the line. A backslash takes the next
    // character literally, so `My\"Docs` reads as `My"Docs`; a final lone backslash is kept.
    for (++p; p < line.size() && line[p] != '"'; ++p)
    {
        if (line[p] == '\\' && p + 1 < line.size())
            ++p;

        value += line[p];
    }

    return value;
}

juce::File getFolderFromUserDirs (const char* key, const char* fallbackName)
{
    const auto home = getHomeFolder();

    // Without a home folder no fallback is built, so no folder ends up at the root.
    if (home == juce::File())
        return {};

    // The listed folder must exist. Otherwise the fallback name under home is returned whether or
    // not it exists.
    if (const auto data = UserFileReader::readBytes (home.getChildFile (".config/user-dirs.dirs")))
        if (const auto folder = readUserDirsEntry (data->getData(), data->getSize(), key, home);
            folder != juce::File() && folder.isDirectory())
            return folder;

    return home.getChildFile (fallbackName);
}
} // namespace

juce::File getHomeFolder()
{
    const auto* home = std::getenv ("HOME");

    // The text library cannot hold bytes that are not UTF-8 safely.
    if (home == nullptr || home[0] != '/' || ! isValidUtf8 (home, std::strlen (home)))
        return {};

    const juce::File folder { juce::String (juce::CharPointer_UTF8 (home)) };
    return folder.isDirectory() ? folder : juce::File();
}

juce::File getDocumentsFolder() { return getFolderFromUserDirs ("XDG_DOCUMENTS_DIR", "Documents"); }

juce::File getDesktopFolder() { return getFolderFromUserDirs ("XDG_DESKTOP_DIR", "Desktop"); }

juce::File readUserDirsEntry (const void* data, size_t size, const char* key, const juce::File& home)
{
    const std::string_view text (static_cast<const char*> (data), size);
    std::optional<std::string> found;

    for (size_t start = 0; start < text.size();)
    {
        // A last line without a newline ends at the text's end; `end + 1` then passes the size and
        // stops the loop.
        const auto end = std::min (text.find ('\n', start), text.size());

        if (auto value = readValue (text.substr (start, end - start), key))
        {
            constexpr std::string_view homePrefix = "$HOME";
            const std::string_view v (*value);

            // "$HOME" alone or followed by a separator; anything else that is not absolute (a
            // relative path, another variable) is not a folder the format allows.
            if (v.compare (0, homePrefix.size(), homePrefix) == 0 &&
                (v.size() == homePrefix.size() || v[homePrefix.size()] == '/'))
                found = home.getFullPathName().toStdString() + std::string (v.substr (homePrefix.size()));
            else if (! v.empty() && v[0] == '/')
                found = std::move (value);
        }

        // A later matching line replaces an earlier find, but an unusable later value leaves an
        // earlier good one in place.
        start = end + 1;
    }

    // A NUL, whether a raw byte or an escaped one, would cut the path short when read as C text,
    // so it is rejected.
    if (! found.has_value() || found->find ('\0') != std::string::npos || ! isValidUtf8 (found->data(), found->size()))
        return {};

    return juce::File (juce::String::fromUTF8 (found->data(), (int) found->size()));
}
} // namespace Platform
