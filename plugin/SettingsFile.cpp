#include "plugin/SettingsFile.h"

namespace
{
const juce::String productTitle { "QUORIN Vantrel" };
}

juce::String buildSettingsFolderName() { return "QUORIN"; }

juce::String buildSettingsFileSuffix() { return "settings"; }

juce::String buildSettingsLibrarySubFolder() { return "Application Support"; }

juce::String buildProductTitleKey() { return "ProductTitle"; }

juce::String buildFavouritesKey() { return "Favourites"; }

std::unique_ptr<juce::PropertiesFile> createSettingsFile()
{
    juce::PropertiesFile::Options options;
    options.applicationName = productTitle;
    options.filenameSuffix = buildSettingsFileSuffix();
    options.folderName = buildSettingsFolderName() + "/" + productTitle;
    options.osxLibrarySubFolder = buildSettingsLibrarySubFolder();
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    options.processLock = nullptr;

    auto settings = std::make_unique<juce::PropertiesFile> (options);
    settings->setValue (buildProductTitleKey(), productTitle);
    settings->saveIfNeeded();
    return settings;
}
