/*
 * Tests for the layout framework. A Page places Sections in rows by width and height weights, and
 * a later row hangs below an anchor entry. A Section places its containers in weighted columns of
 * cells under a title strip, and picks out an optional header switch and LED. A PageSelector lays
 * out one toggle button per page and reports clicks. The `cell` and `column` helpers build
 * layouts, and `SectionFixture` owns one plain container per listed id. Containers must be added
 * before applyColour or setBounds, which throw when a cell's container is missing.
 */
#include "ui/framework/Section.h"
#include "ui/framework/OnOffContainer.h"
#include "ui/framework/Page.h"
#include "ui/framework/PageSelector.h"
#include "ui/support/TestContainers.h"
#include "ui/support/TestProcessor.h"
#include "ui/support/UiTestSupport.h"
#include "ui/widgets/LEDContainer.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>

using R = juce::Rectangle<int>;

namespace
{
// Defaults give a full-height cell with no gap above it and no alternates.
SectionCell cell (int id, float heightWeight = 1.0f, float topGap = 0.0f, std::vector<int> alternates = {})
{
    SectionCell c;
    c.parameterId = id;
    c.heightWeight = heightWeight;
    c.topGap = topGap;
    c.alternateIds = std::move (alternates);
    return c;
}

// A column's cells stack top to bottom, and its weight sets its share of the section's width.
SectionColumn column (std::vector<SectionCell> cells, float widthWeight) { return { std::move (cells), widthWeight }; }

/** A section with one plain container per id it lists, all added. */
struct SectionFixture
{
    // The name "Filter" is passed as given; the Section's own name comes back upper-cased.
    SectionFixture (std::vector<SectionColumn> columns, juce::Colour colour = juce::Colour (0xff00b8f8))
        : section (std::move (columns), "Filter", colour)
    {
    }

    void addAll()
    {
        // getParameterIds includes alternates and header ids, so every id the section lists gets a
        // container.
        for (auto id : section.getParameterIds())
        {
            // The map owns each container and the section is handed only a raw pointer, so
            // containers must outlive the section's use of them.
            auto& c = owned[id];
            c = std::make_unique<uitest::PlainContainer> ("");
            section.addContainer (id, c.get());
        }
    }

    Section section;
    // Keyed by parameter id, so tests can fetch a container by the id it was added under.
    std::map<int, std::unique_ptr<uitest::PlainContainer>> owned;
};

// Records every page index reported through pageSelected, in order.
struct SelectionRecorder : PageSelectorDelegate
{
    void pageSelected (int index) override { selected.push_back (index); }
    std::vector<int> selected;
};
} // namespace

// Each entry is {section, width weight, row, height weight, anchor}. Widths within a row scale by
// weight over maxRowWidth, and heights scale over totalHeight. For example, weights 1, 2 and 1 sum
// to 4, so each unit is 1000 / 4 = 250 wide.
TEST (Page, RowsAndWeights)
{
    Section a ({}, "a", {}), b ({}, "b", {}), c3 ({}, "c", {}), d ({}, "d", {});

    struct Case
    {
        const char* what;
        std::vector<PageEntry> entries;
        float maxRowWidth, totalHeight;
        std::vector<R> bounds; // for a page of 1000 × 600
    };

    // In the second case the row height is its smallest weight, 0.5, so a unit of height is 600 /
    // 0.5 = 1200 and a weight-1 section runs below the page. In the third, heights 2 + 1 give 200
    // per unit, and row 1 hangs under b at x 500, narrowed from 500 to 250 each to fit the room to
    // its right.
    const Case cases[] = {
        { "one row: widths by weight",
          { { &a, 1.0f, 0, 1.0f, 0 }, { &b, 2.0f, 0, 1.0f, 0 }, { &c3, 1.0f, 0, 1.0f, 0 } },
          4.0f,
          1.0f,
          { { 0, 0, 250, 600 }, { 250, 0, 500, 600 }, { 750, 0, 250, 600 } } },
        { "a row is as tall as its smallest weight",
          { { &a, 1.0f, 0, 1.0f, 0 }, { &b, 1.0f, 0, 0.5f, 0 } },
          2.0f,
          0.5f,
          { { 0, 0, 500, 1200 }, { 500, 0, 500, 600 } } },
        { "a second row starts below its anchor",
          { { &a, 1.0f, 0, 2.0f, 0 }, { &b, 1.0f, 0, 2.0f, 0 }, { &c3, 1.0f, 1, 1.0f, 1 }, { &d, 1.0f, 1, 1.0f, 1 } },
          2.0f,
          3.0f,
          { { 0, 0, 500, 400 }, { 500, 0, 500, 400 }, { 500, 400, 250, 200 }, { 750, 400, 250, 200 } } },
        { "no entries", {}, 0.0f, 0.0f, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Page page (c.entries, "Main");
        EXPECT_FLOAT_EQ (page.maxRowWidth, c.maxRowWidth);
        EXPECT_FLOAT_EQ (page.totalHeight, c.totalHeight);
        // layOut only computes bounds; setBounds must then apply the same rectangles to the
        // sections and make them children of the page.
        EXPECT_EQ (page.layOut (1000.0f, 600.0f), c.bounds);
        page.setBounds (0, 0, 1000, 600);

        for (size_t i = 0; i < c.entries.size(); ++i)
        {
            EXPECT_EQ (c.entries[i].section->getBounds(), c.bounds[i]);
            EXPECT_EQ (c.entries[i].section->getParentComponent(), &page);
        }
    }
}

// The rows after the first stay on the page whatever their weights: a row wider than the room
// right of its anchor is narrowed to it, a row starts directly below its anchor however many rows
// came before, and a section taller than the room below its anchor ends at the page's bottom. The
// first row is laid out by its weights alone (a section taller than its row spans the rows below).
TEST (Page, LaterRowsStayInsideThePage)
{
    // In the first case, widths 2 + 1 split 1000 into 666 and 333. a's height weight of 2 makes it
    // 600 tall and b 300, so c3 hangs under b at (666, 300).
    Section a ({}, "a", {}), b ({}, "b", {}), c3 ({}, "c", {}), d ({}, "d", {});

    struct Case
    {
        const char* what;
        std::vector<PageEntry> entries;
        std::vector<R> bounds; // for a page of 1000 × 600
    };

    const Case cases[] = {
        { "a tall section beside two stacked ones",
          { { &a, 2.0f, 0, 2.0f, 0 }, { &b, 1.0f, 0, 1.0f, 0 }, { &c3, 1.0f, 1, 1.0f, 1 } },
          { { 0, 0, 666, 600 }, { 666, 0, 333, 300 }, { 666, 300, 333, 300 } } },
        { "a second row as wide as the widest, under the last entry",
          { { &a, 1.0f, 0, 1.0f, 0 }, { &b, 1.0f, 0, 1.0f, 0 }, { &c3, 2.0f, 1, 1.0f, 1 } },
          { { 0, 0, 500, 300 }, { 500, 0, 500, 300 }, { 500, 300, 500, 300 } } },
        { "a third row",
          { { &a, 1.0f, 0, 1.0f, 0 }, { &b, 1.0f, 1, 1.0f, 0 }, { &c3, 1.0f, 2, 1.0f, 1 } },
          { { 0, 0, 1000, 200 }, { 0, 200, 1000, 200 }, { 0, 400, 1000, 200 } } },
        { "a second-row section taller than the room below",
          { { &a, 1.0f, 0, 1.0f, 0 }, { &b, 1.0f, 0, 1.0f, 0 }, { &c3, 1.0f, 1, 2.0f, 0 }, { &d, 1.0f, 1, 1.0f, 0 } },
          { { 0, 0, 500, 300 }, { 500, 0, 500, 300 }, { 0, 300, 500, 300 }, { 500, 300, 500, 300 } } },
        { "an anchor as tall as the page",
          { { &a, 1.0f, 0, 2.0f, 0 }, { &b, 1.0f, 0, 1.0f, 0 }, { &c3, 1.0f, 1, 1.0f, 0 } },
          { { 0, 0, 500, 600 }, { 500, 0, 500, 300 }, { 0, 600, 500, 0 } } },
    };

    const R page (0, 0, 1000, 600);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case lays out a fresh Page, so no state carries over between cases.
        const auto bounds = Page (c.entries, "Main").layOut (1000.0f, 600.0f);
        EXPECT_EQ (bounds, c.bounds);

        // A zero-height rectangle on the bottom edge, as in the last case, still counts as inside
        // the page.
        for (const auto& r : bounds)
            EXPECT_TRUE (page.contains (r)) << r.toString();
    }
}

// The anchor index is resolved at layout time, not at construction, so only layOut throws.
TEST (Page, AnAnchorThatIsNoEarlierEntryThrows)
{
    Section a ({}, "a", {}), b ({}, "b", {});
    Page page ({ { &a, 1.0f, 0, 1.0f, 0 }, { &b, 1.0f, 1, 1.0f, 5 } }, "Main");
    // Anchor 5 names no entry, so std::out_of_range is expected.
    EXPECT_THROW (page.layOut (100.0f, 100.0f), std::out_of_range);
}

// Column widths scale by weight over the content width, and cell heights scale over the column's
// total of gaps and weights, below the header. A cell's widthFactor narrows it within its column.
// A zero width or height weight produces no bounds at all.
TEST (Section, CellLayout)
{
    struct Case
    {
        const char* what;
        std::vector<SectionColumn> columns;
        float header;
        std::vector<R> bounds; // content area (6, 3, 194, 294)
    };

    const Case cases[] = {
        // Σw = 2.5: unitX = 77.6; unitY = 294 − 49.5.
        { "columns of weights 1 and 1.5 split 40 % / 60 %",
          { column ({ cell (1) }, 1.0f), column ({ cell (2) }, 1.5f) },
          49.5f,
          { { 6, 52, 78, 245 }, { 83, 52, 117, 245 } } },
        // T = 3: unitY = 98.
        { "a top gap of 2.5 and a height of 0.5",
          { column ({ cell (1, 0.5f, 2.5f) }, 1.0f), column ({ cell (2) }, 1.0f) },
          0.0f,
          { { 6, 248, 98, 50 }, { 103, 3, 98, 99 } } },
        { "stacked cells and a narrower one",
          { column ({ cell (1), cell (2) }, 1.0f),
            []
            {
                auto c = column ({ cell (3) }, 1.0f);
                c.cells[0].widthFactor = 0.5f;
                return c;
            }() },
          0.0f,
          { { 6, 3, 98, 148 }, { 6, 150, 98, 148 }, { 103, 3, 49, 148 } } },
        { "no width", { column ({ cell (1) }, 0.0f) }, 0.0f, {} },
        { "no height", { column ({ cell (1, 0.0f) }, 1.0f) }, 0.0f, {} },
    };

    // layOutCells is static, so the layout is checked without any containers.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (Section::layOutCells (c.columns, { 6, 3, 194, 294 }, c.header), c.bounds);
    }
}

// Alternates share their cell's bounds but stay hidden until chosen, and still receive the
// section's accent colour.
TEST (Section, ContainersTitleAndAlternates)
{
    uitest::ScopedMetrics metrics (540.0f, 540.0f); // margin 3.3, title font 45, title strip 49.5
    SectionFixture f ({ column ({ cell (1, 1.0f, 0.0f, { 7, 8 }) }, 1.0f), column ({ cell (2) }, 1.5f) });
    EXPECT_EQ (f.section.name, "FILTER");
    EXPECT_EQ (f.section.titleLabel->getText(), "FILTER");
    EXPECT_EQ (f.section.titleLabel->findColour (juce::Label::textColourId), juce::Colour (0xff00b8f8));
    // Alternate ids follow their cell's own id: 1, then 7 and 8, then 2.
    EXPECT_EQ (f.section.getParameterIds(), (std::vector<int> { 1, 7, 8, 2 }));

    f.addAll();
    f.section.applyColour();
    f.section.setBounds (0, 0, 206, 300);
    EXPECT_EQ (f.section.contentArea, R (6, 3, 194, 294));
    EXPECT_FLOAT_EQ (f.section.headerHeight, 49.5f);
    EXPECT_EQ (f.section.titleLabel->getBounds(), R (6, 3, 194, 49));
    EXPECT_EQ (f.owned[1]->getBounds(), R (6, 52, 78, 245));
    EXPECT_EQ (f.owned[2]->getBounds(), R (83, 52, 117, 245));

    // Both alternates take cell 1's bounds and colour but remain invisible.
    for (auto id : { 7, 8 })
    {
        EXPECT_EQ (f.owned[id]->getBounds(), f.owned[1]->getBounds());
        EXPECT_FALSE (f.owned[id]->isVisible());
        EXPECT_EQ (f.owned[id]->accentColour, juce::Colour (0xff00b8f8));
    }

    EXPECT_TRUE (f.owned[1]->isVisible());

    // With the title hidden, the cells start at the top of the content area instead of below the
    // 49.5 strip.
    f.section.hideTitle = true;
    f.section.resized();
    EXPECT_FALSE (f.section.titleLabel->isVisible());
    EXPECT_EQ (f.owned[1]->getY(), 3); // the top of the content area
}

// The header switch and LED are taken out of the cell containers and laid out in the title strip,
// with their own titles turned off.
TEST (Section, HeaderSwitchAndLed)
{
    uitest::ScopedMetrics metrics (540.0f, 540.0f);
    SectionFixture f ({ column ({ cell (1) }, 1.0f) });
    f.section.headerSwitchId = 5;
    f.section.ledId = 6;
    // Without hasHeaderSwitch the switch id is left out; when included it comes first, then the
    // LED, then the cells.
    EXPECT_EQ (f.section.getParameterIds(), (std::vector<int> { 6, 1 })); // the switch counts only when used
    f.section.hasHeaderSwitch = true;
    EXPECT_EQ (f.section.getParameterIds(), (std::vector<int> { 5, 6, 1 }));

    uitest::TestProcessor processor;
    OnOffContainer headerSwitch (processor.getEngineParameter (uitest::TestParameterList::enable), "Power",
                                 { "A", "B" });
    uitest::PlainContainer cellContainer ("Cutoff");
    LEDContainer led (nullptr, "Activity");
    f.section.addContainer (5, &headerSwitch);
    f.section.addContainer (6, &led);
    f.section.addContainer (1, &cellContainer);
    f.section.applyColour();
    f.section.setBounds (0, 0, 206, 300);
    EXPECT_EQ (f.section.headerSwitch, &headerSwitch);
    EXPECT_EQ (f.section.headerLed, &led);
    EXPECT_TRUE (led.view->pulseMode);
    EXPECT_TRUE (headerSwitch.buttonLookAndFeel.powerIcon);
    EXPECT_TRUE (headerSwitch.buttonLookAndFeel.iconMode);
    EXPECT_TRUE (headerSwitch.buttonLookAndFeel.onText.isEmpty());
    EXPECT_TRUE (headerSwitch.buttonLookAndFeel.offText.isEmpty());
    // Header containers are not kept in the cell container map.
    EXPECT_EQ (f.section.containers.count (5), 0u);
    EXPECT_EQ (f.section.containers.count (6), 0u);
    EXPECT_EQ (led.accentColour, juce::Colour (0xff00b8f8));

    for (UIContainer* c : { static_cast<UIContainer*> (&headerSwitch), static_cast<UIContainer*> (&led) })
    {
        EXPECT_FALSE (c->showTitle);
        EXPECT_FALSE (c->titleLabel->isVisible());
        EXPECT_FLOAT_EQ (c->getTitleHeight(), 0.0f);
    }

    // Both header pieces are 49-pixel squares at the top of the title strip: the switch at the
    // left edge, and the LED ending at x 205 of the 206-wide section.
    EXPECT_EQ (headerSwitch.getBounds(), R (0, 3, 49, 49));
    EXPECT_EQ (led.getBounds(), R (156, 3, 49, 49));

    // Only an LED container serves as the header LED, only an on/off container as its switch.
    SectionFixture other ({ column ({ cell (1) }, 1.0f) });
    // A container of the wrong type is not taken as the header LED or switch; each pointer stays
    // null.
    other.section.ledId = 6;
    other.section.headerSwitchId = 5;
    other.section.hasHeaderSwitch = true;
    uitest::PlainContainer notALed ("x"), notASwitch ("y");
    other.section.addContainer (6, &notALed);
    other.section.addContainer (5, &notASwitch);
    EXPECT_EQ (other.section.headerLed, nullptr);
    EXPECT_EQ (other.section.headerSwitch, nullptr);
}

// Cell 1's container is added as null and cell 2's never at all, so both applyColour and setBounds
// throw std::out_of_range.
TEST (Section, ACellWithoutItsContainerThrows)
{
    SectionFixture f ({ column ({ cell (1), cell (2) }, 1.0f) });
    f.section.addContainer (1, nullptr);
    EXPECT_THROW (f.section.applyColour(), std::out_of_range);
    EXPECT_THROW (f.section.setBounds (0, 0, 100, 100), std::out_of_range);
}

// The background fades from alpha 0x36 to 0x03 between y 1 and 199, inside a one-pixel transparent
// border.
TEST (Section, BackgroundGradient)
{
    const auto colour = juce::Colour (0xffff8000);
    SectionFixture f ({}, colour);
    f.section.titleLabel->setVisible (false);
    f.section.setBounds (0, 0, 100, 201);
    const auto image = uitest::render (f.section);
    // From alpha 0x36 at y = 1 to 0x03 at y = 199.
    const juce::ColourGradient gradient (colour.withAlpha (juce::uint8 (0x36)), 0.0f, 1.0f,
                                         colour.withAlpha (juce::uint8 (0x03)), 0.0f, 199.0f, false);

    // Pixel y is sampled at its centre, y + 0.5, and mapped onto the 198-pixel gradient starting
    // at y 1, with a tolerance of 2.
    for (int y : { 1, 50, 100, 150, 198 })
        EXPECT_TRUE (uitest::pixelIs (image, 50, y, gradient.getColourAtPosition ((y + 0.5 - 1.0) / 198.0), 2)) << y;

    EXPECT_TRUE (uitest::pixelIs (image, 50, 0, juce::Colours::transparentBlack));
    EXPECT_TRUE (uitest::pixelIs (image, 0, 100, juce::Colours::transparentBlack));
    EXPECT_TRUE (uitest::pixelIs (image, 99, 100, juce::Colours::transparentBlack));

    // With drawBackground cleared, the same pixel stays transparent.
    f.section.drawBackground = false;
    EXPECT_TRUE (uitest::pixelIs (uitest::render (f.section), 50, 100, juce::Colours::transparentBlack));
}

// A sample section as the editor builds one, for people to look at: three toggles and a control
// with connectors, in the section's colour.
TEST (Section, SampleSectionDrawing)
{
    // The image is written out only when asked, and the checks confirm the accent colour reaches
    // the enabled toggle and the connector.
    uitest::ScopedMetrics metrics (540.0f, 540.0f, 0.7f);
    Section section ({ column ({ cell (1), cell (2) }, 1.0f), column ({ cell (3, 2.0f) }, 1.0f),
                       column ({ cell (4, 1.0f, 0.5f) }, 1.2f) },
                     "Filter", juce::Colour (0xff00b8f8));
    uitest::ToggleContainer enable ("Enable", "", true);
    uitest::ToggleContainer mode ("Mode", "lowpass", false);
    mode.lookAndFeel.iconMode = true;
    uitest::ToggleContainer twice ("Double", "", false);
    uitest::PlainContainer linked ("Linked");
    linked.connectors = { true, true };
    section.addContainer (1, &enable);
    section.addContainer (2, &twice);
    section.addContainer (3, &mode);
    section.addContainer (4, &linked);
    section.applyColour();
    section.setBounds (0, 0, 420, 260);

    const auto image = uitest::render (section);
    uitest::writePngIfAsked (image, "sample-section");
    EXPECT_EQ (enable.lookAndFeel.accentColour, juce::Colour (0xff00b8f8));
    // The button's centre is moved into the section's coordinates by adding its container's
    // position.
    const auto on = enable.button.getBounds().getCentre() + enable.getPosition();
    EXPECT_TRUE (uitest::pixelIs (image, on.x, on.y, juce::Colour (0xff00b8f8)));
    // The connector is probed one pixel inside the container's left edge, at its connector height.
    const auto y = static_cast<int> (linked.getConnectorY()) + linked.getY();
    EXPECT_TRUE (uitest::pixelIs (image, linked.getX() + 1, y, juce::Colour (0xff00b8f8)));
}

// Buttons share the width inside a one-pixel border: 302 − 2 = 300 over three buttons is 100 each,
// and 30 − 2 gives a height of 28.
TEST (PageSelector, ButtonsShareTheWidthAndReportClicks)
{
    SelectionRecorder recorder;
    PageSelector selector (&recorder);
    selector.setBounds (0, 0, 302, 30);
    selector.setPages ({ "Synth", "Modulation", "Arp" }, 1);
    ASSERT_EQ (selector.buttons.size(), 3u);

    // Only the button for the selected page, index 1, starts toggled on.
    const R expected[] = { { 1, 1, 100, 28 }, { 101, 1, 100, 28 }, { 201, 1, 100, 28 } };

    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (selector.buttons[i]->getBounds(), expected[i]);
        EXPECT_EQ (selector.buttons[i]->getToggleState(), i == 1);
        EXPECT_EQ (&selector.buttons[i]->getLookAndFeel(), &selector.lookAndFeel);
    }

    EXPECT_EQ (selector.buttons[2]->getButtonText(), "Arp");
    // Clicking button 2 reports index 2 to the delegate.
    selector.buttons[2]->onClick();
    EXPECT_EQ (recorder.selected, std::vector<int> { 2 });

    // With no delegate, a click reports nothing.
    PageSelector withoutDelegate (nullptr);
    withoutDelegate.setPages ({ "A", "B" }, 0);
    withoutDelegate.buttons[1]->onClick(); // nothing to tell
    withoutDelegate.setBounds (0, 0, 1, 1);
    // A 1 × 1 selector leaves no room inside the border, so buttons get zero size at (1, 1).
    EXPECT_EQ (withoutDelegate.buttons[1]->getBounds(), R (1, 1, 0, 0));
}
