#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** The built VST3 bundle. The build passes the path of its shared library:
    <bundle>/Contents/<arch>/<name>.so
*/
inline juce::File vst3Bundle()
{
    return juce::File (VANTREL_VST3_LIBRARY).getParentDirectory().getParentDirectory().getParentDirectory();
}

/** The one plug-in the bundle describes, or nothing when it describes none or several. */
inline std::optional<juce::PluginDescription> describeVst3Bundle (juce::VST3PluginFormat& format)
{
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, vst3Bundle().getFullPathName());

    if (found.size() != 1)
        return std::nullopt;

    return *found[0];
}
