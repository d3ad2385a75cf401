// Reads arbitrary bytes as a preset file, the way a user preset or a factory preset is read, loads
// the result into a processor's parameter state and checks that every parameter ends up finite
// and inside its range. The categories reader sees the same document.

#include "FuzzPresetSupport.h"

#include "plugin/PresetParser.h"

#include <cstddef>
#include <cstdint>

namespace
{
struct Fixture : FuzzPresetSupport::PresetHost
{
    PresetParser parser;
    bool checkedDefaultLoad = false;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& f = FuzzPresetSupport::fixtureOnce<Fixture>();
    const FuzzPresetSupport::InputScope scope;

    const auto document = XmlReader::parsePropertyList (data, size);

    const auto result = f.parser.readPreset (f.defaultState, document.get(), f.host.parameters);
    FuzzPresetSupport::checkStateTree (result.state, f.host.parameters, f.host);

    for (const auto& category : readPresetCategories (document.get()))
        VANTREL_FUZZ_CHECK (FuzzPresetSupport::isLowerCase (category), "category not lower case");

    // The property list's reader keeps only the names the preset's readers look at.
    const auto whole = XmlReader::parse (data, size);
    VANTREL_FUZZ_CHECK ((whole == nullptr) == (document == nullptr), "a property list read otherwise");
    VANTREL_FUZZ_CHECK (
        f.parser.readPreset (f.defaultState, whole.get(), f.host.parameters).state.isEquivalentTo (result.state),
        "a property list read to other values");
    VANTREL_FUZZ_CHECK (readPresetCategories (whole.get()) == readPresetCategories (document.get()),
                        "a property list read to other categories");
    VANTREL_FUZZ_CHECK (isPresetDocument (whole.get()) == isPresetDocument (document.get()),
                        "a property list read as another kind of document");

    // A document that set nothing leaves the default state, whose load is checked once below.
    if (result.state.isEquivalentTo (f.defaultState) && f.checkedDefaultLoad)
        return 0;

    f.checkedDefaultLoad = true;
    f.host.loadState (result.state);
    FuzzPresetSupport::checkHostParameters (f.host);

    // What a preset load leaves must save as a preset that reads back inside the ranges too.
    const auto written = f.parser.writePreset (f.host.copyState(), f.host.parameters, {});
    const auto rewritten = juce::parseXML (written->toString());
    const auto reread = f.parser.readPreset (f.defaultState, rewritten.get(), f.host.parameters);
    FuzzPresetSupport::checkStateTree (reread.state, f.host.parameters, f.host);

    return 0;
}
