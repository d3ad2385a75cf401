#include "UiTestSupport.h"

#include "support/MessageLoop.h"

#include <cstdlib>

namespace uitest
{
juce::Image render (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()),
                       true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}

void writePngIfAsked (const juce::Image& image, const std::string& name)
{
    if (std::getenv ("VANTREL_WRITE_PNGS") == nullptr)
        return;

    const juce::File folder (VANTREL_UI_PNG_DIR);
    folder.createDirectory();
    auto file = folder.getChildFile (juce::String (name) + ".png");
    file.deleteFile();
    // Seen as in the editor: over its background colour.
    juce::Image onBackground (juce::Image::RGB, image.getWidth(), image.getHeight(), false);
    {
        juce::Graphics g (onBackground);
        g.fillAll (juce::Colour (0xff1d1d1d));
        g.drawImageAt (image, 0, 0);
    }

    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    ASSERT_TRUE (stream.openedOk() && png.writeImageToStream (onBackground, stream)) << file.getFullPathName();
}

testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance)
{
    // Compared as stored (premultiplied): reading back unpremultiplied would add rounding of up to
    // 255 / alpha per channel.
    const juce::Image::BitmapData data (image, x, y, 1, 1);
    auto actual = data.getPixelColour (0, 0).getPixelARGB();
    const auto wanted = expected.getPixelARGB();
    const auto close = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };

    if (close (actual.getAlpha(), wanted.getAlpha()) && close (actual.getRed(), wanted.getRed()) &&
        close (actual.getGreen(), wanted.getGreen()) && close (actual.getBlue(), wanted.getBlue()))
        return testing::AssertionSuccess();

    return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is 0x"
                                       << image.getPixelAt (x, y).toDisplayString (true).toStdString()
                                       << ", expected 0x" << expected.toDisplayString (true).toStdString();
}

testing::AssertionResult pixelNear (const juce::Image& image, int x, int y, juce::Colour expected)
{
    return pixelIs (image, x, y, expected, 1);
}

juce::MouseEvent makePress (juce::Component& component, juce::Point<float> position, bool rightButton)
{
    const auto mods = rightButton ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (source, position, juce::ModifierKeys (mods), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component,
                             &component, now, position, now, 1, false);
}

ScopedMetrics::ScopedMetrics (float referenceHeight, float currentHeight, float pageAreaFraction)
    : saved { UIMetrics::referenceHeight,    UIMetrics::currentHeight,  UIMetrics::lineThickness,
              UIMetrics::fontHeight,         UIMetrics::margin,         UIMetrics::headerHeight,
              UIMetrics::pageSelectorHeight, UIMetrics::keyboardHeight, UIMetrics::pageAreaFraction }
{
    UIMetrics::compute (referenceHeight, false, false);
    UIMetrics::currentHeight = currentHeight;
    UIMetrics::pageAreaFraction = pageAreaFraction;
}

ScopedMetrics::~ScopedMetrics()
{
    UIMetrics::referenceHeight = saved[0];
    UIMetrics::currentHeight = saved[1];
    UIMetrics::lineThickness = saved[2];
    UIMetrics::fontHeight = saved[3];
    UIMetrics::margin = saved[4];
    UIMetrics::headerHeight = saved[5];
    UIMetrics::pageSelectorHeight = saved[6];
    UIMetrics::keyboardHeight = saved[7];
    UIMetrics::pageAreaFraction = saved[8];
}

void clickInWindow (juce::Component& window, juce::Point<float> position, bool rightButton)
{
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto button = rightButton ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
    const auto source = juce::MouseInputSource::InputSourceType::mouse;
    // Far apart in time, so that no two clicks make a double click.
    static juce::int64 time = 1000;
    peer->handleMouseEvent (source, position, juce::ModifierKeys (button), 0.0f, 0.0f, time += 1000);
    peer->handleMouseEvent (source, position, juce::ModifierKeys(), 0.0f, 0.0f, time += 50);
}

bool showAsWindow (juce::Component& component)
{
    component.addToDesktop (0);
    component.setVisible (true);
    return runMessageLoopUntil ([&component] { return component.isShowing(); }, 5000);
}

bool runMessageLoopUntil (const std::function<bool()>& done, int timeoutMs)
{
    return testsupport::runMessageLoopUntil (done, timeoutMs);
}
float yAtColumn (const juce::Path& path, int column)
{
    juce::Path::Iterator it (path);
    int index = -1;
    while (it.next())
    {
        if (it.elementType == juce::Path::Iterator::lineTo && ++index == column)
        {
            EXPECT_FLOAT_EQ (it.x1, static_cast<float> (column));
            return it.y1;
        }
    }
    ADD_FAILURE() << "no column " << column;
    return 0.0f;
}
} // namespace uitest
