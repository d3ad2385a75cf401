/*
 * Tests for WavetableViewContainer and TableWaveshaperViewContainer through their shared
 * TableViewContainer base. Each window reads a table owned elsewhere through three raw pointers:
 * the data, the row count and a changed flag, all filled in by TableSource. refreshFromParameter
 * clears the changed flag, takes the row count and schedules a repaint. Painting then builds
 * stackPath, the layered 3D curves, or curvePath, the 2D curve. Tests that supply a table null the
 * three pointers before the source leaves scope, because the window is a fixture member and
 * outlives it.
 */
#include "support/RepaintCounter.h"
#include "support/TestProcessor.h"
#include "support/UiTestSupport.h"
#include "support/WidgetTestSupport.h"
#include "ui/framework/UIMetrics.h"
#include "ui/widgets/TableWaveshaperViewContainer.h"
#include "ui/widgets/WavetableViewContainer.h"

#include "engine/Parameter.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using uitest::TestParameterList;

/** An owner's table: `rows` rows of 400 columns, row r holding the constant value values[r]. */
struct TableSource
{
    // Every row is 400 equal values, so any column read from row r returns values[r].
    explicit TableSource (std::vector<float> rowValues)
        : rowCount (static_cast<int> (rowValues.size()))
    {
        for (auto v : rowValues)
            values.insert (values.end(), 400, v);
    }

    // Raising changed makes the window rebuild at its next refresh. The window keeps raw pointers
    // into this object, so they must be cleared before it is destroyed.
    void supplyTo (TableWindow& window)
    {
        window.table = values.data();
        window.rowCount = &rowCount;
        window.tableChanged = &changed;
        changed = true;
    }

    std::vector<float> values;
    int rowCount;
    // Atomic because the window both reads this flag and clears it.
    std::atomic<bool> changed { false };
};

/** The y of every sub-path's start, in the order the path holds them. */
std::vector<float> subPathStarts (const juce::Path& path)
{
    std::vector<float> starts;
    juce::Path::Iterator it (path);

    // Every startNewSubPath element begins a new curve; y1 holds its start y.
    while (it.next())
        if (it.elementType == juce::Path::Iterator::startNewSubPath)
            starts.push_back (it.y1);

    return starts;
}

/** What a click on the mode toggle does: the state flips, then the click handler runs. */
void clickToggle (TableViewContainer& c)
{
    // The state changes without notification first, so onClick reads the new state, as it would
    // after a real click.
    c.modeToggle->setToggleState (! c.modeToggle->getToggleState(), juce::dontSendNotification);
    c.modeToggle->onClick();
}

struct TableViewFixture : testing::Test
{
    TableViewFixture()
    {
        // Both containers are attached and laid out at 400 × 300 before any test runs.
        for (auto* c : { static_cast<TableViewContainer*> (&wavetable), static_cast<TableViewContainer*> (&shaper) })
        {
            c->attach (processor.state);
            c->setBounds (0, 0, 400, 300);
        }
    }

    Parameter* engine (TestParameterList::Id id) { return processor.getEngineParameter (id); }

    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
    // Declared after processor because the initialisers call engine(), which reads from processor.
    WavetableViewContainer wavetable { engine (TestParameterList::mix), engine (TestParameterList::gain), "Table" };
    TableWaveshaperViewContainer shaper { engine (TestParameterList::mix), engine (TestParameterList::gain),
                                          engine (TestParameterList::enable), "Shaper" };
};

TEST_F (TableViewFixture, LaysOutWindowSlidersToggleAndSwitchByTheirFractions)
{
    struct Row
    {
        TableViewContainer* container;
        float column, strip;
    };

    // Fractions of the content width: the right-hand column and the bottom strip, larger for the
    // wavetable.
    for (auto row : { Row { &wavetable, 0.11f, 0.09f }, Row { &shaper, 0.06f, 0.05f } })
    {
        auto& c = *row.container;
        SCOPED_TRACE (c.title);
        const auto ml = c.getLeftMargin();
        const auto mt = c.getTopMargin();
        const auto w = 400.0f - ml - c.getRightMargin();
        const auto h = 300.0f - mt - c.getBottomMargin();
        // For example, with 380 px of content width, the wavetable's column is 41.8 px and its
        // strip 34.2 px.
        const auto col = w * row.column;
        const auto s = w * row.strip;
        auto rect = [] (float x, float y, float width, float height)
        { return juce::Rectangle<int> ((int) x, (int) y, (int) width, (int) height); };

        EXPECT_FALSE (c.titleLabel->isVisible());
        EXPECT_EQ (c.window->getBounds(), rect (ml, mt, w - col, h - s));
        EXPECT_EQ (c.mainSlider->getBounds(), rect (w + ml - col, mt, col, h - s));
        // The strip's top is pushed down by one left margin, which leaves a gap below the window.
        EXPECT_EQ (c.secondSlider->getBounds(), rect (ml, h + mt - s + ml, w - col, s));
        EXPECT_EQ (c.modeToggle->getBounds(), rect (ml * 0.5f + w + ml - col, h + mt - s + ml, col - ml, s));
        EXPECT_EQ (c.secondSlider->slider.getSliderStyle(), juce::Slider::LinearHorizontal);
        EXPECT_EQ (c.mainSlider->slider.getSliderStyle(), juce::Slider::LinearVertical);
        EXPECT_FALSE (c.mainSlider->titleLabel->isVisible());
        // The hidden title label stays child 0, so the window is the second child.
        EXPECT_EQ (c.getIndexOfChildComponent (c.window.get()), 1); // after the hidden title label
    }

    const auto h = 300.0 - shaper.getTopMargin() - shaper.getBottomMargin();
    const auto w = 400.0 - shaper.getLeftMargin() - shaper.getRightMargin();
    // Both the x and the y come from fractions of the content height; only the width uses the
    // content width.
    EXPECT_EQ (shaper.symmetrySwitch->getBounds(),
               juce::Rectangle<int> ((int) (h * 0.04), (int) (h * 0.05), (int) (w * 0.08), (int) (h * 0.12)));
    EXPECT_EQ (shaper.symmetrySwitch->buttonLookAndFeel.onText, "Asym");
    EXPECT_EQ (shaper.symmetrySwitch->buttonLookAndFeel.offText, "Sym");
}

TEST_F (TableViewFixture, StacksOneCurvePerRowUpToTheLayerLimit)
{
    // Rows of constant values 0: each curve is a level line at its baseline.
    struct Case
    {
        TableViewContainer* container;
        int rows;
        std::vector<float> baselines; // fractions of the height, first row first
    };

    // Fraction of the height for layer t of n; the first row has t = 0 and sits lowest: (6 × 1 +
    // 1) / 8 = 0.875, while t = 1 gives 1 / 8 = 0.125.
    const auto layerBase = [] (float layers, float t) { return (layers * (1.0f - t) + 1.0f) / (layers + 2.0f); };
    // The wavetable draws all six rows, the waveshaper only five curves for six rows, and one row
    // is drawn at mid height.
    const Case cases[] = {
        { &wavetable, 1, { 0.5f } },
        { &wavetable,
          6,
          { layerBase (6, 0), layerBase (6, 0.2f), layerBase (6, 0.4f), layerBase (6, 0.6f), layerBase (6, 0.8f),
            layerBase (6, 1) } },
        { &shaper,
          6,
          { layerBase (5, 0), layerBase (5, 0.25f), layerBase (5, 0.5f), layerBase (5, 0.75f), layerBase (5, 1) } },
        { &shaper, 1, { 0.5f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.container->title + " with " + std::to_string (c.rows) + " rows");
        TableSource source (std::vector<float> (static_cast<size_t> (c.rows), 0.0f));
        auto& window = *c.container->window;
        source.supplyTo (window);
        window.setThreeD (true);
        c.container->refreshFromParameter();
        // Emptying stackPath makes sure the render below builds it anew.
        window.stackPath.clear();
        uitest::render (*c.container);

        const auto starts = subPathStarts (window.stackPath);
        ASSERT_EQ (starts.size(), c.baselines.size());
        const auto height = static_cast<float> (window.getHeight());

        for (size_t i = 0; i < starts.size(); ++i)
            EXPECT_NEAR (starts[i], c.baselines[i] * height, 1.0e-3f) << i;

        // The last point sits at 399/400 of the width, not at the right edge.
        const auto bounds = window.stackPath.getBounds();
        // Column i is drawn at i / 400 of the width, so the last column, 399, ends just short of
        // the edge.
        EXPECT_NEAR (bounds.getRight(), 399.0f / 400.0f * static_cast<float> (window.getWidth()), 1.0e-3f);
        // The pointers must not outlive source, which is destroyed at the end of this iteration.
        window.table = nullptr; // the source goes out of scope
        window.rowCount = nullptr;
        window.tableChanged = nullptr;
    }
}

TEST_F (TableViewFixture, PositionsInterpolateBetweenRowsAndMapIntoTheTable)
{
    // Two rows of 0 and 1 in 2D: baseline 0.5, amplitude 0.45, so the curve's y tells the value.
    TableSource source ({ 0.0f, 1.0f });
    auto& window = *shaper.window;
    source.supplyTo (window);
    shaper.refreshFromParameter();
    const auto height = static_cast<float> (window.getHeight());

    struct Case
    {
        float position, value;
    };

    // The position blends between the rows, so 0.25 gives a quarter of the way from 0 to 1.
    // Out-of-range values clamp to the ends, NaN gives the first row and infinity the last.
    for (auto c : { Case { 0.0f, 0.0f }, Case { 0.25f, 0.25f }, Case { 1.0f, 1.0f }, Case { 1.5f, 1.0f },
                    Case { -0.5f, 0.0f }, Case { std::numeric_limits<float>::quiet_NaN(), 0.0f },
                    Case { std::numeric_limits<float>::infinity(), 1.0f } })
    {
        SCOPED_TRACE (c.position);
        juce::Path path;
        window.drawTableCurve (path, c.position);
        ASSERT_FALSE (path.isEmpty());
        const auto bounds = path.getBounds();
        // A value of 1 sits at 0.05 of the height and 0 at 0.5 of the height.
        EXPECT_NEAR (bounds.getY(), (0.5f - c.value * 0.45f) * height, 1.0e-3f);
        // Rows are constant, so every curve is flat.
        EXPECT_NEAR (bounds.getHeight(), 0.0f, 1.0e-3f);
    }

    window.table = nullptr;
    window.rowCount = nullptr;
    window.tableChanged = nullptr;
}

TEST_F (TableViewFixture, WithoutATableOnlyTheGridAndBorderAreDrawnAndEverythingSurvives)
{
    for (auto* c : { static_cast<TableViewContainer*> (&wavetable), static_cast<TableViewContainer*> (&shaper) })
    {
        // Refreshing with null table pointers must not crash or build paths.
        for (int i = 0; i < 3; ++i)
            c->refreshFromParameter();

        clickToggle (*c);
        c->refreshFromParameter();
        uitest::render (*c);
        // Two toggles restore each container's starting mode.
        clickToggle (*c);
        c->refreshFromParameter();
        EXPECT_TRUE (c->window->stackPath.isEmpty());
        EXPECT_TRUE (c->window->curvePath.isEmpty());
    }

    // The wavetable (3D again) shows only its border; the table waveshaper (2D) its grid as well.
    const auto wavetableImage = uitest::render (*wavetable.window);
    const auto w = wavetable.window->getWidth();
    const auto h = wavetable.window->getHeight();
    EXPECT_TRUE (uitest::pixelIs (wavetableImage, w / 2, h / 2, juce::Colours::transparentBlack));
    // Thin lines cover their pixels partly: check the premultiplied shade, not the coverage.
    auto shadeOf = [] (const juce::Image& image, int x, int y)
    {
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        const auto* p = reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y));
        EXPECT_GT (p->getAlpha(), 0) << x << ", " << y;
        EXPECT_EQ (p->getRed(), p->getGreen());
        EXPECT_EQ (p->getRed(), p->getBlue());
        return p->getAlpha() > 0 ? static_cast<float> (p->getRed()) / static_cast<float> (p->getAlpha()) : -1.0f;
    };
    EXPECT_NEAR (shadeOf (wavetableImage, 0, h / 2), 1.0f, 0.01f) << "white border";

    const auto shaperImage = uitest::render (*shaper.window);
    const auto sw = shaper.window->getWidth();
    const auto sh = shaper.window->getHeight();
    // x at half the width crosses the vertical centre line; y at a quarter of the height crosses a
    // horizontal grid line.
    EXPECT_NEAR (shadeOf (shaperImage, sw / 2, sh / 3), 0.5f, 0.01f) << "grey centre line";
    EXPECT_NEAR (shadeOf (shaperImage, sw / 3, sh / 4), 0.5f, 0.01f) << "grey quarter line";
    // A point away from every grid line stays empty.
    EXPECT_TRUE (uitest::pixelIs (shaperImage, sw / 3, sh / 3, juce::Colours::transparentBlack));
}

TEST_F (TableViewFixture, TheToggleSwitchesModesMirrorsTheFlagAndRebuildsAtTheNextRefresh)
{
    TableSource source ({ 0.0f, 0.5f, 1.0f });
    auto& window = *shaper.window;
    source.supplyTo (window);
    shaper.refreshFromParameter();
    // Both the row and the layer counts follow the three rows.
    EXPECT_EQ (window.rows, 3u);
    EXPECT_EQ (window.layers, 3u);
    EXPECT_FALSE (window.threeD);
    EXPECT_TRUE (wavetable.window->threeD);
    EXPECT_TRUE (wavetable.modeToggle->getToggleState());

    bool mirrored = false;
    // The container writes its mode into this flag whenever the toggle is clicked.
    shaper.modeFlag = &mirrored;
    uitest::render (shaper);
    ASSERT_FALSE (window.curvePath.isEmpty());
    clickToggle (shaper);
    EXPECT_TRUE (mirrored);
    EXPECT_TRUE (window.threeD);
    // Toggling raises the source's changed flag, so the next refresh rebuilds the table.
    EXPECT_TRUE (source.changed);

    source.rowCount = 2;
    auto& repaints = uitest::RepaintCounter::install (*shaper.window);
    shaper.refreshFromParameter();
    // The refresh clears the flag, reads the new count of 2, empties curvePath and repaints once.
    EXPECT_FALSE (source.changed);
    EXPECT_EQ (window.rows, 2u);
    EXPECT_TRUE (window.curvePath.isEmpty());
    EXPECT_EQ (repaints.count, 1);

    shaper.refreshFromParameter(); // nothing changed, nothing repainted
    EXPECT_EQ (repaints.count, 1);

    std::atomic<bool> redraw { true };
    // A raised redraw request is cleared by the next refresh and causes one repaint.
    dynamic_cast<TableWaveshaperWindow&> (*shaper.window).redrawRequest = &redraw;
    shaper.refreshFromParameter();
    EXPECT_FALSE (redraw);
    EXPECT_EQ (repaints.count, 2);

    processor.setPlainValue (TestParameterList::mix, 30.0f); // the position without an engine
    shaper.refreshFromParameter();
    // 30 on the 0 … 100 range normalises to 0.3, and a new position triggers one more repaint.
    EXPECT_FLOAT_EQ (window.lastPosition, 0.3f);
    EXPECT_EQ (repaints.count, 3);

    // The cached image is dropped before the table pointers are cleared.
    shaper.window->setCachedComponentImage (nullptr);
    window.table = nullptr;
    window.rowCount = nullptr;
    window.tableChanged = nullptr;
}

TEST_F (TableViewFixture, ClicksAndDragsSetBothParametersAbsolutely)
{
    auto& window = *wavetable.window;
    const auto w = static_cast<float> (window.getWidth());
    const auto h = static_cast<float> (window.getHeight());
    const auto stepsBefore = processor.getUndoStepCount();

    // y 0 is the top of mix's range, and the middle of the width is gain 0.
    uitest::leftClick (window, { w * 0.5f, 0.0f });
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::mix), 100.0f, 1.0e-3f);
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::gain), 0.0f, 1.0e-3f);
    EXPECT_EQ (processor.getUndoStepCount(), stepsBefore + 1);

    // One drag, one undo step; the second parameter's range clamps -100 … 100.
    uitest::leftDrag (window, { w * 0.25f, h * 0.5f }, { { w * 0.75f, h * 0.75f }, { w * 0.0f, h } });
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::mix), 0.0f, 1.0e-3f);
    // Only the drag's final point counts: the bottom-left corner gives mix 0 and gain −24.
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::gain), -24.0f, 1.0e-3f);
    EXPECT_EQ (processor.getUndoStepCount(), stepsBefore + 2);

    // The right button never edits; it offers both parameters to the control editor.
    uitest::RecordingDelegate delegate;
    wavetable.delegate = &delegate;
    // A right press on the window leaves both values as they were.
    window.mouseDown (uitest::makePress (window, { 10.0f, 10.0f }, true));
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::mix), 0.0f, 1.0e-3f);
    uitest::rightPress (wavetable, { 5.0f, 5.0f });
    ASSERT_EQ (delegate.calls.size(), 1u);
    ASSERT_EQ (delegate.calls[0].size(), 2u);
    // Display names are the parameter IDs upper-cased, since neither parameter has a title.
    EXPECT_EQ (delegate.calls[0][0].displayName, "MIX");
    EXPECT_EQ (delegate.calls[0][1].displayName, "GAIN");
}

TEST_F (TableViewFixture, ColourAndGreyingReachTheirChildren)
{
    const juce::Colour green (0xff54bd61);
    shaper.setAccentColour (green);
    wavetable.setAccentColour (green);

    for (auto* c : { static_cast<TableViewContainer*> (&wavetable), static_cast<TableViewContainer*> (&shaper) })
    {
        EXPECT_EQ (c->window->accentColour, green);
        EXPECT_EQ (c->modeToggleLookAndFeel.accentColour, green);
        EXPECT_EQ (c->mainSlider->accentColour, green);
        EXPECT_EQ (c->secondSlider->accentColour, green);
    }

    EXPECT_EQ (shaper.symmetrySwitch->accentColour, green);

    // The waveshaper sets only its own inactive flag and leaves its children untouched, while the
    // wavetable greys its sliders and its toggle.
    shaper.setInactive (true);
    wavetable.setInactive (true);
    EXPECT_TRUE (shaper.inactive);
    EXPECT_FALSE (shaper.mainSlider->inactive);
    EXPECT_FALSE (shaper.modeToggleLookAndFeel.inactive);
    EXPECT_TRUE (wavetable.mainSlider->inactive);
    EXPECT_TRUE (wavetable.secondSlider->inactive);
    EXPECT_TRUE (wavetable.modeToggleLookAndFeel.inactive);
}
} // namespace
