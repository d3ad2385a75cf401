// Reads arbitrary bytes as a pack information file, as the factory archive listing does.

#include "FuzzPresetSupport.h"

#include "plugin/PresetParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzPresetSupport::startJuceOnce();
    static PresetParser parser;
    const FuzzPresetSupport::InputScope scope;

    const auto info = parser.readPackInfo (XmlReader::parsePropertyList (data, size).get());

    VANTREL_FUZZ_CHECK (info.folderType == PresetFolderType::packFolder, "pack information of another folder type");

    // The browser's pack panel shows these texts and offers the addresses as links.
    juce::ignoreUnused (info.packName.length(), info.description.length(), info.webURL.toString (true),
                        info.packageURL.getDomain());
    return 0;
}
