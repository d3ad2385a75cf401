#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/** The one settings file that every instance of the plug-in shares, whichever format hosts it.
    The texts below name its place and its keys; they never change, since every instance and every
    later run must find the same file under the same keys.
*/

/** Makes the settings file (reading an existing one), writes the product title into it and saves
    it when that changed anything.
*/
std::unique_ptr<juce::PropertiesFile> createSettingsFile();

juce::String buildSettingsFolderName();
juce::String buildSettingsFileSuffix();
juce::String buildSettingsLibrarySubFolder();
juce::String buildProductTitleKey();
juce::String buildFavouritesKey();
