// Reads arbitrary bytes as the favourites, either as the favourites text itself or as a damaged
// settings file that holds it, and applies them to a preset list of factory and user presets.
// Checks the list stays consistent, and that the favourites written from the marks read back as
// the same marks.

#include "FuzzPresetSupport.h"

#include "plugin/SettingsFile.h"
#include "plugin/UserPresetFolders.h"

#include <VantrelBinaryData.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
struct Fixture
{
    Fixture()
    {
        // User presets whose names hold the characters the favourites text treats specially, and
        // two whose names upper-case alike (their marks take file lines).
        const auto folder = getUserFolder ("Presets");

        for (const auto* name : { "Night Drive", "NIGHT DRIVE", "12\" Bass", "Tom's Lead", "A\"B\"C", "Wide  Space " })
            folder.getChildFile (juce::String (name) + ".orprs").replaceWithText ("<plist><dict/></plist>");

        manager = std::make_unique<PresetManager> ("orprs", VantrelBinaryData::FactoryPresets_zip,
                                                   (size_t) VantrelBinaryData::FactoryPresets_zipSize, "",
                                                   std::make_unique<PresetParser>());
        host.manager = manager.get();
        manager->initialise (&host, nullptr, host.state.copyState());

        settingsFile = createSettingsFile()->getFile();
        settings = createSettingsFile();
    }

    PresetTestProcessor host;
    std::unique_ptr<PresetManager> manager;
    juce::File settingsFile;
    std::unique_ptr<SettingsFile> settings;
};

std::vector<bool> marks (const PresetManager& manager)
{
    std::vector<bool> result;

    for (const auto* preset : manager.getFilteredPresets())
        result.push_back (preset->favourite);

    return result;
}

/** Favourites change only the marks and the folder names that follow them: those are checked
    after every reading, the rest of the list once an input is read.
*/
void applyAndCheck (Fixture& f, const juce::String& text)
{
    // As the read-back does: an empty text leaves the marks as they are.
    if (text.isNotEmpty())
        f.manager->applyFavourites (text);

    for (const auto* preset : f.manager->getFilteredPresets())
        FuzzPresetSupport::checkFavouriteMark (*preset);

    const auto before = marks (*f.manager);
    f.host.storedFavourites.clear();
    f.manager->saveFavourites();
    f.manager->applyFavourites (f.host.storedFavourites);
    VANTREL_FUZZ_CHECK (marks (*f.manager) == before, "stored favourites do not read back as the same marks");
}
} // namespace

// Input layout: the first byte chooses how the rest is read: even, as the favourites text;
// odd, as the bytes of the settings file.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& f = FuzzPresetSupport::fixtureOnce<Fixture>();
    const FuzzPresetSupport::InputScope scope;

    if (size == 0)
        return 0;

    if ((data[0] & 1) == 0)
    {
        applyAndCheck (f, juce::String::fromUTF8 (reinterpret_cast<const char*> (data + 1), (int) size - 1));
        FuzzPresetSupport::checkPresetList (*f.manager);
        return 0;
    }

    VANTREL_FUZZ_CHECK (f.settingsFile.replaceWithData (data + 1, size - 1), "settings file not written");

    // As the favourites are read back while the plug-in runs, and as a new instance opens the file.
    f.settings->reload();
    applyAndCheck (f, f.settings->getValue (buildFavouritesKey()));

    const auto opened = createSettingsFile();
    VANTREL_FUZZ_CHECK (opened->getValue (buildProductTitleKey()) == "QUORIN Vantrel", "product title not written");
    applyAndCheck (f, opened->getValue (buildFavouritesKey()));
    FuzzPresetSupport::checkPresetList (*f.manager);

    // An unreadable file was moved aside; the next input starts from an empty folder again.
    for (const auto& aside :
         f.settingsFile.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.unreadable*"))
        aside.deleteFile();

    return 0;
}
