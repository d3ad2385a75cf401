/*
 * Checks the static UIMetrics sizes that editors share. compute derives them from an editor height
 * and from whether a page selector and keyboard are shown. The scaled getters follow the current
 * height and a fraction, and the UI typeface and fonts are built from an embedded face. The fields
 * are static and shared by every test, so each change here runs under a scoped
 * uitest::ScopedMetrics guard.
 */
#include "ui/framework/UIMetrics.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <thread>
#include <vector>

TEST (UIMetrics, EditorOf540WithSelectorAndKeyboard)
{
    uitest::ScopedMetrics restore (1.0f, 1.0f);
    UIMetrics::compute (540.0f, true, true);

    EXPECT_FLOAT_EQ (UIMetrics::referenceHeight, 540.0f);
    EXPECT_FLOAT_EQ (UIMetrics::currentHeight, 540.0f);
    EXPECT_FLOAT_EQ (UIMetrics::lineThickness, 2.25f);
    EXPECT_FLOAT_EQ (UIMetrics::fontHeight, 30.0f);
    EXPECT_FLOAT_EQ (UIMetrics::margin, 3.3f);
    EXPECT_FLOAT_EQ (UIMetrics::headerHeight, 52.5f);
    EXPECT_FLOAT_EQ (UIMetrics::pageSelectorHeight, 37.5f);
    EXPECT_FLOAT_EQ (UIMetrics::keyboardHeight, 75.0f);
    // 165 is header, selector and keyboard together, 52.5 + 37.5 + 75; the page area is what is
    // left of the 540.
    EXPECT_FLOAT_EQ (UIMetrics::pageAreaFraction, (540.0f - 165.0f) / 540.0f);

    UIMetrics::compute (540.0f, false, false);
    EXPECT_FLOAT_EQ (UIMetrics::pageSelectorHeight, 0.0f);
    EXPECT_FLOAT_EQ (UIMetrics::keyboardHeight, 0.0f);
    // Without selector and keyboard only the 52.5 header is taken: (540 − 52.5) / 540 ≈ 0.903.
    EXPECT_FLOAT_EQ (UIMetrics::pageAreaFraction, (540.0f - 52.5f) / 540.0f);

    // No height, no sizes: the metrics stay as they were rather than becoming NaN.
    for (auto height : { 0.0f, -10.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        // The loop expects referenceHeight and pageAreaFraction to keep the values of the second
        // compute call, so a zero, negative or NaN height must change neither of them.
        UIMetrics::compute (height, true, true);
        EXPECT_FLOAT_EQ (UIMetrics::referenceHeight, 540.0f);
        EXPECT_FLOAT_EQ (UIMetrics::pageAreaFraction, (540.0f - 52.5f) / 540.0f);
    }

    UIMetrics::currentHeight = 0.0f; // an editor laid out to nothing
    // The margin is floored at 1 even at a scale of 0. The font height only reaches JUCE's own
    // minimum of 0.1, as the last test shows.
    EXPECT_FLOAT_EQ (getScaledMargin(), 1.0f);
    EXPECT_FLOAT_EQ (getScaledFont().getHeight(), 0.1f);
}

// The scaled sizes at the reference height, at half of it (where margin and line stay at least 1)
// and before any editor computed the metrics (all fields 1).
TEST (UIMetrics, ScaledSizes)
{
    struct Case
    {
        float reference, current, fraction;
        float margin, line, font;
    };

    // Each case gives the reference and current heights and the fraction passed to ScopedMetrics,
    // then the expected margin, line thickness and font height. The sizes follow current ×
    // fraction: 270 halves those at 540 and 135 quarters them. The last case has 1080 × 0.5 = 540
    // and matches the first, even though its reference is 360.
    const Case cases[] = {
        { 540.0f, 540.0f, 1.0f, 3.3f, 2.25f, 30.0f },
        { 540.0f, 270.0f, 1.0f, 1.65f, 1.125f, 15.0f },
        { 540.0f, 270.0f, 0.5f, 1.0f, 1.0f, 7.5f }, // 0.825 and 0.5625 are raised to 1
        { 360.0f, 1080.0f, 0.5f, 3.3f, 2.25f, 30.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.reference << " at " << c.current << ", fraction " << c.fraction);
        uitest::ScopedMetrics metrics (c.reference, c.current, c.fraction);
        EXPECT_NEAR (getScaledMargin(), c.margin, 1.0e-5);
        EXPECT_NEAR (getScaledLineThickness(), c.line, 1.0e-5);
        EXPECT_NEAR (getScaledHalfLine(), c.line / 2.0f, 1.0e-5);
        EXPECT_NEAR (getScaledDoubleMargin(), 2.0f * c.margin, 1.0e-5);
        EXPECT_NEAR (getScaledFont().getHeight(), c.font, 1.0e-4);
    }

    uitest::ScopedMetrics restore (1.0f, 1.0f);
    // reset sets every field to 1, the state before any editor computed them. The guard declared
    // just before it keeps that reset within this test's scope.
    UIMetrics::reset();
    EXPECT_FLOAT_EQ (getScaledMargin(), 1.0f);
    EXPECT_FLOAT_EQ (getScaledLineThickness(), 1.0f);
    EXPECT_FLOAT_EQ (getScaledFont().getHeight(), 1.0f);
}

TEST (UIMetrics, TypefaceIsTheEmbeddedOswaldCreatedOnceUnderConcurrentFirstCalls)
{
    // Each of the eight threads stores the typeface pointer it got back in its own slot. All slots
    // must hold one non-null object, so concurrent first calls create the face only once.
    std::vector<juce::Typeface*> seen (8, nullptr);
    std::vector<std::thread> threads;

    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back ([&seen, i] { seen[i] = getUITypeface().get(); });

    for (auto& t : threads)
        t.join();

    const std::set<juce::Typeface*> distinct (seen.begin(), seen.end());
    ASSERT_EQ (distinct.size(), 1u);
    ASSERT_NE (*distinct.begin(), nullptr);
    // A later call on this thread must return that same object, and getScaledFont must draw with
    // it.
    EXPECT_EQ (getUITypeface().get(), *distinct.begin());
    EXPECT_EQ (getUITypeface()->getName(), "Oswald");
    EXPECT_EQ (getScaledFont().getTypefacePtr().get(), *distinct.begin());

    // Bold is a second face of the family, never a system font.
    EXPECT_EQ (getBoldUITypeface()->getName(), "Oswald");
    EXPECT_NE (getBoldUITypeface().get(), getUITypeface().get());
}

TEST (UIMetrics, FontHeightsAreClampedByJuce)
{
    // Heights pass through to juce::Font, which clamps them into 0.1 … 10000.
    EXPECT_FLOAT_EQ (getUIFont (0.0f).getHeight(), 0.1f);
    EXPECT_FLOAT_EQ (getUIFont (20000.0f).getHeight(), 10000.0f);
}
