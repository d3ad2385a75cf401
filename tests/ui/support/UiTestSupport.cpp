/*
 * Helpers for the editor tests. The first group works without a window: painting a component into
 * an image, optionally saving it as a PNG, comparing single pixels, and building a press event.
 * `ScopedMetrics` swaps the global `UIMetrics` values for the duration of a scope. The second
 * group works with real desktop windows: it clicks through a peer and runs the message loop until
 * a condition holds or `windowWaitMs` passes. Popup menus go through the same path:
 * `openPopupMenu`, then the checks, then `closePopupMenu`.
 */
#include "UiTestSupport.h"

#include "support/MessageLoop.h"

#include <cstdlib>
#include <map>

namespace uitest
{
juce::Image render (juce::Component& component)
{
    // At least 1×1, so a component with no size still gives an image to paint into.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()),
                       true);
    juce::Graphics g (image);
    // With `true` the component's own alpha level is ignored, so it is painted fully opaque.
    component.paintEntireComponent (g, true);
    return image;
}

void writePngIfAsked (const juce::Image& image, const std::string& name)
{
    // Any value of the variable, even an empty one, turns writing on.
    if (std::getenv ("VANTREL_WRITE_PNGS") == nullptr)
        return;

    const juce::File folder (VANTREL_UI_PNG_DIR);
    folder.createDirectory();
    auto file = folder.getChildFile (juce::String (name) + ".png");
    // `FileOutputStream` appends to an existing file, so the old picture is removed first.
    file.deleteFile();
    // Seen as in the editor: over its background colour.
    juce::Image onBackground (juce::Image::RGB, image.getWidth(), image.getHeight(), false);
    {
        // Filled before drawing, so transparent areas of the image show the background colour.
        juce::Graphics g (onBackground);
        g.fillAll (juce::Colour (0xff1d1d1d));
        g.drawImageAt (image, 0, 0);
    }

    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    // `ASSERT_TRUE` ends this function on failure and reports the path it could not write.
    ASSERT_TRUE (stream.openedOk() && png.writeImageToStream (onBackground, stream)) << file.getFullPathName();
}

testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance)
{
    // Compared as stored (premultiplied): reading back unpremultiplied would add rounding of up to
    // 255 / alpha per channel.
    const juce::Image::BitmapData data (image, x, y, 1, 1);
    // `getPixelARGB` on the expected colour premultiplies it too, so both sides are compared in
    // the same form.
    auto actual = data.getPixelColour (0, 0).getPixelARGB();
    const auto wanted = expected.getPixelARGB();
    // Per channel absolute difference: with tolerance 1, a stored 127 against a wanted 128 passes,
    // and 126 fails.
    const auto close = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };

    if (close (actual.getAlpha(), wanted.getAlpha()) && close (actual.getRed(), wanted.getRed()) &&
        close (actual.getGreen(), wanted.getGreen()) && close (actual.getBlue(), wanted.getBlue()))
        return testing::AssertionSuccess();

    // The message prints `getPixelAt`, which is unpremultiplied, so the shown colour can differ
    // slightly from the value that was compared.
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

// The nine values are saved in a fixed order that the destructor reads back by index.
ScopedMetrics::ScopedMetrics (float referenceHeight, float currentHeight, float pageAreaFraction)
    : saved { UIMetrics::referenceHeight,    UIMetrics::currentHeight,  UIMetrics::lineThickness,
              UIMetrics::fontHeight,         UIMetrics::margin,         UIMetrics::headerHeight,
              UIMetrics::pageSelectorHeight, UIMetrics::keyboardHeight, UIMetrics::pageAreaFraction }
{
    // `compute` runs first, so the two overrides after it are not overwritten by it.
    UIMetrics::compute (referenceHeight, false, false);
    UIMetrics::currentHeight = currentHeight;
    UIMetrics::pageAreaFraction = pageAreaFraction;
}

ScopedMetrics::~ScopedMetrics()
{
    // Each index here must match its position in the constructor's `saved` list.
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
    // Without a peer the component is not on the desktop; the assertion returns from this
    // function.
    ASSERT_NE (peer, nullptr);
    const auto button = rightButton ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
    const auto source = juce::MouseInputSource::InputSourceType::mouse;
    // Far apart in time, so that no two clicks make a double click.
    static juce::int64 time = 1000;
    // The release carries no buttons, which ends the press. Because `time` is static, each click's
    // press lands 1000 ms after the previous release. For example, press at 2000 and release at
    // 2050, then the next press at 3050.
    peer->handleMouseEvent (source, position, juce::ModifierKeys (button), 0.0f, 0.0f, time += 1000);
    peer->handleMouseEvent (source, position, juce::ModifierKeys(), 0.0f, 0.0f, time += 50);
}

bool showAsWindow (juce::Component& component)
{
    component.addToDesktop (0);
    component.setVisible (true);
    // False when the component is not showing within `windowWaitMs`.
    return runMessageLoopUntil ([&component] { return component.isShowing(); }, windowWaitMs);
}

bool runMessageLoopUntil (const std::function<bool()>& done, int timeoutMs)
{
    return testsupport::runMessageLoopUntil (done, timeoutMs);
}

namespace
{
/** The popup menu's window: a component on the desktop, other than the given window, that shows items. */
juce::Component* findPopupMenu (const juce::Component* except)
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != except && c->isShowing() && c->getNumChildComponents() > 0)
            return c;

    return nullptr;
}

/** Item count by column, each column keyed by its items' left edge. */
std::map<int, int> itemsByColumn (const juce::Component& popup)
{
    std::map<int, int> columns;

    // Items with the same left edge count as one column, and the map keeps the columns sorted by
    // x.
    for (auto* item : popup.getChildren())
        ++columns[item->getX()];

    return columns;
}
} // namespace

juce::Component* openPopupMenu (juce::ComboBox& box)
{
    box.showPopup();
    juce::Component* popup = nullptr;
    // The box's own top-level window is also a desktop component, so it is excluded from the
    // search. The lambda stores each result in `popup`, which stays null on timeout.
    runMessageLoopUntil ([&] { return (popup = findPopupMenu (box.getTopLevelComponent())) != nullptr; }, windowWaitMs);
    return popup;
}

testing::AssertionResult popupShowsEveryItem (const juce::Component& popup, int items, int perColumn)
{
    // Checked in this order: the item count, each column's height, every item within the popup
    // (otherwise it scrolls), then the popup within its screen's user area.
    if (popup.getNumChildComponents() != items)
        return testing::AssertionFailure() << popup.getNumChildComponents() << " items shown of " << items;

    for (const auto& [x, count] : itemsByColumn (popup))
        if (count > perColumn)
            return testing::AssertionFailure() << count << " items in the column at x " << x;

    for (auto* item : popup.getChildren())
        if (! popup.getLocalBounds().contains (item->getBounds()))
            return testing::AssertionFailure() << "an item at " << item->getBounds().toString().toStdString()
                                               << " lies outside the popup, which scrolls";

    const auto bounds = popup.getScreenBounds();
    // There may be no display for the bounds, which also counts as running off the screen.
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (bounds);

    if (display == nullptr || ! display->userArea.contains (bounds))
        return testing::AssertionFailure()
               << "the popup at " << bounds.toString().toStdString() << " runs off the screen";

    return testing::AssertionSuccess();
}

// One column for each distinct left edge of the items.
int popupColumns (const juce::Component& popup) { return static_cast<int> (itemsByColumn (popup).size()); }

bool closePopupMenu (juce::Component& popup)
{
    // The safe pointer turns null when the popup is deleted, so the wait ends whether the menu is
    // destroyed or only hidden.
    juce::Component::SafePointer<juce::Component> open (&popup);
    juce::PopupMenu::dismissAllActiveMenus();
    return runMessageLoopUntil ([&] { return open == nullptr || ! open->isShowing(); }, windowWaitMs);
}

float yAtColumn (const juce::Path& path, int column)
{
    juce::Path::Iterator it (path);
    // Only `lineTo` elements are counted, starting from -1, so the first line is column 0. Column
    // 2 is the third line, and its x must be 2.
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
