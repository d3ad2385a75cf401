#include "plugin/SettingsFile.h"

#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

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
