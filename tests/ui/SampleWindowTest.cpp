/*
 * Tests for the sample display: the peak summary and per-point waveform peaks are checked against
 * a brute-force min/max over the same samples, and the window, cursor view and read-heads view are
 * checked through rendered pixels and child bounds. Rendering and drag tests install
 * `uitest::ScopedMetrics` first, so cursor widths and line thicknesses come from fixed metrics.
 * Cursor drags are recorded through `RecordingCursorDelegate`. `takesClicks` checks that only the
 * cursors intercept clicks. `noise` supplies reproducible data for the comparisons over long
 * buffers.
 */
#include "ui/widgets/SampleWindow.h"
#include "support/UiTestSupport.h"
#include "support/WidgetTestSupport.h"
#include "ui/framework/UIMetrics.h"
#include "ui/widgets/SampleControlViewDelegate.h"
#include "ui/widgets/SamplePeakSummary.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
/** Keeps what the cursors report. */
struct RecordingCursorDelegate : SampleControlViewDelegate
{
    // Each move is stored as (cursor index, position): the first, second and third cursors report
    // as 0, 1 and 2, so one vector keeps the order of moves across all cursors.
    void firstCursorMoved (float p) override { moves.push_back ({ 0, p }); }
    void secondCursorMoved (float p) override { moves.push_back ({ 1, p }); }
    void thirdCursorMoved (float p) override { moves.push_back ({ 2, p }); }
    void cursorDragStarted (int index) override { events.push_back (index); }
    // A drag end is stored as -1 - index so starts and ends share one ordered vector and stay
    // distinct even for cursor 0: a drag of cursor 1 records 1, then -2, and cursor 0's end
    // becomes -1 rather than another 0.
    void cursorDragEnded (int index) override { events.push_back (-1 - index); }

    std::vector<std::pair<int, float>> moves;
    std::vector<int> events;
};

/** Whether the component itself takes clicks (its children may). */
bool takesClicks (const juce::Component& c)
{
    // getInterceptsMouseClicks fills both flags, but only the component's own flag is returned, so
    // a parent whose children take clicks still counts as letting clicks through.
    bool self = false, children = false;
    c.getInterceptsMouseClicks (self, children);
    return self;
}

/** A deterministic noisy signal with a few spikes. */
std::vector<float> noise (size_t count)
{
    std::vector<float> samples (count);
    // A fixed seed makes every run produce the same samples, so a failing span reproduces exactly.
    uint32_t state = 12345;

    for (auto& s : samples)
    {
        state = state * 214013u + 2531011u;
        // Fifteen bits of the state, 0 … 32767, divided by 16384 and shifted down by 1 give values
        // from -1 up to just under 1.
        s = static_cast<float> ((state >> 16) & 0x7fff) / 16384.0f - 1.0f;
    }

    // Spikes start at sample 7 and repeat every 9973 samples, with values 3 to 7 (for example i =
    // 7 gives 3 + 2 = 5), above any noise value, so each span holding one has that spike as its
    // maximum.
    for (size_t i = 7; i < count; i += 9973)
        samples[i] = 3.0f + static_cast<float> (i % 5);

    return samples;
}

TEST (SamplePeakSummary, FindsTheSameRangeAsASearchOverEverySample)
{
    // The count is 131072 + 37, so the buffer is not a power-of-two length and has a short tail.
    const auto samples = noise (1 << 17 | 37);
    SamplePeakSummary summary;
    summary.build (samples.data(), samples.size());
    // The summary must report itself as built for exactly this pointer and length before its
    // ranges are trusted.
    EXPECT_TRUE (summary.isBuiltFor (samples.data(), samples.size()));

    struct Span
    {
        uint64_t start, count;
    };

    const auto n = static_cast<uint64_t> (samples.size());
    // The spans cover single samples, short spans at odd offsets, the whole buffer, everything but
    // the first sample, the last 40 samples, longer spans at arbitrary offsets, and the last
    // sample on its own.
    for (auto span :
         { Span { 0, 1 }, Span { 0, 16 }, Span { 5, 17 }, Span { 15, 257 }, Span { 0, n }, Span { 1, n - 1 },
           Span { n - 40, 40 }, Span { 4095, 4098 }, Span { 9000, 70001 }, Span { 12345, 1 }, Span { n - 1, 1 } })
    {
        SCOPED_TRACE (testing::Message() << span.start << " + " << span.count);
        const auto begin = samples.begin() + static_cast<std::ptrdiff_t> (span.start);
        const auto end = begin + static_cast<std::ptrdiff_t> (span.count);
        const auto range = summary.findRange (span.start, span.count);
        // Exact equality is expected because min and max pick stored sample values without
        // arithmetic on them.
        EXPECT_EQ (range.first, *std::min_element (begin, end));
        EXPECT_EQ (range.second, *std::max_element (begin, end));
    }
}

struct SampleWaveformFixture : testing::Test
{
    /** Samples 0, 1, 2 … 15, then values that must never be read. */
    SampleWaveformFixture()
    {
        for (int i = 0; i < 16; ++i)
            samples.push_back (static_cast<float> (i));

        // Eight values of 1000 follow the 16 real samples, but setSamples is told there are only
        // 16, so any read past the end shows up as 1000 in a peak.
        samples.insert (samples.end(), 8, 1000.0f);
        // Sixteen samples over 4 points give 4 samples per point at the full visible range.
        waveform.pointCount = 4;
        waveform.setSamples (samples.data(), 16);
    }

    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    std::vector<float> samples;
    SampleWaveform waveform;
};

// Forward at full range point i covers samples 4i … 4i+3, so its minimum is 4i and its maximum
// 4i+3. Over 0.5 … 1 the 8 visible samples give 2 per point. In reverse over the same range, the
// first point's span is 6 … 7, which ends at sample 8.
TEST_F (SampleWaveformFixture, PeaksAtFourSamplesPerPointAreSpanMinimaAndMaxima)
{
    struct Case
    {
        bool reversed;
        float start, end;
        std::vector<float> minima, maxima;
    };

    // In reverse each point's span lies before its position, so the first one ends at the end of
    // the visible range instead of running past the data.
    const Case cases[] = {
        { false, 0.0f, 1.0f, { 0, 4, 8, 12 }, { 3, 7, 11, 15 } },
        { true, 0.0f, 1.0f, { 12, 8, 4, 0 }, { 15, 11, 7, 3 } },
        { false, 0.5f, 1.0f, { 8, 10, 12, 14 }, { 9, 11, 13, 15 } },
        { true, 0.5f, 1.0f, { 6, 4, 2, 0 }, { 7, 5, 3, 1 } },
    };

    // The same waveform is reused, so each case sets every field that computePeaks reads.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.reversed << " " << c.start << " … " << c.end);
        waveform.reversed = c.reversed;
        waveform.visibleStart = c.start;
        waveform.visibleEnd = c.end;
        waveform.computePeaks();
        // Both 4 and 2 samples per point stay min/max bands, not an interpolated line.
        EXPECT_FALSE (waveform.interpolated);

        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ (waveform.minima[i], c.minima[i]) << i;
            EXPECT_EQ (waveform.maxima[i], c.maxima[i]) << i;
        }
    }
}

TEST_F (SampleWaveformFixture, BelowTwoSamplesPerPointTheLineRunsThroughInterpolatedSamples)
{
    waveform.pointCount = 8;
    waveform.visibleEnd = 0.75f; // 12 samples over 8 points: 1.5 per point
    waveform.computePeaks();
    ASSERT_TRUE (waveform.interpolated);
    ASSERT_EQ (waveform.maxima.size(), 8u);

    // Sample values equal their indexes, so interpolating at position 1.5·i gives 1.5·i; for
    // example point 3 reads 4.5, halfway between samples 4 and 5.
    for (size_t i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ (waveform.maxima[i], 1.5f * static_cast<float> (i)) << i;

    waveform.reversed = true; // from the end: 16, 14.5 … ; the first position reads the last sample
    waveform.visibleStart = 0.0f;
    waveform.computePeaks();
    // Position 16 is past the last sample, so it reads sample 15 and never the 1000s beyond it;
    // point 1 at 14.5 lies halfway between 14 and 15, and point 7 sits at 16 − 7 × 1.5 = 5.5.
    EXPECT_FLOAT_EQ (waveform.maxima[0], 15.0f);
    EXPECT_FLOAT_EQ (waveform.maxima[1], 14.5f);
    EXPECT_FLOAT_EQ (waveform.maxima[7], 5.5f);

    // A two-sample span per point is a band again.
    waveform.reversed = false;
    // Sixteen samples over 8 points is 2 per point, the smallest count that is drawn as a band.
    waveform.pointCount = 8;
    waveform.visibleEnd = 1.0f;
    waveform.computePeaks();
    EXPECT_FALSE (waveform.interpolated);
}

// The expected spans assume 800 points. Over the full range that is 300000 / 800 = 375 samples per
// point. Over 0.1 … 0.35 it is 93.75, truncated to a 93-sample search.
TEST (SampleWaveform, LongSpansAgreeWithASearchOverEverySample)
{
    const auto samples = noise (300000);
    SampleWaveform waveform;
    waveform.setSamples (samples.data(), samples.size());

    for (auto range : { std::pair { 0.0f, 1.0f }, std::pair { 0.1f, 0.35f }, std::pair { 0.9f, 1.0f } })
        for (auto reversed : { false, true })
        {
            SCOPED_TRACE (testing::Message() << range.first << " … " << range.second << " reversed " << reversed);
            waveform.visibleStart = range.first;
            waveform.visibleEnd = range.second;
            waveform.reversed = reversed;
            waveform.computePeaks();
            ASSERT_FALSE (waveform.interpolated);
            const auto perPoint = (range.second - range.first) * 300000.0f / 800.0f;
            const auto span = static_cast<std::ptrdiff_t> (perPoint);

            for (size_t i : { size_t { 0 }, size_t { 1 }, size_t { 400 }, size_t { 799 } })
            {
                // In reverse a point's span lies before its position, so the search window starts
                // perPoint samples earlier.
                auto from = reversed ? waveform.positions[i] - perPoint : waveform.positions[i];
                // The start is floored and clamped to 0 … 300000 − span so the search window never
                // leaves the data, even at the first and last points.
                from = std::clamp (std::floor (from), 0.0f, static_cast<float> (300000 - span));
                const auto begin = samples.begin() + static_cast<std::ptrdiff_t> (from);
                // Only the first, second, middle and last points are checked, against a
                // brute-force search over the same window.
                EXPECT_EQ (waveform.minima[i], *std::min_element (begin, begin + span)) << i;
                EXPECT_EQ (waveform.maxima[i], *std::max_element (begin, begin + span)) << i;
            }
        }
}

// A window with no samples must still draw each waveform's centre line and the region shading
// between the region cursors.
TEST (SampleWindowDrawing, WithoutSamplesAFlatLineIsGreyOutsideTheRegionAndLightInside)
{
    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    SampleWindow window (nullptr);
    window.setBounds (0, 0, 400, 200);
    auto& cursors = *window.cursorView;

    // Each waveform's region matches the cursor positions below, so the light part of the line
    // lines up with the shading.
    for (auto& waveform : window.waveforms)
    {
        waveform->regionStart = 0.25f;
        waveform->regionEnd = 0.75f;
    }

    // Cursor 2 marks the region's start and cursor 1 its end. At width 400 that puts the region
    // between x 100 and 300, so x 60 lies outside it and x 200 inside.
    cursors.cursors[2]->position = 0.25f;
    cursors.cursors[1]->position = 0.75f;
    cursors.showRegion = true;
    // Cursor bounds follow positions only when the view is laid out again.
    cursors.resized();
    const auto image = uitest::render (window);

    // Each waveform's centre line: grey outside the region, the gradient's middle colour inside.
    for (int centre : { 50, 150 })
    {
        // The window is 200 high with two waveforms, so their centre lines are at y 50 and 150.
        EXPECT_EQ (image.getPixelAt (60, centre).toString(), juce::Colour (0xff555555).toString()) << centre;
        // (under the region's shading)
        EXPECT_TRUE (uitest::pixelIs (image, 200, centre,
                                      juce::Colour (0xffeee2df).overlaidWith (juce::Colour (0x3300b8f8)), 1));
    }

    // The region is shaded (blue at alpha 0x33 over nothing) only between the cursors.
    EXPECT_TRUE (uitest::pixelNear (image, 200, 20, juce::Colour (0x3300b8f8)));
    // At (20, 20) the pixel is outside the region and off the centre lines, so nothing is drawn
    // there.
    EXPECT_TRUE (uitest::pixelIs (image, 20, 20, juce::Colours::transparentBlack));

    // Cursor 0 (red) starts at its position 0, cursor 1 (yellow, kind 1) ends at 0.75.
    const auto w = getScaledLineThickness() * 7.0f;
    // Cursor 0 at position 0 starts at x 0 and is seven line thicknesses wide.
    EXPECT_EQ (cursors.cursors[0]->getBounds(), juce::Rectangle<int> (0, 0, (int) w, 200));
    // A kind 1 cursor ends at its position, so at 0.75 × 400 = 300 its left edge is 300 − w.
    EXPECT_EQ (cursors.cursors[1]->getBounds(), juce::Rectangle<int> ((int) (300.0f - w), 0, (int) w, 200));
    EXPECT_TRUE (uitest::pixelIs (image, 0, 100, juce::Colour (0xffff6759), 2));
    uitest::writePngIfAsked (image, "SampleWindowEmpty");
}

// With the cursors at 0.2 and 0.6 on a 500-wide view, the top edge spans x 150 … 250 and the
// bottom edge x 100 … 300. The probes at 140/160 and 240/260 straddle the top corners, while 105
// and 295 sit just inside the bottom ones.
TEST (SampleWindowDrawing, TheRegionsTopEdgeNarrowsWithTheSlope)
{
    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    SampleControlView view (nullptr);
    view.setBounds (0, 0, 500, 100);
    view.cursors[2]->position = 0.2f;
    view.cursors[1]->position = 0.6f;
    view.showRegion = true;
    view.regionSlope = 0.5f;

    // Hidden cursors keep the probes seeing only the region shading.
    for (auto& cursor : view.cursors)
        cursor->setVisible (false);

    const auto image = uitest::render (view);
    // Top edge from 0.3 to 0.5 of the width, bottom edge from 0.2 to 0.6.
    EXPECT_TRUE (uitest::pixelIs (image, 140, 0, juce::Colours::transparentBlack));
    EXPECT_TRUE (uitest::pixelNear (image, 160, 0, juce::Colour (0x3300b8f8)));
    EXPECT_TRUE (uitest::pixelNear (image, 240, 0, juce::Colour (0x3300b8f8)));
    EXPECT_TRUE (uitest::pixelIs (image, 260, 0, juce::Colours::transparentBlack));
    EXPECT_TRUE (uitest::pixelNear (image, 105, 99, juce::Colour (0x3300b8f8)));
    EXPECT_TRUE (uitest::pixelNear (image, 295, 99, juce::Colour (0x3300b8f8)));
}

// Drag positions come from the pointer's x in the view over its width, clamped to 0 … 1. Each drag
// reports its start, each move and its end to the delegate.
TEST (SampleCursors, DragsClampToTheViewAndReportStartMovesAndEnd)
{
    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    RecordingCursorDelegate delegate;
    SampleControlView view (&delegate);
    view.setBounds (0, 0, 400, 100);
    view.resized();
    // The view itself intercepts no clicks, so clicks outside the cursors fall through to what
    // lies beneath.
    EXPECT_FALSE (takesClicks (view)) << "only the cursors take clicks";
    // Cursor 0 is at child index 2, in front of the children at lower indexes, so it wins where
    // cursors overlap.
    EXPECT_EQ (view.getIndexOfChildComponent (view.cursors[0].get()), 2) << "cursor 0 on top";

    auto& cursor = *view.cursors[1];
    cursor.position = 1.0f;
    view.resized();
    // Rounding can leave the right edge one pixel short of 400, hence the 399 … 400 range.
    EXPECT_LE (cursor.getRight(), 400) << "a kind 1 cursor at 1 ends at the right edge";
    EXPECT_GE (cursor.getRight(), 399);

    // Positions are the pointer's x in the parent over its width, clamped.
    uitest::leftDrag (cursor, { 2.0f, 50.0f }, { { -400.0f, 50.0f }, { -1000.0f, 10.0f } });
    // The press at x 2 reports no move, and both drag points lie far left of the view, so each of
    // the two moves clamps to 0.
    ASSERT_EQ (delegate.moves.size(), 2u);
    EXPECT_EQ (delegate.moves[0], (std::pair<int, float> { 1, 0.0f })); // left of the view
    EXPECT_EQ (delegate.moves[1], (std::pair<int, float> { 1, 0.0f }));
    // One start for cursor 1 (1) and one end for cursor 1 (−1 − 1 = −2).
    EXPECT_EQ (delegate.events, (std::vector<int> { 1, -2 }));
    EXPECT_FALSE (cursor.dragging);

    auto& first = *view.cursors[0];
    // Cursor 0 sits at x 0, so pointer x 99 in its coordinates is also x 99 in the view's; x 5000
    // is past the right edge.
    uitest::leftDrag (first, { 1.0f, 50.0f }, { { 99.0f, 50.0f }, { 5000.0f, 50.0f } });
    // moves[2] is the first move of this drag, since the previous drag left two: 99 / 400 =
    // 0.2475, then the clamp to 1.
    EXPECT_FLOAT_EQ (delegate.moves[2].second, 99.0f / 400.0f);
    EXPECT_EQ (delegate.moves.back(), (std::pair<int, float> { 0, 1.0f }));

    // The right button moves nothing.
    const auto before = delegate.moves.size();
    // A right press followed by a right-button drag must add no moves.
    uitest::rightPress (first, { 1.0f, 1.0f });
    first.mouseDrag (
        uitest::makeMouseEvent (first, { 50.0f, 1.0f }, { 1.0f, 1.0f }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (delegate.moves.size(), before);
}

// Visible waveforms split the height evenly, while the cursor and read-head views cover the whole
// window above them.
TEST (SampleWindowLayout, StacksTheShownWaveformsAndLetsClicksThrough)
{
    SampleWindow window (nullptr);
    window.setBounds (0, 0, 300, 101);
    // A height of 101 over two waveforms gives 50 each; the spare row stays unused.
    EXPECT_EQ (window.waveforms[0]->getBounds(), juce::Rectangle<int> (0, 0, 300, 50));
    EXPECT_EQ (window.waveforms[1]->getBounds(), juce::Rectangle<int> (0, 50, 300, 50));
    EXPECT_EQ (window.cursorView->getBounds(), window.getLocalBounds());
    EXPECT_EQ (window.readHeads->getBounds(), window.getLocalBounds());
    EXPECT_EQ (window.getIndexOfChildComponent (window.cursorView.get()), 3);

    // With one waveform shown, it takes the full height of 101.
    window.visibleCount = 1;
    window.resized();
    EXPECT_EQ (window.waveforms[0]->getBounds(), juce::Rectangle<int> (0, 0, 300, 101));

    window.visibleCount = 5; // more than there are: only those there are
    window.resized();
    // getShownCount limits visibleCount to the two waveforms there are.
    EXPECT_EQ (window.getShownCount(), 2u);

    // The window, a waveform and the read-heads view all pass clicks on, so only the cursors take
    // them.
    for (juce::Component* c :
         { static_cast<juce::Component*> (&window), static_cast<juce::Component*> (window.waveforms[0].get()),
           static_cast<juce::Component*> (window.readHeads.get()) })
        EXPECT_FALSE (takesClicks (*c));
}

// Heads draw full-height lines and dots draw within their channel's band, each at its own opacity.
TEST (SampleReadHeads, DrawsLinesAndDotsAtTheirOpacity)
{
    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    SampleReadHeadsView view;
    view.setBounds (0, 0, 200, 100);
    // A head at 0.5 with opacity 1 draws an opaque line at x 100 of 200.
    view.heads.push_back ({ 0.5f, 1.0f });
    // A dot for channel 1 at 0.25 draws at x 50, and its opacity of 0.5 gives alpha 0x80.
    view.dots.push_back ({ 1, 0.25f, 0.0f, 0.5f });
    const auto image = uitest::render (view);
    // The head's line is opaque white at y 10, far from any dot.
    EXPECT_EQ (image.getPixelAt (100, 10).getARGB(), 0xffffffffu);
    // Channel 1's band is the lower half: the dot's centre at y = 75.
    EXPECT_TRUE (uitest::pixelNear (image, 50, 75, juce::Colour (0x80ffffff)));
    // Channel 0's band, the upper half, has no dot at x 50.
    EXPECT_TRUE (uitest::pixelIs (image, 50, 25, juce::Colours::transparentBlack));
}
} // namespace
