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

    const auto document = XmlReader::parse (data, size);

    const auto result = f.parser.readPreset (f.defaultState, document.get(), f.host.parameters);
    FuzzPresetSupport::checkStateTree (result.state, f.host.parameters, f.host);

    for (const auto& category : readPresetCategories (document.get()))
        VANTREL_FUZZ_CHECK (FuzzPresetSupport::isLowerCase (category), "category not lower case");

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
