#include "ui/framework/SliderGeometry.h"

#include "engine/Parameter.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// Paths are compared by their points; half a pixel hides the flattening of arcs.
constexpr float pixelTolerance = 0.5f;

std::vector<juce::Point<float>> pathPoints (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    juce::PathFlatteningIterator it (path, {}, 0.05f);

    while (it.next())
    {
        if (points.empty())
            points.emplace_back (it.x1, it.y1);
        points.emplace_back (it.x2, it.y2);
    }

    return points;
}

// The points a path was built from, in order (no flattening): for the 41-point pictures.
std::vector<juce::Point<float>> pathVertices (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    juce::Path::Iterator it (path);

    while (it.next())
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            points.emplace_back (it.x1, it.y1);

    return points;
}

// Clockwise from twelve o'clock, as JUCE measures rotary angles, in 0..2π.
float juceAngle (juce::Point<float> centre, juce::Point<float> p)
{
    auto angle = std::atan2 (p.x - centre.x, centre.y - p.y);
    return angle < 0.0f ? angle + 2.0f * pi : angle;
}

float angularDistance (float a, float b)
{
    auto d = std::fmod (std::abs (a - b), 2.0f * pi);
    return std::min (d, 2.0f * pi - d);
}

Parameter makeIntegerParameter() { return Parameter (0, "Octave", -2.0f, 2.0f, 0.0f, {}, 1.0f); }
} // namespace

TEST (SliderGeometryTest, ValueTextPicksFixedTextLabelsOrParameterText)
{
    const auto integer = makeIntegerParameter();
    auto labelled = makeIntegerParameter();
    labelled.labels = { "low", "mid" };
    const std::vector<std::string> labels { "A", "B", "C" };

    struct Case
    {
        double value;
        const char* fixedText;
        const std::vector<std::string>* labels;
        const Parameter* parameter;
        const char* expected;
    };

    const std::vector<std::string> none;
    const std::array<Case, 10> cases { {
        { 2.9, "", &labels, &integer, "C" }, // truncated, not rounded
        { 0.0, "", &labels, nullptr, "A" },
        { 1.0, "FIXED", &labels, &integer, "FIXED" },
        { 1.0, "", &none, &integer, "1" },
        { 1.0, "", &none, nullptr, "" },
        { 3.0, "", &labels, &integer, "3" },   // beyond the labels: the parameter's own text
        { -1.5, "", &labels, &integer, "-2" }, // a negative index is beyond them too
        { 3.0, "", &labels, nullptr, "" },     // and without a parameter nothing is shown
        { 5.0, "", &labels, &labelled, "" },   // nor when the parameter cannot name it either
        { 1.0, "", &none, &labelled, "mid" },
    } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        EXPECT_EQ (SliderGeometry::valueText (c.value, c.fixedText, *c.labels, c.parameter), c.expected);
    }
}

TEST (SliderGeometryTest, LinearBarsRunFromTheirOriginToThePosition)
{
    struct Case
    {
        bool horizontal;
        bool centred;
        float sliderPos;
        juce::Rectangle<float> expected;
    };

    // A 100 × 40 slider at (0, 0); the centred bar starts at x = 50.
    const std::array<Case, 5> cases { {
        { true, false, 30.0f, { 0.0f, 0.0f, 30.0f, 40.0f } },
        { true, true, 80.0f, { 50.0f, 0.0f, 30.0f, 40.0f } },
        { true, true, 20.0f, { 20.0f, 0.0f, 30.0f, 40.0f } }, // left of the centre it grows to the left
        { false, false, 10.0f, { 0.0f, 10.0f, 100.0f, 30.0f } },
        { false, false, 40.0f, { 0.0f, 40.0f, 100.0f, 0.0f } },
    } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sliderPos);
        const auto bounds = SliderGeometry::linearBar (0, 0, 100, 40, c.sliderPos, c.horizontal, c.centred).getBounds();
        EXPECT_EQ (bounds, c.expected);
    }
}

TEST (SliderGeometryTest, LinearModulationBarRunsFromThePositionToTheModulatedValue)
{
    // Horizontal 100 × 40: a 4-pixel bar across the middle from x = 30 to 70.
    EXPECT_EQ (SliderGeometry::linearModulationBar (0, 0, 100, 40, 30.0f, true, 0.7f).getBounds(),
               juce::Rectangle<float> (30.0f, 18.0f, 40.0f, 4.0f));
    // Modulated below the position: the bar reaches back to x = 10.
    EXPECT_EQ (SliderGeometry::linearModulationBar (0, 0, 100, 40, 30.0f, true, 0.1f).getBounds(),
               juce::Rectangle<float> (10.0f, 18.0f, 20.0f, 4.0f));
    // Vertical 20 × 100 at position 60 modulated to 0.8 (y = 20): a 2-pixel bar from y = 20 to 60.
    EXPECT_EQ (SliderGeometry::linearModulationBar (0, 0, 20, 100, 60.0f, false, 0.8f).getBounds(),
               juce::Rectangle<float> (9.0f, 20.0f, 2.0f, 40.0f));
}

TEST (SliderGeometryTest, LinearValueTextSitsBesideTheBarEndWhereItFits)
{
    struct Case
    {
        bool horizontal;
        float sliderPos;
        juce::Rectangle<int> expected;
    };

    // Font height 10 (also unclamped): a horizontal box is 20 wide, a vertical one 10 high.
    const std::array<Case, 5> cases { {
        { true, 12.0f, { 12, 0, 20, 40 } }, // near the left end: right of the bar end
        { true, 20.0f, { 0, 0, 20, 40 } },  // room for the box: it ends at the bar end
        { true, 75.5f, { 55, 0, 20, 40 } },
        { false, 6.0f, { 0, 6, 100, 10 } }, // near the top: below the bar's top
        { false, 30.5f, { 0, 20, 100, 10 } },
    } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sliderPos);
        EXPECT_EQ (SliderGeometry::linearTextBox (0, 0, 100, 40, c.sliderPos, c.horizontal, 10.0f, 10.0f), c.expected);
    }

    // The side is chosen by the unclamped height even when the text is drawn smaller.
    EXPECT_EQ (SliderGeometry::linearTextBox (0, 0, 100, 40, 30.0f, true, 6.0f, 20.0f),
               juce::Rectangle<int> (30, 0, 12, 40));
}

TEST (SliderGeometryTest, KnobRingOpensAtThePointerWithTheDotInTheGap)
{
    const float start = 1.2f * pi;
    const float end = 2.8f * pi;
    const float doubleMargin = 4.0f;

    for (const float position : { 0.0f, 0.3f, 0.5f, 1.0f })
    {
        SCOPED_TRACE (position);
        const auto frame = SliderGeometry::knobFrame (0, 0, 101, 80, position, start, end);
        EXPECT_FLOAT_EQ (frame.centreX, 50.5f);
        EXPECT_FLOAT_EQ (frame.centreY, 40.0f);
        EXPECT_FLOAT_EQ (frame.radius, 40.0f);

        const auto pointer = std::fmod (frame.angle, 2.0f * pi);
        const auto r = frame.radius - doubleMargin;
        const auto dot = 0.18f * r;
        const juce::Point<float> centre { frame.centreX, frame.centreY };

        juce::Point<float> dotSum;
        int dotPoints = 0;
        float nearestRingPoint = 2.0f * pi;

        for (auto p : pathPoints (SliderGeometry::knobRing (frame, doubleMargin)))
        {
            if (std::abs (p.getDistanceFrom (centre) - r) < pixelTolerance)
            {
                nearestRingPoint = std::min (nearestRingPoint, angularDistance (juceAngle (centre, p), pointer));
            }
            else
            {
                dotSum += p;
                ++dotPoints;
            }
        }

        // 18° either side of the pointer stay open.
        EXPECT_NEAR (nearestRingPoint, pi / 10.0f, 0.01f);
        ASSERT_GT (dotPoints, 0);
        const auto dotCentre = dotSum / static_cast<float> (dotPoints);
        EXPECT_NEAR (dotCentre.getDistanceFrom (centre), r - 1.5f * dot, pixelTolerance);
        EXPECT_NEAR (angularDistance (juceAngle (centre, dotCentre), pointer), 0.0f, 0.02f);
    }
}

TEST (SliderGeometryTest, KnobModulationArcRunsFromThePointerToTheModulatedPosition)
{
    const float start = 1.2f * pi;
    const float end = 2.8f * pi;
    const auto frame = SliderGeometry::knobFrame (0, 0, 100, 100, 0.25f, start, end);
    const juce::Point<float> centre { frame.centreX, frame.centreY };

    const auto arc = SliderGeometry::knobModulationArc (frame, 5.0f, 0.25f, 0.75f, start, end);
    const auto points = pathPoints (arc);
    ASSERT_GE (points.size(), 2u);

    for (auto p : points)
        EXPECT_NEAR (p.getDistanceFrom (centre), 50.0f - 2.0f, pixelTolerance);

    EXPECT_NEAR (angularDistance (juceAngle (centre, points.front()), std::fmod (frame.angle, 2.0f * pi)), 0.0f, 0.01f);
    const auto modulatedAngle = start + 0.75f * (end - start);
    EXPECT_NEAR (angularDistance (juceAngle (centre, points.back()), std::fmod (modulatedAngle, 2.0f * pi)), 0.0f,
                 0.01f);

    // Modulated to where the knob stands: no visible mark.
    const auto empty = SliderGeometry::knobModulationArc (frame, 5.0f, 0.25f, 0.25f, start, end).getBounds();
    EXPECT_LT (empty.getWidth() + empty.getHeight(), 0.01f);
}

TEST (SliderGeometryTest, KnobValueTextIsCentredAcrossTheMiddleHalf)
{
    EXPECT_EQ (SliderGeometry::knobTextBox (101, 50.0f, 15.0f), juce::Rectangle<int> (25, 42, 50, 15));
}

TEST (SliderGeometryTest, CentreStylesDrawTheirPicturesAroundTheKnobCentre)
{
    // "doublefilter" at 0.5: the two slopes sit at 0.36 w and 0.64 w.
    const auto band = pathVertices (SliderGeometry::doubleFilterStyle (100.0f, 100.0f, 0.5f));
    ASSERT_FALSE (band.empty());
    EXPECT_EQ (band.front(), juce::Point<float> (32.0f, 64.0f));
    EXPECT_EQ (SliderGeometry::doubleFilterStyle (100.0f, 100.0f, 0.5f).getBounds().getRight(), 68.0f);
    // Above 0.5 the left slope moves in by (v − 0.5) × 0.28 w × 1.3 while the right one stays.
    EXPECT_NEAR (SliderGeometry::doubleFilterStyle (100.0f, 100.0f, 1.0f).getBounds().getX(), 50.2f, 0.001f);

    // "shape" at 0: a raised cosine whose top is at the centre, 0.25 h above the base line 0.6 h.
    const auto bump = pathVertices (SliderGeometry::shapeStyle (0, 0, 90, 100, 0.0f));
    ASSERT_EQ (bump.size(), 41u);
    EXPECT_NEAR (bump[20].x, 45.0f, 0.001f);
    EXPECT_NEAR (bump[20].y, 35.0f, 0.001f);
    EXPECT_NEAR (bump.front().y, 60.0f, 0.001f);
    EXPECT_NEAR (bump.front().x, 45.0f - 15.0f, 0.001f);
    // At 100 the sides stand almost upright: the first and third points lie nearly above each other.
    const auto pulse = pathVertices (SliderGeometry::shapeStyle (0, 0, 90, 100, 100.0f));
    EXPECT_LT (std::abs (pulse[0].x - pulse[2].x), 0.5f);

    // "warmth": a saturation curve through the centre from (xc − 0.15 w, yc + 0.15 h) to its mirror.
    const auto curve = pathVertices (SliderGeometry::warmthStyle (10, 20, 100, 80, 50.0f));
    ASSERT_EQ (curve.size(), 41u);
    EXPECT_NEAR (curve[20].x, 60.0f, 0.001f);
    EXPECT_NEAR (curve[20].y, 60.0f, 0.001f);
    EXPECT_NEAR (curve.front().x, 45.0f, 0.001f);
    EXPECT_NEAR (curve.front().y, 72.0f, 0.001f);
    EXPECT_NEAR (curve.back().y, 48.0f, 0.001f);
}

TEST (SliderGeometryTest, WaveformStyleNamesListTheirWaveforms)
{
    using W = SliderGeometry::WaveformId;

    struct Case
    {
        const char* name;
        std::vector<int> ids;
        bool withDuty;
    };

    const std::array<Case, 5> cases { {
        { "waveform", { W::sinWave, W::triWave, W::sawWave, W::sqrWave }, false },
        { "waveform|sin|tri|saw|sqr|duty", { W::sinWave, W::triWave, W::sawWave, W::sqrWave }, true },
        { "waveform|cos|\"saw\"|noise", { W::cosWave, W::sawWave }, false }, // quoted and unknown tokens
        { "waveform|duty|sqr", { W::sqrWave }, true },
        { "waveform|sqr|sin|sqr", { W::sqrWave, W::sinWave, W::sqrWave }, false },
    } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_TRUE (SliderGeometry::isWaveformStyle (c.name));
        const auto style = SliderGeometry::parseWaveformStyle (c.name);
        EXPECT_EQ (style.ids, c.ids);
        EXPECT_EQ (style.withDuty, c.withDuty);
    }

    EXPECT_FALSE (SliderGeometry::isWaveformStyle ("wave"));
    EXPECT_FALSE (SliderGeometry::isWaveformStyle ("shape"));
}

TEST (SliderGeometryTest, MorphWeightsAndPulseThreshold)
{
    struct Case
    {
        const char* name;
        float value;
        std::array<float, 5> weights; // cos, sin, tri, saw, sqr
        float pulseThreshold;
    };

    const std::array<Case, 8> cases { {
        { "waveform", 0.0f, { 0, 1, 0, 0, 0 }, 0.5f },
        { "waveform", 0.5f, { 0, 0, 0.5f, 0.5f, 0 }, 0.5f },
        { "waveform", 1.0f, { 0, 0, 0, 0, 1 }, 0.5f },
        // With duty the first 0.8 of the range morphs, the rest narrows the pulse.
        { "waveform|sin|tri|saw|sqr|duty", 0.4f, { 0, 0, 0.5f, 0.5f, 0 }, 0.5f },
        { "waveform|sin|tri|saw|sqr|duty", 0.8f, { 0, 0, 0, 0, 1 }, 0.5f },
        { "waveform|sin|tri|saw|sqr|duty", 0.9f, { 0, 0, 0, 0, 1 }, 0.325f },
        { "waveform|sin|tri|saw|sqr|duty", 1.0f, { 0, 0, 0, 0, 1 }, 0.15f },
        // A later entry of the same id overwrites the earlier one's weight.
        { "waveform|sqr|sin|sqr", 0.0f, { 0, 0, 0, 0, 0 }, 0.5f },
    } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.name) + " at " + std::to_string (c.value));
        const auto mix = SliderGeometry::morphMix (SliderGeometry::parseWaveformStyle (c.name), c.value);

        for (size_t id = 0; id < c.weights.size(); ++id)
            EXPECT_NEAR (mix.weights[id], c.weights[id], 1.0e-5f) << "id " << id;

        EXPECT_NEAR (mix.pulseThreshold, c.pulseThreshold, 1.0e-5f);
    }
}

TEST (SliderGeometryTest, WaveformMorphDrawsTheNarrowedSquareAtPointNine)
{
    const auto style = SliderGeometry::parseWaveformStyle ("waveform|sin|tri|saw|sqr|duty");
    const auto points = pathVertices (SliderGeometry::waveformMorph (100, 100, 0.9f, style));
    ASSERT_EQ (points.size(), 41u);

    // Centre 50, amplitude −16: high until the phase passes 0.325 (i = 13), then low; both ends at the centre.
    for (size_t i = 0; i < points.size(); ++i)
    {
        SCOPED_TRACE (i);
        if (i != 13) // phase 0.325 lies on the threshold itself
        {
            const auto expected = (i == 0 || i == 40) ? 50.0f : (i < 13 ? 34.0f : 66.0f);
            EXPECT_NEAR (points[i].y, expected, 1.0e-4f);
        }
        EXPECT_NEAR (points[i].x, 34.0f + static_cast<float> (i) * 0.8f, 1.0e-4f);
    }

    // Half way between tri and saw at the start of the range: the mean of the two shapes.
    const auto mixed =
        pathVertices (SliderGeometry::waveformMorph (100, 100, 0.5f, SliderGeometry::parseWaveformStyle ("waveform")));
    // Phase 0.25: tri is at its top (34), saw half way up (42).
    EXPECT_NEAR (mixed[10].y, 0.5f * 34.0f + 0.5f * 42.0f, 1.0e-4f);
}
