// Paints the editor's widgets in their typical states and writes them as PNG files for people to
// look at, in <build>/ui-png/. A tool, not a test: nothing here is checked; the editor tests probe
// what the widgets paint.
//
// Usage: vantrel_ui_gallery [NAME...]   only the pictures whose names contain one of the NAMEs
#include "ui/gallery/Gallery.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <iostream>

namespace gallery
{
std::vector<Picture>& pictures()
{
    static std::vector<Picture> all;
    return all;
}

Registration::Registration (std::initializer_list<Picture> added)
{
    pictures().insert (pictures().end(), added.begin(), added.end());
}
} // namespace gallery

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    // The pictures are written as the editor tests write theirs when asked.
    setenv ("VANTREL_WRITE_PNGS", "1", 1);
    int painted = 0;

    for (const auto& picture : gallery::pictures())
    {
        bool wanted = argc < 2;

        for (int i = 1; i < argc; ++i)
            wanted = wanted || picture.name.find (argv[i]) != std::string::npos;

        if (! wanted)
            continue;

        std::cout << picture.name << std::endl;
        picture.paint();
        ++painted;
    }

    std::cout << painted << " pictures in " << VANTREL_UI_PNG_DIR << std::endl;
    return painted > 0 ? 0 : 1;
}
