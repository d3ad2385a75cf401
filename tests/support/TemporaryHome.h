#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

/** Points HOME at a fresh temporary folder for the lifetime of the object, so that the documents
    folder, the user preset folders and the settings file of a test never touch the real ones.
    Removes the folder and restores HOME afterwards.
*/
class TemporaryHome
{
public:
    TemporaryHome()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("vantrel-home-" + juce::Uuid().toString()))
    {
        // A unique name: CTest runs several test processes at once, and a name that is merely
        // free at this moment can be taken by a parallel process before it is created.
        folder.createDirectory();

        if (const auto* previous = std::getenv ("HOME"))
        {
            previousHome = previous;
            hadHome = true;
        }

        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        if (hadHome)
            setenv ("HOME", previousHome.toRawUTF8(), 1);
        else
            unsetenv ("HOME");

        folder.deleteRecursively();
    }

    const juce::File& getFolder() const noexcept { return folder; }

    /** The preset folder the plug-in uses under this home. */
    juce::File getPresetFolder() const { return getProductFolder().getChildFile ("Presets"); }

    /** The product folder, the older location of user presets. */
    juce::File getProductFolder() const
    {
        return folder.getChildFile ("Documents").getChildFile ("QUORIN").getChildFile ("QUORIN Vantrel");
    }

private:
    juce::File folder;
    juce::String previousHome;
    bool hadHome = false;

    JUCE_DECLARE_NON_COPYABLE (TemporaryHome)
};
