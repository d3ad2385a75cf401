/*
 * Builds test input in memory: build zips a list of path-and-bytes entries in the given order into
 * one archive block. plist wraps dictionary text in a property-list document, and categoriesEntry
 * forms the Categories key with its string array for that text. pngImage and jpegImage encode a
 * solid orange image of the requested size.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** Builds zip archives and small documents in memory for the preset tests. */
namespace PresetArchiveBuilder
{
struct Entry
{
    juce::String path;
    juce::MemoryBlock data;
};

// A folder entry has no data; build tells it apart only by the trailing slash in its path.
inline Entry folder (const juce::String& path) { return { path, {} }; }

inline Entry text (const juce::String& path, const juce::String& content)
{
    // The size comes from getNumBytesAsUTF8, so the block holds the text's UTF-8 bytes without a
    // terminating null.
    return { path, juce::MemoryBlock (content.toRawUTF8(), content.getNumBytesAsUTF8()) };
}

inline juce::MemoryBlock build (const std::vector<Entry>& entries)
{
    juce::ZipFile::Builder builder;

    // Paths ending in '/' are stored at compression level 0, all others at level 6, and every
    // entry gets the same fixed time.
    for (const auto& entry : entries)
        builder.addEntry (new juce::MemoryInputStream (entry.data, true), entry.path.endsWithChar ('/') ? 0 : 6,
                          entry.path, juce::Time (2024, 0, 1, 0, 0));

    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

/** A property-list document whose dictionary holds `entries`, in the plug-in's own layout. */
inline juce::String plist (const juce::String& entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<plist version=\"1.0\">\r\n  <dict>\r\n" + entries +
           "  </dict>\r\n</plist>\r\n";
}

inline juce::String categoriesEntry (std::initializer_list<const char*> categories)
{
    juce::String result = "<key>Categories</key><array>";

    for (const auto* category : categories)
        result << "<string>" << category << "</string>";

    return result + "</array>";
}

inline juce::MemoryBlock encodeImage (juce::ImageFileFormat& format, int width, int height)
{
    // An RGB image has no alpha channel, so the decoded picture's bounds are exactly width by
    // height.
    juce::Image image (juce::Image::RGB, width, height, true);
    image.clear (image.getBounds(), juce::Colours::orange);
    juce::MemoryOutputStream out;
    format.writeImageToStream (image, out);
    return out.getMemoryBlock();
}

inline juce::MemoryBlock pngImage (int width, int height)
{
    juce::PNGImageFormat png;
    return encodeImage (png, width, height);
}

inline juce::MemoryBlock jpegImage (int width, int height)
{
    juce::JPEGImageFormat jpeg;
    return encodeImage (jpeg, width, height);
}
} // namespace PresetArchiveBuilder
