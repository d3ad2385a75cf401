#include "plugin/StandaloneSettings.h"

#include "support/HostileUserFiles.h"
#include "support/HostileXml.h"
#include "support/ScopedLocale.h"
#include "support/TemporaryHome.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
/** The options the app gives its settings file. */
juce::PropertiesFile::Options appOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "QUORIN Vantrel";
    options.filenameSuffix = ".settings";
    options.folderName = "~/.config";
    return options;
}

/** `text` as an attribute's value, built in one pass: `juce::String::replace` copies the whole
    text for each bracket it replaces.
*/
std::string escaped (const std::string& text)
{
    std::string result;
    result.reserve (text.size() * 2);

    for (const auto c : text)
    {
        if (c == '<')
            result += "&lt;";
        else if (c == '>')
            result += "&gt;";
        else
            result += c;
    }

    return result;
}

/** The text in little-endian UTF-16. */
std::string inUtf16 (const std::string& utf8, bool byteOrderMark)
{
    const auto text = juce::String::fromUTF8 (utf8.data(), (int) utf8.size());
    juce::MemoryOutputStream out;

    if (byteOrderMark)
        out.writeShort ((short) 0xfeff);

    for (const auto* unit = text.toUTF16().getAddress(); *unit != 0; ++unit)
        out.writeShort ((short) *unit);

    return std::string (static_cast<const char*> (out.getData()), out.getDataSize());
}
} // namespace

// The app's own settings file is read by JUCE's application before the plug-in exists: what the
// property file cannot read safely is moved aside before, and what it writes itself stays.
TEST (StandaloneSettingsTest, UnsafeFilesAreMovedAsideBeforeTheAppReadsThem)
{
    TemporaryHome home;
    const auto file = StandaloneSettings::getFile();
    ASSERT_EQ (file, home.getFolder().getChildFile (".config/QUORIN Vantrel.settings"));
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    const auto aside = file.getSiblingFile ("QUORIN Vantrel.settings.unreadable");

    const auto writeText = [&] (const std::string& text)
    { return [&, text] { return HostileUserFiles::writeText (file, text); }; };
    const auto values = [] (int count, const std::string& value)
    {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>";

        for (int i = 0; i < count; ++i)
            text += "<VALUE name=\"key" + std::to_string (i) + "\" val=\"" + value + "\"/>";

        return text + "</PROPERTIES>";
    };
    const auto rootTagOfLength = [] (size_t bytes)
    {
        const std::string start = "<PROPERTIES note=\"";
        return start + std::string (bytes - start.size() - 2, 'n') + "\"><VALUE name=\"a\" val=\"b\"/></PROPERTIES>";
    };
    const auto writtenWith = [&] (const juce::String& text)
    {
        return [&, text]
        {
            // As the app writes it.
            juce::PropertiesFile settings (appOptions());
            settings.setValue ("filterState", "12.abcdef");
            juce::XmlElement setup ("DEVICESETUP");
            setup.setAttribute ("deviceName", "Card" + text);
            setup.createNewChildElement ("MIDIINPUT");
            settings.setValue ("audioSetup", &setup);
            settings.setValue ("lastStateFile", "/home/a" + text + "/b.xml");
            return settings.save();
        };
    };
    const auto written = writtenWith ({});

    struct Case
    {
        const char* name;
        std::function<bool()> make;
        bool safe;
        /** JUCE's property file reads the file safely, and loads values from it when it is kept. */
        bool compareWithJuce = false;
    };
    const std::vector<Case> cases {
        { "missing", [] { return true; }, true },
        { "as the app writes it", written, true, true },
        // JUCE's writer writes these as references, which expat refuses: such a file was moved aside
        // though JUCE reads it.
        { "as the app writes it, with U+0001, ESC, BEL, U+FFFE and U+FFFF in its values",
          writtenWith (juce::String::fromUTF8 ("\x01\x1b\x07\xef\xbf\xbe\xef\xbf\xbf")), true, true },
        { "nested 40 000 deep",
          writeText ("<PROPERTIES><VALUE name=\"audioSetup\">" + HostileXml::nested (40000) + "</VALUE></PROPERTIES>"),
          false },
        { "an unreadable element, then nesting 100 000 deep",
          writeText ("<PROPERTIES><VALUE name=\"audioSetup\">" + HostileXml::nestedPastUnreadableElement (100000) +
                     "</VALUE></PROPERTIES>"),
          false },
        // The property file parses every value's text with JUCE's reader at each save, and the app
        // its audio setup at its start.
        { "nested 40 000 deep in a value's text",
          writeText ("<PROPERTIES><VALUE name=\"audioSetup\" val=\"" + escaped (HostileXml::nested (40000)) +
                     "\"/></PROPERTIES>"),
          false },
        { "an element in a value's text, after white space", writeText (values (1, " &lt;A b=&quot;c&quot;/&gt;")),
          true, true },
        { "a value's text with an angle bracket inside", writeText (values (1, "a&lt;b")), true, true },
        { "a FIFO", [&] { return HostileUserFiles::makeFifo (file); }, false },
        { "a link to /dev/zero", [&] { return HostileUserFiles::makeLink (file, "/dev/zero"); }, false },
        { "200 MB", [&] { return HostileUserFiles::makeHuge (file, 200 * 1024 * 1024); }, false },
        { "the binary form, which the app never writes", writeText ("PROP\x01\x00\x00\x00"), false },
        { "more values than the app ever keeps", writeText (values (StandaloneSettings::maxValues + 1, "x")), false },
        { "a value's element that cannot be written as one line",
          writeText ("<PROPERTIES><VALUE name=\"audioSetup\"><A>text<B><C/></B></A></VALUE></PROPERTIES>"), false },
        { "a processing instruction inside the root, then text",
          writeText ("<?xml version=\"1.0\"?><PROPERTIES><?x?>v</PROPERTIES>"), false },
        // JUCE first reads 8192 bytes to find the root's tag: without it there, it loaded nothing
        // and wrote its defaults over the file at close.
        { "a comment over 8 KB before the root", writeText ("<!--" + std::string (8200, 'c') + "-->" + values (1, "x")),
          false },
        { "a 9 000-byte attribute on the root",
          writeText ("<PROPERTIES note=\"" + std::string (9000, 'n') + "\"><VALUE name=\"a\" val=\"b\"/></PROPERTIES>"),
          false },
        { "a root's tag ending with byte 8 192", writeText (rootTagOfLength (8192)), true, true },
        { "a root's tag ending with byte 8 193", writeText (rootTagOfLength (8193)), false },
        { "a root of another name", writeText ("<SETTINGS><VALUE name=\"a\" val=\"b\"/></SETTINGS>"), false },
        { "an attribute named beyond ASCII, which JUCE reads by the locale",
          writeText ("<PROPERTIES><VALUE name=\"a\" v\xc3\xa9=\"b\"/></PROPERTIES>"), false },
        { "a document type declaration, whose brackets JUCE counts without regard to quotes",
          writeText ("<!DOCTYPE PROPERTIES SYSTEM \"a>b\">" + values (1, "x")), false },
        // expat took it for UTF-16 and read it; JUCE reads nothing and writes over it.
        { "UTF-16 without a byte-order mark", writeText (inUtf16 (values (1, "x"), false)), false, true },
        // JUCE parses the first read of 8 192 bytes again as the whole file.
        { "UTF-16 with a byte-order mark, its root ending past byte 8 192",
          writeText (inUtf16 (values (200, "x"), true)), false, true },
        { "UTF-16 with a byte-order mark over 8 192 bytes, its root ending before",
          writeText (inUtf16 (values (1, "x") + std::string (5000, ' '), true)), true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        file.deleteFile();
        aside.deleteFile();
        ASSERT_TRUE (c.make());

        if (c.compareWithJuce)
        {
            EXPECT_EQ (c.safe, juce::PropertiesFile (appOptions()).getAllProperties().size() > 0);
        }

        StandaloneSettings::makeSafeToRead (file);
        EXPECT_EQ (c.safe, ! aside.existsAsFile() && ! aside.isSymbolicLink() && ! aside.exists());
        EXPECT_EQ (c.safe, file.existsAsFile() || c.name == std::string ("missing"));
    }

    file.deleteFile();
    aside.deleteFile();
}

// The check drops references to characters XML cannot carry, which JUCE's reader keeps: the
// property file reads the file written anew from what the check read, or nothing of it when those
// characters change what JUCE would make of a value's XML. What it then loads, what the app parses
// of its audio setup, a save and a second load go as the check read the file, in either locale.
TEST (StandaloneSettingsTest, TheAppReadsWhatTheCheckRead)
{
    TemporaryHome home;
    const auto file = StandaloneSettings::getFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    const auto aside = file.getSiblingFile ("QUORIN Vantrel.settings.unreadable");
    const auto properties = [] (const std::string& values) { return "<PROPERTIES>" + values + "</PROPERTIES>"; };
    const auto nesting = escaped (HostileXml::nested (100, "a"));

    struct Case
    {
        const char* name;
        std::string bytes;
        /** Empty: moved aside. */
        std::vector<std::pair<const char*, juce::String>> loaded;
    };
    const std::vector<Case> cases {
        // The dropped character ended an instruction, a comment or a CDATA section early for the
        // check alone: it read a harmless root where JUCE reads the nesting behind it.
        { "an instruction ended early in a value's text",
          properties ("<VALUE name=\"audioSetup\" val=\"&lt;?p ?&#1;>&lt;r/>?>" + nesting + "\"/>"),
          {} },
        { "a comment ended early in a value's text",
          properties ("<VALUE name=\"lastStateFile\" val=\"&lt;!--a-&#1;->&lt;r/>-->" + nesting + "\"/>"),
          {} },
        { "a CDATA section ended early in a value's text",
          properties ("<VALUE name=\"audioSetup\" val=\"&lt;r>&lt;![CDATA[]]&#1;>&lt;/r>]]>" + nesting + "&lt;/r>\"/>"),
          {} },
        // JUCE reads on for ever over an instruction inside the root.
        { "an instruction ended early, then one inside the root",
          properties ("<VALUE name=\"audioSetup\" val=\"&lt;?p ?&#1;>&lt;r/>?>&lt;r>&lt;?x?>&lt;/r>\"/>"),
          {} },
        // JUCE loads nothing from these, and writes a fresh file over them at its first save.
        { "a dropped character before the root", "&#1;" + properties ("<VALUE name=\"a\" val=\"b\"/>"), {} },
        { "UTF-16 with U+FEFF after its byte-order mark",
          "\xff\xfe" + inUtf16 (properties ("<VALUE name=\"a\" val=\"b\"/>"), true),
          {} },
        // XML reads a carriage return alone as a line end.
        { "a carriage return, a dropped character and a line feed",
          properties ("<VALUE name=\"k\"><T>a\r&#1;\nb</T></VALUE><VALUE name=\"p\" val=\"x\r&#1;\ny\"/>"),
          { { "k", "<T>a\n\nb</T>" }, { "p", "x  y" } } },
        { "as JUCE writes a path holding U+0001",
          properties ("<VALUE name=\"lastStateFile\" val=\"/home/a&#1;/b.xml\"/><VALUE name=\"shouldMuteInput\" "
                      "val=\"1\"/>"),
          { { "lastStateFile", "/home/a/b.xml" }, { "shouldMuteInput", "1" } } },
        // JUCE's reader keeps "\x01" as a text before an element that its one-line writer cannot write.
        { "a value's element whose only text is a dropped character",
          properties ("<VALUE name=\"audioSetup\"><DEVICESETUP deviceType=\"ALSA\">&#1;<MIDIINPUT "
                      "name=\"a\"><X/></MIDIINPUT></DEVICESETUP></VALUE>"),
          { { "audioSetup",
              "<DEVICESETUP deviceType=\"ALSA\"><MIDIINPUT name=\"a\"><X/></MIDIINPUT></DEVICESETUP>" } } },
        { "the same in a value's text",
          properties ("<VALUE name=\"audioSetup\" val=\"&lt;D>&amp;#1;&lt;M a='1'>&lt;X/>&lt;/M>&lt;/D>\"/>"),
          {} },
    };

    for (const auto* locale : { "C", "C.UTF-8" })
    {
        const ScopedLocale scopedLocale (locale);
        ASSERT_TRUE (scopedLocale.wasSet());

        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (locale) + ": " + c.name);
            file.deleteFile();
            aside.deleteFile();
            ASSERT_TRUE (HostileUserFiles::writeText (file, c.bytes));

            StandaloneSettings::makeSafeToRead (file);
            EXPECT_EQ (c.loaded.empty(), aside.existsAsFile());
            EXPECT_EQ (c.loaded.empty(), ! file.exists());

            if (c.loaded.empty() || ! file.exists())
                continue;

            EXPECT_TRUE (StandaloneSettings::isSafeToRead (file));

            for (auto save : { true, false })
            {
                juce::PropertiesFile settings (appOptions());
                EXPECT_EQ (settings.getAllProperties().size(), (int) c.loaded.size());

                for (const auto& [key, value] : c.loaded)
                    EXPECT_EQ (settings.getValue (key), value) << key;

                // As the app reads its audio setup at its start.
                EXPECT_EQ (settings.getXmlValue ("audioSetup") != nullptr, settings.containsKey ("audioSetup"));

                if (save)
                {
                    settings.setNeedsToBeSaved (true);
                    EXPECT_TRUE (settings.save());
                }
            }
        }
    }

    file.deleteFile();
    aside.deleteFile();
}

// JUCE's application finds its settings file through HOME as it is, even empty or relative, and
// through the account's home when HOME is unset: the file checked is the one it opens, and what
// stands there is moved aside before it can hang or crash the start.
TEST (StandaloneSettingsTest, TheFileCheckedIsTheOneTheAppOpensWhateverHomeSays)
{
    TemporaryHome home;
    const ScopedWorkingFolder working (home.getFolder());
    const auto* account = ::getpwuid (::getuid());
    ASSERT_NE (account, nullptr);
    const juce::String name ("/.config/QUORIN Vantrel.settings");

    struct Case
    {
        const char* name;
        std::optional<juce::String> homeValue;
        juce::String file;
    };
    const std::array cases {
        Case { "HOME unset", std::nullopt, juce::String (account->pw_dir) + name },
        Case { "HOME empty", juce::String(), name },
        Case { "HOME relative", juce::String ("relative"), home.getFolder().getFullPathName() + "/relative" + name },
        Case { "HOME missing", juce::String ("/nonexistent-home"), "/nonexistent-home" + name },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const ScopedHome scopedHome (c.homeValue.has_value() ? c.homeValue->toRawUTF8() : nullptr);
        EXPECT_EQ (StandaloneSettings::getFile().getFullPathName(), c.file);
    }

    // A FIFO and a deep document where the relative HOME leads.
    const ScopedHome scopedHome ("relative");
    const auto file = StandaloneSettings::getFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    const auto aside = file.getSiblingFile (file.getFileName() + ".unreadable");

    for (const auto& make :
         std::vector<std::function<bool()>> { [&] { return HostileUserFiles::makeFifo (file); },
                                              [&]
                                              {
                                                  return HostileUserFiles::writeText (
                                                      file, "<PROPERTIES><VALUE name=\"audioSetup\">" +
                                                                HostileXml::nested (40000) + "</VALUE></PROPERTIES>");
                                              } })
    {
        ASSERT_TRUE (make());
        StandaloneSettings::makeSafeToRead (file);
        EXPECT_FALSE (file.exists());
        EXPECT_TRUE (aside.exists());
        aside.deleteFile();
    }
}
