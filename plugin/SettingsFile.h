#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/** The one settings file that every instance of the plug-in shares, whichever format hosts it.
    The texts below name its place and its keys; they never change, since every instance and every
    later run must find the same file under the same keys.
*/

/** Makes the settings file (reading an existing one), writes the product title into it and saves
    it when that changed anything. An existing file that the XML library could hang on, or that is
    no regular file of a sane size (a FIFO, a link to a device, a huge file), is first moved aside
    (renamed, not deleted), so that the plug-in starts with fresh settings; one that cannot be
    moved is not read either, and the settings then live in memory only.
*/
std::unique_ptr<juce::PropertiesFile> createSettingsFile();

/** Reads the settings file again from disk. When the file on disk is one that the XML library
    could hang on, or no regular file of a sane size, nothing is read, the values stay as they are
    and the result is false.
*/
bool reloadSettingsFile (juce::PropertiesFile& settings);

juce::String buildSettingsFolderName();
juce::String buildSettingsFileSuffix();
juce::String buildSettingsLibrarySubFolder();
juce::String buildProductTitleKey();
juce::String buildFavouritesKey();
