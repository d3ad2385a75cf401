#pragma once

#include "HostileXml.h"

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

/** What damaged or odd user folders hold in place of preset files: documents nested or attributed
    far beyond any preset, and names that are no regular file of a sane size (a FIFO, a link to a
    device, a huge file, dangling and looping links).
*/
namespace HostileUserFiles
{
struct Entry
{
    juce::File file;
    /** A regular file of a sane size, whose document the presets then read as damaged. */
    bool isRegularFile = false;
};

inline bool writeText (const juce::File& file, const std::string& text)
{
    return file.replaceWithData (text.data(), text.size());
}

inline bool makeFifo (const juce::File& file) { return ::mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0; }

inline bool makeLink (const juce::File& file, const char* target)
{
    return ::symlink (target, file.getFullPathName().toRawUTF8()) == 0;
}

/** A sparse file: it takes no room on disk. */
inline bool makeHuge (const juce::File& file, juce::int64 bytes)
{
    return file.create().wasOk() && ::truncate (file.getFullPathName().toRawUTF8(), (off_t) bytes) == 0;
}

/** Names that are not UTF-8: a Latin-1 "é", and overlong forms, on which the text library's
    string constructor measures less than it copies. Made through the system's own calls, since
    the text library cannot hold them.
*/
inline bool writeNamesThatAreNotUtf8 (const juce::File& folder)
{
    for (const auto* name :
         { "Caf\xe9.orprs", "Over\xc0\x80long.orprs", "Over\xc1\xbflong.orprs", "Five\xf8\x80\x80\x80.orprs" })
    {
        const auto path = folder.getFullPathName().toStdString() + "/" + name;
        const auto fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

        if (fd < 0)
            return false;

        const std::string text = HostileXml::plist ("<key>Volume</key><real>-3</real>");
        const auto written = ::write (fd, text.data(), text.size());
        ::close (fd);

        if (written != (ssize_t) text.size())
            return false;
    }

    return true;
}

/** Writes every kind into `presetFolder` (and a deep document into `olderFolder`), both existing;
    an empty list when the system refused one of them.
*/
inline std::vector<Entry> write (const juce::File& presetFolder, const juce::File& olderFolder,
                                 const juce::String& extension = "orprs")
{
    const auto named = [&] (const juce::File& folder, const char* name)
    { return folder.getChildFile (name + ("." + extension)); };
    const std::vector<Entry> entries {
        { named (presetFolder, "Deep"), true },
        { named (olderFolder, "Deep Old"), true },
        { named (presetFolder, "Attributes"), true },
        { named (presetFolder, "Fifo"), false },
        { named (presetFolder, "Zero"), false },
        { named (presetFolder, "Huge"), false },
        { named (presetFolder, "Dangling"), false },
        { named (presetFolder, "Loop"), false },
        { named (presetFolder, "Deep Past Unreadable"), true },
    };
    const bool made[] = {
        writeText (entries[0].file, HostileXml::plist (HostileXml::nested (40000))),
        writeText (entries[1].file, HostileXml::plist (HostileXml::nested (40000))),
        writeText (entries[2].file, HostileXml::plist (HostileXml::manyAttributes (10000))),
        makeFifo (entries[3].file),
        makeLink (entries[4].file, "/dev/zero"),
        makeHuge (entries[5].file, 200 * 1024 * 1024),
        makeLink (entries[6].file, "nowhere.orprs"),
        makeLink (entries[7].file, entries[7].file.getFileName().toRawUTF8()),
        writeText (entries[8].file, HostileXml::plist (HostileXml::nestedPastUnreadableElement (100000))),
    };

    for (const auto ok : made)
        if (! ok)
            return {};

    return entries;
}
} // namespace HostileUserFiles
