#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

/** What the owner of a sample view supplies to load audio files into it: the view opens a reader
    for a file the user drags over it or drops on it and asks the loader about it.
*/
class SampleLoader
{
public:
    virtual ~SampleLoader() = default;

    /** Asked while a file is dragged over the view: whether a drop would be loaded. The reader
        belongs to the view and is closed when this returns.
    */
    virtual bool canLoad (juce::AudioFormatReader& reader) = 0;

    /** A dropped or opened file: the loader takes the reader over. */
    virtual void loadSample (std::unique_ptr<juce::AudioFormatReader> reader) = 0;
};
