#include "plugin/SettingsFile.h"
#include "plugin/FileReplacement.h"

#include "support/HangLimit.h"
#include "support/HostileUserFiles.h"
#include "support/HostileXml.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

TEST (SettingsFileTest, KeepsItsValuesAcrossInstances)
{
    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    {
        const auto settings = createSettingsFile();
        EXPECT_TRUE (settings->getFile().isAChildOf (home.getFolder()));
        EXPECT_TRUE (settings->getFile().existsAsFile());
        EXPECT_EQ (settings->getValue (buildProductTitleKey()), "QUORIN Vantrel");

        settings->setValue (buildFavouritesKey(), "ALL/DEFAULT\n");
        EXPECT_TRUE (settings->saveIfNeeded());
    }

    // A second instance (or a later run) reads the same file under the same keys.
    const auto settings = createSettingsFile();
    EXPECT_EQ (settings->getValue (buildFavouritesKey()), "ALL/DEFAULT\n");
    EXPECT_EQ (settings->getFile().getFileName(), "QUORIN Vantrel.settings");
    EXPECT_EQ (settings->getFile().getParentDirectory().getFileName(), "QUORIN Vantrel");
}

// Where JUCE's property file with the plug-in's names lies, as earlier versions kept it there.
TEST (SettingsFileTest, LivesWhereEarlierVersionsKeptIt)
{
    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::PropertiesFile::Options options;
    options.applicationName = "QUORIN Vantrel";
    options.filenameSuffix = buildSettingsFileSuffix();
    options.folderName = buildSettingsFolderName() + "/QUORIN Vantrel";
    options.commonToAllUsers = false;

    EXPECT_EQ (createSettingsFile()->getFile().getFullPathName(), options.getDefaultFile().getFullPathName());
    EXPECT_EQ (createSettingsFile()->getFile(),
               home.getFolder().getChildFile ("QUORIN/QUORIN Vantrel/QUORIN Vantrel.settings"));
}

namespace
{
juce::MemoryBlock bytesOf (const std::string& text) { return juce::MemoryBlock (text.data(), text.size()); }

/** The compressed layout with a favourites text and a title, `dropped` bytes short of its end. */
std::string compressedWithout (size_t dropped)
{
    juce::MemoryOutputStream out;
    out.write ("CPRP", 4);

    {
        juce::GZIPCompressorOutputStream zipped (out, 9);
        zipped.writeInt (2);
        zipped.writeString (buildFavouritesKey());
        zipped.writeString ("ALL/DEFAULT\nWARM PADS/SOFT BELL\n");
        zipped.writeString (buildProductTitleKey());
        zipped.writeString ("QUORIN Vantrel");
    }

    return std::string (static_cast<const char*> (out.getData()), out.getDataSize() - dropped);
}

/** `text` with the byte at `position` inverted. */
std::string flipped (std::string text, size_t position)
{
    text[position] = (char) ~text[position];
    return text;
}

/** A settings file in the XML layout whose first 8192 bytes end inside a two-byte character of
    the root's tag, which JUCE's first read looks at.
*/
std::string xmlCutInsideACharacter()
{
    std::string text = "<?xml version=\"1.0\"?><PROPERTIES note=\"";
    text.append (8191 - text.size(), 'a');
    text += "\xc3\xa9\"><VALUE name=\"Note\" val=\"x\"/></PROPERTIES>";
    return text;
}
} // namespace

// Settings files that JUCE 7's XML reader would hang on or read beyond (found by the favourites
// fuzz harness): a new instance moves them aside and starts fresh, a reload leaves the values.
TEST (SettingsFileTest, UnreadableFilesAreMovedAsideAndNotReloaded)
{
    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto file = createSettingsFile()->getFile();

    struct Case
    {
        const char* name;
        std::string bytes;
    };
    const std::array cases {
        Case { "processing instruction inside the root, then text",
               "<?xml version=\"1.0\"?><PROPERTIES><?x?>v</PROPERTIES>" },
        Case { "not UTF-8 at the end", "<?xml version=\"1.0\"?><PROPERTIES>x\xec" },
        Case { "unfinished character reference", "<PROPERTIES><VALUE name=\"Favourites\" val=\"&#x" },
        Case { "first read ends inside a character", xmlCutInsideACharacter() },
        // A value's element is written back as one line, which JUCE 7 cannot do for an element
        // after a text that holds elements or a long line of attributes.
        Case { "element after a text holds an element",
               "<PROPERTIES><VALUE name=\"Favourites\"><A>text<B><C/></B></A></VALUE></PROPERTIES>" },
        Case { "element after a text holds a long line of attributes",
               "<PROPERTIES><VALUE name=\"Favourites\"><A>text<B first=\"" + std::string (64, 'x') +
                   "\" second=\"y\"/></A></VALUE></PROPERTIES>" },
        // Nesting that overflowed the XML reader's stack inside the very check for bad files.
        Case { "nested 40 000 deep",
               "<PROPERTIES><VALUE name=\"Favourites\">" + HostileXml::nested (40000) + "</VALUE></PROPERTIES>" },
        Case { "10 000 attributes on one element",
               "<PROPERTIES><VALUE name=\"Favourites\"" + HostileXml::attributes (10000) + "/></PROPERTIES>" },
        // Cut short by a crash or a full disk while another program wrote it: its decodable start
        // would lose the keys after the cut when written back.
        Case { "compressed, without its checksum", compressedWithout (4) },
        Case { "compressed, cut in half", compressedWithout (compressedWithout (0).size() / 2) },
        Case { "compressed, a byte changed", flipped (compressedWithout (0), compressedWithout (0).size() / 2) },
        Case { "binary, fewer entries than its count", std::string ("PROP\x02\0\0\0Favourites\0ALL/DEFAULT\n\0", 32) },
        Case { "binary, a value without its end", std::string ("PROP\x01\0\0\0Favourites\0ALL/DEF", 26) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto settings = createSettingsFile();
        settings->setValue (buildFavouritesKey(), "ALL/DEFAULT\n");
        ASSERT_TRUE (settings->saveIfNeeded());

        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));
        EXPECT_FALSE (settings->reload());
        EXPECT_EQ (settings->getValue (buildFavouritesKey()), "ALL/DEFAULT\n");

        const auto fresh = createSettingsFile();
        EXPECT_EQ (fresh->getValue (buildProductTitleKey()), "QUORIN Vantrel");
        EXPECT_EQ (fresh->getValue (buildFavouritesKey()), "");

        // Nothing is lost: the unreadable file is kept, byte for byte, beside the new one.
        const auto aside = file.getSiblingFile (file.getFileName() + ".unreadable");
        juce::MemoryBlock kept;
        ASSERT_TRUE (aside.loadFileAsData (kept));
        EXPECT_EQ (kept, bytesOf (c.bytes));
        ASSERT_TRUE (aside.deleteFile());
    }
}

TEST (SettingsFileTest, ReloadReadsEveryReadableLayout)
{
    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto settings = createSettingsFile();

    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                            "  <VALUE name=\"Favourites\" val=\"WARM PADS/SOFT BELL&#10;\"/>\n</PROPERTIES>\n";
    ASSERT_TRUE (settings->getFile().replaceWithData (xml.data(), xml.size()));
    EXPECT_TRUE (settings->reload());
    EXPECT_EQ (settings->getValue (buildFavouritesKey()), "WARM PADS/SOFT BELL\n");

    // A value held as an element reads as that element's text on one line.
    const std::string nested = "<PROPERTIES><VALUE name=\"Layout\"><A><B c=\"1\"/>text<D/></A></VALUE></PROPERTIES>";
    ASSERT_TRUE (settings->getFile().replaceWithData (nested.data(), nested.size()));
    EXPECT_TRUE (settings->reload());
    EXPECT_EQ (settings->getValue ("Layout"), "<A><B c=\"1\"/>text<D/></A>");

    // The layout this plug-in writes (compressed binary) reads back as well, in another instance.
    settings->setValue (buildFavouritesKey(), "ALL/DEFAULT\n");
    ASSERT_TRUE (settings->saveIfNeeded());
    SettingsFile other (settings->getFile());
    other.setValue (buildFavouritesKey(), "");
    ASSERT_TRUE (settings->reload());
    EXPECT_TRUE (other.reload());
    EXPECT_EQ (settings->getValue (buildFavouritesKey()), "ALL/DEFAULT\n");
    EXPECT_EQ (other.getValue (buildFavouritesKey()), "") << "its own change, not written yet, stays";
}

// An earlier version reads the settings file through JUCE's property file, which keeps what this
// reader drops of the XML layout: a "\x01" before an element with children made its one-line
// writer crash as it loaded. Such a file is written anew, in the layout written here, from what
// this reader read; one that held nothing to drop stays as it is.
TEST (SettingsFileTest, TheXmlLayoutIsWrittenAnewWhereItsReadingDroppedCharacters)
{
    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto file = createSettingsFile()->getFile();
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    const juce::String setup ("<DEVICESETUP><MIDIINPUT name=\"a\"><X/></MIDIINPUT></DEVICESETUP>");

    struct Case
    {
        const char* name;
        std::string xml;
        bool writtenAnew;
        juce::String setup;
    };
    const std::vector<Case> cases {
        { "a dropped character as the only text before an element with children",
          "<PROPERTIES><VALUE name=\"Setup\"><DEVICESETUP>&#1;<MIDIINPUT name=\"a\"><X/></MIDIINPUT></DEVICESETUP>"
          "</VALUE></PROPERTIES>",
          true, setup },
        { "a dropped character in a value", "<PROPERTIES><VALUE name=\"Setup\" val=\"a&#1;b\"/></PROPERTIES>", true,
          "ab" },
        { "nothing dropped", "<PROPERTIES><VALUE name=\"Setup\" val=\"a&#65;b\"/></PROPERTIES>", false, "aAb" },
    };

    SettingsFile running (file);

    for (const auto& c : cases)
    {
        for (const auto reload : { false, true })
        {
            SCOPED_TRACE (c.name + juce::String (reload ? ", reloaded" : ", read by a new instance"));
            ASSERT_TRUE (file.replaceWithData (c.xml.data(), c.xml.size()));
            std::optional<SettingsFile> created;

            if (reload)
                EXPECT_TRUE (running.reload());
            else
                created.emplace (file);

            EXPECT_EQ ((reload ? running : *created).getValue ("Setup"), c.setup);
            EXPECT_EQ (file.loadFileAsString().startsWith ("<PROPERTIES>"), ! c.writtenAnew);

            // As an earlier version reads it.
            EXPECT_EQ (juce::PropertiesFile (file, options).getValue ("Setup"), c.setup);
            EXPECT_FALSE (file.getSiblingFile (file.getFileName() + ".unreadable").exists());
        }
    }
}

// What stands in place of the settings file need not be a file at all: reading a FIFO waited
// forever for a writer, a link to /dev/zero read until memory ran out, and a huge file took seconds.
// Each is moved aside, untouched, and a fresh settings file is made; a reload reads nothing.
TEST (SettingsFileTest, WhatIsNoRegularFileOfASaneSizeIsMovedAsideUnread)
{
    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto file = createSettingsFile()->getFile();

    struct Case
    {
        const char* name;
        std::function<bool()> make;
        std::function<bool (const juce::File&)> isKept;
    };
    const std::array cases {
        Case { "FIFO", [&] { return HostileUserFiles::makeFifo (file); },
               [] (const juce::File& aside)
               {
                   struct stat info = {};
                   return ::lstat (aside.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode);
               } },
        Case { "link to /dev/zero", [&] { return HostileUserFiles::makeLink (file, "/dev/zero"); },
               [] (const juce::File& aside) { return aside.getLinkedTarget() == juce::File ("/dev/zero"); } },
        Case { "200 MB file", [&] { return HostileUserFiles::makeHuge (file, 200 * 1024 * 1024); },
               [] (const juce::File& aside) { return aside.getSize() == 200 * 1024 * 1024; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto settings = createSettingsFile();
        settings->setValue (buildFavouritesKey(), "ALL/DEFAULT\n");
        ASSERT_TRUE (settings->saveIfNeeded());
        ASSERT_TRUE (file.deleteFile());
        ASSERT_TRUE (c.make());
        EXPECT_FALSE (settings->reload());
        EXPECT_EQ (settings->getValue (buildFavouritesKey()), "ALL/DEFAULT\n");

        const auto fresh = createSettingsFile();
        EXPECT_EQ (fresh->getValue (buildFavouritesKey()), "");
        EXPECT_TRUE (fresh->getFile().existsAsFile());

        const auto aside = file.getSiblingFile (file.getFileName() + ".unreadable");
        EXPECT_TRUE (c.isKept (aside));
        ASSERT_TRUE (aside.deleteFile());
    }
}

namespace
{
/** A field of /proc/self/status in kilobytes ("VmRSS", "VmHWM"). */
long statusKilobytes (const juce::String& field)
{
    for (const auto& line : juce::StringArray::fromLines (juce::File ("/proc/self/status").loadFileAsString()))
        if (line.startsWith (field + ":"))
            return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();

    return -1;
}

/** Makes VmHWM the current size again, so that it shows the peak of what follows. */
/** Starts the peak over from the current size. Written in place: a file of /proc takes no temporary
    copy beside it. */
void resetPeakMemory() { std::ofstream ("/proc/self/clear_refs") << "5"; }

/** JUCE's binary property layout: magic, count, then a key and a value per entry. */
juce::MemoryBlock binaryLayout (const char* magic, int count, const std::function<void (juce::OutputStream&)>& entries,
                                bool compressed)
{
    juce::MemoryOutputStream out;
    out.write (magic, 4);

    if (compressed)
    {
        juce::GZIPCompressorOutputStream zipped (out, 1);
        zipped.writeInt (count);
        entries (zipped);
    }
    else
    {
        out.writeInt (count);
        entries (out);
    }

    return out.getMemoryBlock();
}

void manyKeys (juce::OutputStream& out)
{
    for (int i = 0; i < 20000; ++i)
    {
        out.writeString ("Key" + juce::String (i));
        out.writeString ("value");
    }
}

/** One value of `bytes` bytes: it compresses to a thousandth of that. */
std::function<void (juce::OutputStream&)> hugeValue (size_t bytes)
{
    return [bytes] (juce::OutputStream& out)
    {
        out.writeString (buildFavouritesKey());
        const std::string chunk (1 << 20, 'a');

        for (size_t written = 0; written < bytes; written += chunk.size())
            out.write (chunk.data(), chunk.size());

        out.writeByte (0);
    };
}
} // namespace

// Settings files far beyond what the plug-in writes, in each layout the file may have: each is
// refused within a second and without a large allocation, moved aside untouched, and the
// instance starts with fresh settings; nothing else is written.
TEST (SettingsFileTest, FilesBeyondTheLimitsAreMovedAsideQuickly)
{
    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto file = createSettingsFile()->getFile();

    std::string xml ("<?xml version=\"1.0\"?><PROPERTIES>");

    for (int i = 0; i < 120000; ++i)
        xml += "<VALUE name=\"K" + std::to_string (i) + "\" val=\"v\"/>";

    xml += "</PROPERTIES>";

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
    };
    const std::array cases {
        Case { "binary, 20 000 keys", binaryLayout ("PROP", 20000, manyKeys, false) },
        Case { "compressed, 20 000 keys", binaryLayout ("CPRP", 20000, manyKeys, true) },
        Case { "compressed, one value of 256 MiB", binaryLayout ("CPRP", 1, hugeValue (256u << 20), true) },
        Case { "XML, 120 000 values", bytesOf (xml) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        ASSERT_LE (c.bytes.getSize(), 4u << 20) << "the file itself is within the size any file may have";

        resetPeakMemory();
        const auto before = statusKilobytes ("VmRSS");
        std::unique_ptr<SettingsFile> settings;
        EXPECT_LT (TestLimits::cpuSecondsTaken ([&] { settings = createSettingsFile(); }), TestLimits::hangSeconds);
        EXPECT_LT (statusKilobytes ("VmHWM") - before, 100 * 1024);

        EXPECT_EQ (settings->getValue (buildProductTitleKey()), "QUORIN Vantrel");
        EXPECT_FALSE (settings->containsKey (buildFavouritesKey()));

        const auto aside = file.getSiblingFile (file.getFileName() + ".unreadable");
        juce::MemoryBlock kept;
        ASSERT_TRUE (aside.loadFileAsData (kept));
        EXPECT_EQ (kept, c.bytes);
        ASSERT_TRUE (aside.deleteFile());

        const auto written = file.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, true);
        EXPECT_LE (written.size(), 2) << "the settings file and its lock file";
    }

    EXPECT_EQ (home.getFolder().findChildFiles (juce::File::findFilesAndDirectories, false).size(), 1)
        << "nothing beside the settings folder";
}

// Settings that live in memory only (no usable home) have nothing on disk to fail: every write
// succeeds and the values are kept.
TEST (SettingsFileTest, InMemoryOnlyWritesSucceedAndKeepTheirValues)
{
    SettingsFile settings { juce::File() };
    EXPECT_TRUE (settings.saveIfNeeded()); // nothing changed

    settings.setValue (buildFavouritesKey(), "ALL/DEFAULT\n");
    EXPECT_TRUE (settings.saveIfNeeded());
    EXPECT_TRUE (settings.changeValue (buildProductTitleKey(), [] (const juce::String& held) { return held + "!"; }));

    EXPECT_EQ (settings.getValue (buildFavouritesKey()), "ALL/DEFAULT\n");
    EXPECT_EQ (settings.getValue (buildProductTitleKey()), "!");
    EXPECT_TRUE (settings.reload());
    EXPECT_EQ (settings.getValue (buildFavouritesKey()), "ALL/DEFAULT\n");
}

// Nothing is written without the file's lock: not the first write in a fresh home, where the lock
// file's folder does not exist yet, and not while another instance holds the lock longer than a
// write waits; the change stays pending and is written once the lock is free.
TEST (SettingsFileTest, NothingIsWrittenWithoutTheLock)
{
    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto file = createSettingsFile()->getFile();
    const auto lockPath = file.getFullPathName() + ".lock";
    ASSERT_TRUE (file.getParentDirectory().deleteRecursively());

    // Seen by the change itself, which runs under the lock: another descriptor cannot take it.
    std::vector<bool> lockedWhileChanging;
    const auto probe = [&] (const juce::String&)
    {
        const auto fd = ::open (lockPath.toRawUTF8(), O_RDWR | O_CLOEXEC);
        lockedWhileChanging.push_back (fd >= 0 && ::flock (fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK);

        if (fd >= 0)
            ::close (fd);

        return juce::String ("ALL/DEFAULT\n");
    };

    {
        SettingsFile fresh (file);
        EXPECT_TRUE (fresh.changeValue (buildFavouritesKey(), probe));
        ASSERT_FALSE (lockedWhileChanging.empty());
        EXPECT_TRUE (lockedWhileChanging.back()) << "the first write in a fresh home";
    }

    const auto held = ::open (lockPath.toRawUTF8(), O_RDWR | O_CLOEXEC);
    ASSERT_GE (held, 0);
    ASSERT_EQ (::flock (held, LOCK_EX), 0);
    const auto before = file.loadFileAsString();

    SettingsFile settings (file);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    EXPECT_FALSE (settings.changeValue ("Other", [] (const juce::String&) { return juce::String ("1"); }));
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, TestLimits::hangSeconds * 1000.0);
    EXPECT_TRUE (settings.hasUnwrittenChanges());
    EXPECT_EQ (file.loadFileAsString(), before) << "nothing written while the lock is held";
    EXPECT_EQ (settings.getValue ("Other"), "1");

    ::close (held);
    EXPECT_TRUE (settings.saveIfNeeded());
    EXPECT_FALSE (settings.hasUnwrittenChanges());
    EXPECT_EQ (SettingsFile (file).getValue ("Other"), "1");
    EXPECT_EQ (SettingsFile (file).getValue (buildFavouritesKey()), "ALL/DEFAULT\n");

    // Nor is a damaged file moved aside without it: another instance may have moved it aside and
    // written a fresh one since it was read. The next write that has the lock moves it.
    const auto damaged = std::string ("PROP\x02\0\0\0", 8);
    const auto aside = file.getSiblingFile (file.getFileName() + ".unreadable");
    ASSERT_TRUE (file.replaceWithData (damaged.data(), damaged.size()));
    const auto holder = ::open (lockPath.toRawUTF8(), O_RDWR | O_CLOEXEC);
    ASSERT_GE (holder, 0);
    ASSERT_EQ (::flock (holder, LOCK_EX), 0);

    SettingsFile opened (file);
    EXPECT_FALSE (aside.exists()) << "moved aside while the lock is held";
    EXPECT_EQ (file.getSize(), (juce::int64) damaged.size());

    ::close (holder);
    opened.setValue ("Other", "2");
    EXPECT_TRUE (opened.saveIfNeeded());
    juce::MemoryBlock kept;
    ASSERT_TRUE (aside.loadFileAsData (kept));
    EXPECT_EQ (kept, juce::MemoryBlock (damaged.data(), damaged.size()));
    EXPECT_EQ (SettingsFile (file).getValue ("Other"), "2");
}

// A write killed half-way leaves its temporary file beside the settings file: the next write
// removes those of the exact name a write gives them once they are old and no writer holds their
// lock, and leaves everything else, also names that a user's file may have.
TEST (SettingsFileTest, TemporaryFilesOfAKilledWriteAreRemovedByTheNextWrite)
{
    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto settings = createSettingsFile();
    const auto folder = settings->getFile().getParentDirectory();
    const auto longAgo =
        juce::Time::getCurrentTime() - juce::RelativeTime::seconds (2.0 * FileReplacement::staleTemporarySeconds);

    struct Case
    {
        const char* name;
        bool stale;
        bool locked;
        bool removed;
    };
    const std::array cases {
        Case { ".0123456789abcdef.saving", true, false, true },
        Case { ".fedcba9876543210.saving", false, false, false },
        Case { ".00000000000000aa.saving", true, true, false },
        Case { ".QUORIN Vantrel.settings.saving", true, false, false },
        Case { ".notes.saving", true, false, false },
        Case { ".0123456789ABCDEF.saving", true, false, false },
        Case { "Notes.saving", true, false, false },
        Case { ".saving", true, false, false },
    };
    std::vector<int> locks;

    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile (c.name);
        ASSERT_TRUE (file.replaceWithText ("half a write"));

        if (c.stale)
        {
            ASSERT_TRUE (file.setLastModificationTime (longAgo));
        }

        if (c.locked)
        {
            locks.push_back (::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC));
            ASSERT_EQ (::flock (locks.back(), LOCK_EX), 0);
        }
    }

    settings->setValue ("Other", "1");
    ASSERT_TRUE (settings->saveIfNeeded());

    for (const auto fd : locks)
        ::close (fd);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (folder.getChildFile (c.name).exists(), ! c.removed);
    }
}
