#include "plugin/PresetParser.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
/** A property-list document with the given dictionary entries, in the plug-in's own layout. */
juce::String plist (const juce::String& entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries
         + "</dict></plist>\n";
}

std::vector<juce::String> categoriesOf (const juce::String& text)
{
    juce::XmlDocument document (text);
    return readPresetCategories (&document);
}

PresetPackInfo packInfoOf (const juce::String& text)
{
    PresetParser parser;
    juce::XmlDocument document (text);
    return parser.readPackInfo (&document);
}
} // namespace

TEST (PresetParserTest, ReadsCategoriesWhereverTheyStand)
{
    struct Case
    {
        const char* name;
        const char* entries;
        std::vector<juce::String> expected;
    };
    const std::array cases {
        Case { "first", "<key>Categories</key><array><string>Lead</string><string>MPE</string></array>"
                        "<key>Volume</key><real>-6</real>",
               { "lead", "mpe" } },
        Case { "among sorted keys", "<key>ArpeggiatorState</key><real>0</real><key>Categories</key>"
                                    "<array><string>bass</string></array><key>DoubleFilter</key><real>0</real>",
               { "bass" } },
        Case { "empty string", "<key>Categories</key><array><string></string></array>", {} },
        Case { "no children", "<key>Categories</key><array/>", {} },
        Case { "second array ignored", "<key>Categories</key><array><string>fxs</string></array>"
                                       "<key>Categories</key><array><string>drum</string></array>",
               { "fxs" } },
        Case { "array under another key", "<key>Other</key><array><string>drum</string></array>", {} },
        Case { "none", "<key>Volume</key><real>-6</real>", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (categoriesOf (plist (c.entries)), c.expected);
    }
}

TEST (PresetParserTest, UnreadableDocumentsHaveNoCategories)
{
    EXPECT_TRUE (readPresetCategories (nullptr).empty());
    EXPECT_TRUE (categoriesOf ("").empty());
    EXPECT_TRUE (categoriesOf ("<plist><dict><key>Categories</key>").empty());
    EXPECT_TRUE (categoriesOf ("<plist/>").empty());
}

TEST (PresetParserTest, ReadsPackInformation)
{
    const auto info = packInfoOf (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n"
        "\t<key>PackDescription</key>\n\t<string>Deep &amp; wide</string>\n"
        "\t<key>PackName</key>\n\t<string>Warm Pads</string>\n"
        "\t<key>PackageURL</key>\n\t<string>https://quorin.example/packs/warm.zip</string>\n"
        "\t<key>Unknown</key>\n\t<string>ignored</string>\n"
        "\t<key>WebURL</key>\n\t<string>https://quorin.example/packs/warm</string>\n"
        "</dict>\n</plist>\n");

    EXPECT_EQ (info.folderType, PresetFolderType::packFolder);
    EXPECT_EQ (info.packName, "Warm Pads");
    EXPECT_EQ (info.description, "Deep & wide");
    EXPECT_EQ (info.webURL.toString (false), "https://quorin.example/packs/warm");
    EXPECT_EQ (info.packageURL.toString (false), "https://quorin.example/packs/warm.zip");
    EXPECT_FALSE (info.isMakerPack);
}

TEST (PresetParserTest, DesktopDescriptionWinsInEitherOrder)
{
    for (const auto* entries : { "<key>PackDescription_desktop</key><string>desk</string>"
                                 "<key>PackDescription</key><string>plain</string>",
                                 "<key>PackDescription</key><string>plain</string>"
                                 "<key>PackDescription_desktop</key><string>desk</string>" })
    {
        SCOPED_TRACE (entries);
        EXPECT_EQ (packInfoOf (plist (entries)).description, "desk");
    }
}

TEST (PresetParserTest, MakerKeyMarksThePackWhateverItsValue)
{
    EXPECT_TRUE (packInfoOf (plist ("<key>QuorinPack</key><false/>")).isMakerPack);
    EXPECT_TRUE (packInfoOf (plist ("<key>QuorinPack</key><true/>")).isMakerPack);
    EXPECT_FALSE (packInfoOf (plist ("<key>PackName</key><string>QuorinPack</string>")).isMakerPack);
}

TEST (PresetParserTest, UnreadablePackInformationGivesAnEmptyRecord)
{
    PresetParser parser;
    const auto info = parser.readPackInfo (nullptr);
    EXPECT_EQ (info.folderType, PresetFolderType::packFolder);
    EXPECT_TRUE (info.packName.isEmpty());
    EXPECT_FALSE (info.isMakerPack);
    EXPECT_TRUE (packInfoOf ("not xml at all").packName.isEmpty());
}
