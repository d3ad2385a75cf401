/*
 * Checks the glimra view container. It covers the note-name and readout text helpers, the shared
 * label typeface, and the layout of the four wings and two corner labels. It also checks wing
 * colours and pixels, and construction through the container builder as type 25. The fixture
 * attaches a container built for the peak entry and sizes it 400 × 200. connect points the wing
 * source at the first two of four local atomics and the frequency source at the last two; show
 * writes all four and then refreshes. Without connect the container has no sources, so the labels
 * stay empty and the wings open.
 */
#include "ui/widgets/GlimraViewContainer.h"
#include "support/TestProcessor.h"
#include "support/UiTestSupport.h"
#include "support/WidgetTestSupport.h"
#include "ui/framework/ContainerBuilder.h"
#include "ui/framework/UIMetrics.h"

#include "engine/ParameterUI.h"

#include <array>
#include <climits>
#include <cmath>
#include <limits>

namespace
{
using uitest::TestParameterList;

TEST (GlimraNoteNames, EveryNoteHasItsNameAndOctave)
{
    struct Case
    {
        int note;
        const char* name;
    };

    // Notes 69 and 60 name A4 and C4, so the octave is floor(note / 12) − 1. The negative cases
    // need flooring rather than truncating division: −1 is B in octave −2, and −1500 is exactly
    // −125 × 12, giving C-126. INT_MAX gives 178956970 with remainder 7 (G, octave 178956969), and
    // INT_MIN floors to −178956971 with remainder 4 (E), so neither may overflow.
    for (auto c :
         { Case { 69, "A4" }, Case { 60, "C4" }, Case { 0, "C-1" }, Case { 11, "B-1" }, Case { 12, "C0" },
           Case { -1, "B-2" }, Case { -12, "C-2" }, Case { -13, "B-3" }, Case { -241, "B-22" }, Case { -1500, "C-126" },
           Case { 127, "G9" }, Case { INT_MAX, "G178956969" }, Case { INT_MIN, "E-178956972" } })
    {
        SCOPED_TRACE (c.note);
        EXPECT_EQ (frequencyToNoteName (c.note), juce::String (c.name));
    }
}

TEST (GlimraNoteNames, ReadoutShowsNoteDeviationAndFrequency)
{
    struct Case
    {
        float frequency;
        const char* text;
    };

    // Each readout is note, deviation and frequency on three lines. 445 Hz is 12·log2(445/440) ≈
    // 0.196 above A4, printed +0.20. 1000 Hz is about 14.21 above note 69, so note 83, B5, with
    // +0.21. Zero and negative frequencies give C-126 and 0.00.
    for (auto c : { Case { 445.0f, "A4\n+0.20\n445.0Hz" }, Case { 1000.0f, "B5\n+0.21\n1000.0Hz" },
                    Case { 0.0f, "C-126\n0.00\n0.0Hz" }, Case { -5.0f, "C-126\n0.00\n-5.0Hz" } })
    {
        SCOPED_TRACE (c.frequency);
        EXPECT_EQ (GlimraViewContainer::readoutText (c.frequency), juce::String (c.text));
    }

    // A frequency just below a note reads a negative deviation without a sign of its own.
    EXPECT_TRUE (GlimraViewContainer::readoutText (435.0f).startsWith ("A4\n-0.20\n"));

    // Values no frequency should have still give three lines.
    for (auto f : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::max(), 1.0e-30f })
    {
        SCOPED_TRACE (f);
        EXPECT_EQ (juce::StringArray::fromLines (GlimraViewContainer::readoutText (f)).size(), 3);
    }
}

TEST (GlimraLabelTypeface, SharesTheEditorsTypefaceAndIsMadeOnce)
{
    const auto& font = getLabelTypeface();
    // Comparing addresses checks that each call returns the same object rather than building a new
    // font.
    EXPECT_EQ (&font, &getLabelTypeface());
    EXPECT_EQ (font.getTypefacePtr(), getUITypeface());
    EXPECT_FLOAT_EQ (font.getHeight(), 14.0f);
}

struct GlimraFixture : testing::Test
{
    // Every test starts attached at 400 × 200, so the wings meet at the centre line x = 200.
    GlimraFixture()
    {
        glimra.attach (processor.state);
        glimra.setBounds (0, 0, 400, 200);
    }

    void connect()
    {
        // Slots 0 and 1 are the upper and lower wing values, and slots 2 and 3 the left and right
        // frequencies, in the order show writes them.
        glimra.wingSource = display.data();
        glimra.frequencySource = display.data() + 2;
    }

    void show (float upper, float lower, float left, float right)
    {
        display[0] = upper;
        display[1] = lower;
        display[2] = left;
        display[3] = right;
        glimra.refreshFromParameter();
    }

    uitest::TestProcessor processor;
    GlimraViewContainer glimra { dynamic_cast<ParameterUI*> (processor.get (TestParameterList::peak)), "Glimra" };
    // Declared after glimra, so the container is built before these atomics exist; it is pointed
    // at them only in connect.
    std::array<std::atomic<float>, 4> display {};
};

TEST_F (GlimraFixture, WithoutDisplayValuesLabelsStayEmptyAndWingsOpen)
{
    EXPECT_EQ (glimra.wingSource, nullptr); // the test processor keeps no display values
    EXPECT_EQ (glimra.frequencySource, nullptr);

    // Repeated refreshes with no sources must leave the labels empty every time.
    for (int i = 0; i < 3; ++i)
        glimra.refreshFromParameter();

    EXPECT_TRUE (glimra.leftLabel->getText().isEmpty());
    EXPECT_TRUE (glimra.rightLabel->getText().isEmpty());
    // Open wings fill the quarter beside the centre: wing 0 spans x 100 to 199 and wing 3 spans
    // 200 to 300.
    EXPECT_EQ (glimra.wings[0]->getBounds(), juce::Rectangle<int> (100, 0, 99, 200));
    EXPECT_EQ (glimra.wings[3]->getBounds(), juce::Rectangle<int> (200, 0, 100, 200));
}

TEST_F (GlimraFixture, LabelsSitInTheBottomCorners)
{
    // Each label is a quarter of the width and 36 tall, sitting at the bottom: 200 − 36 = 164.
    EXPECT_EQ (glimra.leftLabel->getBounds(), juce::Rectangle<int> (0, 164, 100, 36));
    EXPECT_EQ (glimra.rightLabel->getBounds(), juce::Rectangle<int> (300, 164, 100, 36));
    EXPECT_NEAR (glimra.leftLabel->getFont().getHeight(), 10.8f, 1.0e-4f);
    EXPECT_EQ (glimra.leftLabel->getFont().getTypefacePtr(), getUITypeface());
    EXPECT_EQ (glimra.leftLabel->getJustificationType(), juce::Justification (juce::Justification::left));
    EXPECT_EQ (glimra.rightLabel->getJustificationType(), juce::Justification (juce::Justification::right));
}

TEST_F (GlimraFixture, FrequencyTextIsSetOnlyWhenTheFrequencyChanges)
{
    connect();
    // The left frequency 445 is new, so its text is set. The right stays at 0, which matches what
    // it already shows, so its label is not written.
    show (0.0f, 0.0f, 445.0f, 0.0f);
    EXPECT_EQ (glimra.leftLabel->getText(), "A4\n+0.20\n445.0Hz");
    EXPECT_TRUE (glimra.rightLabel->getText().isEmpty()); // 0 Hz is what it already shows

    // The marker detects a rewrite: an unchanged left frequency must leave it in place.
    glimra.leftLabel->setText ("marker", juce::dontSendNotification);
    show (0.0f, 0.0f, 445.0f, 1000.0f);
    EXPECT_EQ (glimra.leftLabel->getText(), "marker");
    EXPECT_EQ (glimra.rightLabel->getText(), "B5\n+0.21\n1000.0Hz");

    // A NaN from the engine is shown once, not rewritten on every tick.
    show (0.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(), 1000.0f);
    glimra.leftLabel->setText ("marker", juce::dontSendNotification);
    // The second NaN must count as unchanged, even though NaN never compares equal to itself.
    show (0.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(), 1000.0f);
    EXPECT_EQ (glimra.leftLabel->getText(), "marker");
}

TEST_F (GlimraFixture, WingSpansFollowTheirValues)
{
    struct Case
    {
        float upper, lower;
        std::array<juce::Range<int>, 4> spans;
    };

    using R = juce::Range<int>;
    // upper drives wings 0 and 1, and lower drives wings 2 and 3. At 0 a wing spans its whole
    // quarter; at 1 it shrinks to the centre. Upper 0.5 puts wing 0 at 150 to 199, halfway, while
    // lower 1 collapses wings 2 and 3.
    const Case cases[] {
        { 0.0f, 0.0f, { R (100, 199), R (200, 300), R (100, 199), R (200, 300) } },
        { 1.0f, 0.0f, { R (199, 200), R (200, 200), R (100, 199), R (200, 300) } },
        { 0.5f, 1.0f, { R (150, 199), R (200, 250), R (199, 200), R (200, 200) } },
        // Out of range or NaN: limited to open or closed, never across the centre.
        { -3.0f, 7.0f, { R (100, 199), R (200, 300), R (199, 200), R (200, 200) } },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f, { R (100, 199), R (200, 300), R (100, 199), R (200, 300) } },
    };

    connect();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.upper);
        show (c.upper, c.lower, 0.0f, 0.0f);

        for (size_t i = 0; i < 4; ++i)
        {
            SCOPED_TRACE (i);
            const auto bounds = glimra.wings[i]->getBounds();
            EXPECT_EQ (R (bounds.getX(), bounds.getRight()), c.spans[i]);
            // Only the horizontal span changes; every wing keeps the full height.
            EXPECT_EQ (bounds.getHeight(), 200);
        }
    }
}

TEST_F (GlimraFixture, WingColoursDarkenWithLevelAndFollowTheHighlight)
{
    const juce::Colour blue (0xff00b8f8);
    const juce::Colour green (0xff54bd61);
    // In these cases wings 0 and 1 take an accent colour chosen by the highlight flag, while wings
    // 2 and 3 come out white.
    EXPECT_EQ (GlimraWing::colourFor (1, false, 0.0f), blue);
    EXPECT_EQ (GlimraWing::colourFor (0, true, 0.0f), green);
    EXPECT_EQ (GlimraWing::colourFor (3, true, 0.0f), juce::Colour (0xffffffff));
    // At level (π/2)² each colour channel is halved, e.g. 0xb8 becomes 0x5c and 0xf8 becomes 0x7c.
    // Negative and NaN levels leave the colour undarkened.
    const auto half = juce::MathConstants<float>::halfPi * juce::MathConstants<float>::halfPi;
    EXPECT_EQ (GlimraWing::colourFor (1, false, half), juce::Colour (0xff005c7c));
    EXPECT_EQ (GlimraWing::colourFor (2, false, half), juce::Colour (0xff7f7f7f));
    EXPECT_EQ (GlimraWing::colourFor (2, false, -1.0f), juce::Colour (0xffffffff));
    EXPECT_EQ (GlimraWing::colourFor (2, false, std::numeric_limits<float>::quiet_NaN()), juce::Colour (0xffffffff));

    // Probes inside the shapes: the upper wings at design point (600, 350), mirrored for wing 0;
    // the lower wing 3 at (400, 680).
    connect();
    show (0.0f, 0.0f, 0.0f, 0.0f);
    auto image = uitest::render (glimra);
    // Wing 1 starts at x 200, so this probe is 61 pixels into it; wing 0 ends at 199, so 100 + 99
    // − 61 is the mirrored point.
    EXPECT_TRUE (uitest::pixelIs (image, 200 + 61, 70, blue));
    EXPECT_TRUE (uitest::pixelIs (image, 100 + 99 - 61, 70, blue));
    EXPECT_TRUE (uitest::pixelIs (image, 200 + 41, 136, juce::Colour (0xffffffff)));
    EXPECT_TRUE (uitest::pixelIs (image, 200 + 61, 20, juce::Colour (0x00000000))); // above the shape

    // The highlight takes effect only after a refresh: the upper wing probe changes colour, while
    // the lower wing probe stays the same.
    glimra.highlight = true;
    glimra.refreshFromParameter();
    image = uitest::render (glimra);
    EXPECT_TRUE (uitest::pixelIs (image, 200 + 61, 70, green));
    EXPECT_TRUE (uitest::pixelIs (image, 200 + 41, 136, juce::Colour (0xffffffff)));
}

TEST (GlimraBuilder, TypeTwentyFiveBuildsAttachesRefreshesAndPaints)
{
    uitest::TestProcessor processor;
    ContainerBuilder builder;

    for (auto id : { TestParameterList::peak, TestParameterList::mix })
    {
        SCOPED_TRACE (id);
        // Type 25 must produce a glimra container, flagged for polling, for both the peak entry
        // and an ordinary parameter.
        std::unique_ptr<UIContainer> container (builder.build (processor.get (id), "Glimra", 25, {}, {}, {}));
        ASSERT_NE (dynamic_cast<GlimraViewContainer*> (container.get()), nullptr);
        EXPECT_TRUE (container->needsPolling);
        // The width check only confirms that rendering ran at the requested size.
        EXPECT_EQ (uitest::attachRefreshAndRender (*container, processor.state, 240, 160).getWidth(), 240);
    }
}
} // namespace
