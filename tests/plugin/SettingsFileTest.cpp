#include "plugin/SettingsFile.h"

#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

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

namespace
{
juce::MemoryBlock bytesOf (const std::string& text) { return juce::MemoryBlock (text.data(), text.size()); }

/** A settings file in the XML layout whose first 8192 bytes end inside a two-byte character. */
std::string xmlCutInsideACharacter()
{
    std::string text = "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"Note\" val=\"";
    text.append (8191 - text.size(), 'a');
    text += "\xc3\xa9\"/></PROPERTIES>";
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
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto settings = createSettingsFile();
        settings->setValue (buildFavouritesKey(), "ALL/DEFAULT\n");
        ASSERT_TRUE (settings->saveIfNeeded());

        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));
        EXPECT_FALSE (reloadSettingsFile (*settings));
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
    EXPECT_TRUE (reloadSettingsFile (*settings));
    EXPECT_EQ (settings->getValue (buildFavouritesKey()), "WARM PADS/SOFT BELL\n");

    // A value held as an element reads as that element's text on one line.
    const std::string nested = "<PROPERTIES><VALUE name=\"Layout\"><A><B c=\"1\"/>text<D/></A></VALUE></PROPERTIES>";
    ASSERT_TRUE (settings->getFile().replaceWithData (nested.data(), nested.size()));
    EXPECT_TRUE (reloadSettingsFile (*settings));
    EXPECT_EQ (settings->getValue ("Layout"), "<A><B c=\"1\"/>text<D/></A>");

    // The layout this plug-in writes (compressed binary) reads back as well.
    settings->setValue (buildFavouritesKey(), "ALL/DEFAULT\n");
    ASSERT_TRUE (settings->saveIfNeeded());
    settings->setValue (buildFavouritesKey(), "");
    EXPECT_TRUE (reloadSettingsFile (*settings));
    EXPECT_EQ (settings->getValue (buildFavouritesKey()), "ALL/DEFAULT\n");
}
