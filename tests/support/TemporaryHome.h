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

/** HOME as given (null: unset) for the object's lifetime, inside a `TemporaryHome`, which
    restores the rest.
*/
class ScopedHome
{
public:
    explicit ScopedHome (const char* value)
    {
        if (value == nullptr)
            unsetenv ("HOME");
        else
            setenv ("HOME", value, 1);
    }

    ~ScopedHome() { setenv ("HOME", previous.toRawUTF8(), 1); }

private:
    juce::String previous { std::getenv ("HOME") };

    JUCE_DECLARE_NON_COPYABLE (ScopedHome)
};

/** Makes `folder` the working folder for the object's lifetime. */
class ScopedWorkingFolder
{
public:
    explicit ScopedWorkingFolder (const juce::File& folder) { folder.setAsCurrentWorkingDirectory(); }
    ~ScopedWorkingFolder() { previous.setAsCurrentWorkingDirectory(); }

private:
    juce::File previous { juce::File::getCurrentWorkingDirectory() };

    JUCE_DECLARE_NON_COPYABLE (ScopedWorkingFolder)
};
