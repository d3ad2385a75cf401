/*
 * Computes a waveshaper's transfer curve point by point and draws it over a grid and a marker
 * line. `updateCoordinates` derives the screen positions of 0 and ±1 from the size and
 * `displayRange`. `buildTransferCurve` samples 201 inputs through `levelAt`, adding
 * `withHarmonics` for families 0 to 9, and `addPoint` maps each level onto the screen. Paint
 * rebuilds the curve on every call, while the grid path stays cached until `resized`. A press
 * opens gestures on both bindings in one transaction, and a drag sets each from its start value
 * plus the distance travelled.
 */
#include "ui/widgets/WaveshaperWindow.h"

#include "ui/framework/UIMetrics.h"
#include "ui/widgets/WaveshaperGrid.h"

#include <cmath>

namespace
{
/** k = drive × 10 + 0.5, the sum taken in double precision as the shaper does. */
float steepness (float drive) { return static_cast<float> (static_cast<double> (drive * 10.0f) + 0.5); }

// An arctan curve normalised by atan(k), scaled by a factor g that falls as the input rises (more
// so with drive), plus a cosine bump that grows with drive. At drive 0, k = 1, g = 1 and the bump
// vanishes, so y = atan(x)/atan(1).
float family11 (float x, int i, float drive)
{
    const auto k = drive * 4.0f + 1.0f;
    const auto a2 = std::atan (2.0);
    const auto ak = std::atan (k);
    const auto g = static_cast<float> (1.0 - (std::atan (static_cast<double> (2.0f * x + 1.0f)) / a2 + 1.0) *
                                                 static_cast<double> (drive * 0.15f));
    const auto s = std::atan (k * x) / ((drive * 0.1f + 1.0f) * ak);
    auto y = g * s;

    // The bump covers only points 0 to 33, which at range 1.6 are inputs 0 to 0.528.
    if (i >= 0 && i <= 33)
        y = static_cast<float> (static_cast<double> (y) + (1.0 - std::cos (static_cast<double> (6.0f * x) *
                                                                           juce::MathConstants<double>::pi / 1.6)) *
                                                              0.26 * static_cast<double> (drive));

    return y;
}
} // namespace

WaveshaperWindow::WaveshaperWindow() = default;

WaveshaperWindow::~WaveshaperWindow() { endGestures(); }

float WaveshaperWindow::levelAt (int family, int i, float drive, float range)
{
    // With range 1.6, i = 100 gives x = 1.6. The point is outside when |x| > 1, that is when |i| >
    // 62.5.
    const auto x = static_cast<float> (i) / (100.0f / range);
    const auto below = static_cast<float> (i) < -100.0f / range;
    const auto above = static_cast<float> (i) > 100.0f / range;
    const auto outside = below || above;

    switch (family)
    {
        case 0:
            // Families 0, 1, 6 and 8 clip to ±1 outside, while 5 and 7 hold 1 there. Family 1
            // reaches (1 − 1/3) × 1.5 = 1 at x = 1, so it meets its clip.
            return outside ? (below ? -1.0f : 1.0f) : x;
        case 1:
            return outside ? (below ? -1.0f : 1.0f) : (x - std::pow (x, 3.0f) * 0.33333334f) * 1.5f;
        case 2:
        {
            const auto k = steepness (drive);
            // Divided by tanh(k), so x = 1 gives exactly 1; drive 1 gives k = 10.5.
            return std::tanh (k * x) / std::tanh (k);
        }
        case 3:
        {
            const auto k = steepness (drive);
            // Not normalised: at x = 1 it reaches 1 − e^(−k), just under 1.
            return x > 0.0f ? 1.0f - std::exp (-k * x) : std::exp (k * x) - 1.0f;
        }
        case 4:
            // No clipping here: past x = 1 the sine turns back down.
            return std::sin (x * 3.1415927f * 0.5f);
        case 5:
            return outside ? 1.0f : 2.0f * std::pow (x, 2.0f) - 1.0f;
        case 6:
            return outside ? (below ? -1.0f : 1.0f) : 4.0f * std::pow (x, 3.0f) - 3.0f * x;
        case 7:
            return outside ? 1.0f : 8.0f * std::pow (x, 4.0f) - 8.0f * std::pow (x, 2.0f) + 1.0f;
        case 8:
            return outside ? (below ? -1.0f : 1.0f)
                           : 16.0f * std::pow (x, 5.0f) - 20.0f * std::pow (x, 3.0f) + 5.0f * x;
        case 9:
        {
            const auto a = -0.98f * drive;
            // At |x| = 1 the denominator is 1 − a, so the level is exactly ±1 for any drive.
            return (1.0f - a) * x / (a - 2.0f * a * std::abs (x) + 1.0f);
        }
        case 10:
        {
            const auto e = 1.0f - 0.75f * drive;
            // e = 1 − 0.75 × drive; drive 1 gives e = 0.25, a steep rise near the centre.
            return x < 0.0f ? -std::pow (-x, e) : std::pow (x, e);
        }
        case 11:
            return family11 (x, i, drive);
        default:
            return 0.0f;
    }
}

float WaveshaperWindow::withHarmonics (float level, float amount, float frequency)
{
    const auto f = static_cast<float> (static_cast<double> (frequency * 5.0f) + 0.1);
    // An amount of 0 leaves the level unchanged; otherwise the add-on is at most 0.3 × amount in
    // size.
    return level + std::sin (f * level * 15.707964f) * amount * 0.3f;
}

void WaveshaperWindow::updateCoordinates()
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    centreX = width * 0.5f;
    centreY = height * 0.5f;
    // ±1 lie width/(2 × displayRange) from the centre: width 320 and range 1.6 put them 100 px
    // either side of 160. On the y axis, +1 lies above the centre.
    minusOneX = centreX - width / (2.0f * displayRange);
    plusOneX = centreX + width / (2.0f * displayRange);
    minusOneY = centreY + height / (2.0f * displayRange);
    plusOneY = centreY - height / (2.0f * displayRange);
}

void WaveshaperWindow::addPoint (float input, float level)
{
    // Some inputs leave the finite range (a pole at the centre, a zero denominator): a level out
    // of sight is drawn at the edge of a span twice the view's, one that is no number not at all.
    if (std::isnan (level))
        return;

    const auto limit = 2.0f * displayRange;
    // Only `lineTo` is used, so a subpath must already be open; `buildTransferCurve` opens one
    // before any point.
    level = juce::jlimit (-limit, limit, level);
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    curvePath.lineTo (width * input / (2.0f * displayRange) + centreX,
                      centreY - level * height / (2.0f * displayRange));
}

void WaveshaperWindow::drawAsymmetricCurve()
{
    for (int i = -100; i <= 100; ++i)
        addPoint (static_cast<float> (i) / (100.0f / displayRange), levelAt (11, i, drive, displayRange));
}

juce::Path WaveshaperWindow::buildTransferCurve()
{
    updateCoordinates();
    curvePath.clear();

    if (shapeType < 0 || shapeType >= familyCount)
        return curvePath;

    const auto width = static_cast<float> (getWidth());
    // The curve starts at the left edge at level −1 and ends at the right edge at +1, whatever the
    // family's values at the ends.
    curvePath.startNewSubPath (0.0f, minusOneY);

    if (shapeType == 11)
    {
        drawAsymmetricCurve();
    }
    else if (shapeType == 10)
    {
        // The negative half mirrors the positive one.
        for (int n = 100; n >= 1; --n)
        {
            const auto x = static_cast<float> (n) / (100.0f / displayRange);
            addPoint (-x, -levelAt (10, n, drive, displayRange));
        }

        for (int i = 0; i <= 100; ++i)
            addPoint (static_cast<float> (i) / (100.0f / displayRange), levelAt (10, i, drive, displayRange));
    }
    else
    {
        for (int i = -100; i <= 100; ++i)
            addPoint (static_cast<float> (i) / (100.0f / displayRange),
                      withHarmonics (levelAt (shapeType, i, drive, displayRange), harmonicAmount, harmonicFrequency));
    }

    curvePath.lineTo (width, plusOneY);
    return curvePath;
}

void WaveshaperWindow::drawGrid (juce::Graphics& g)
{
    drawWaveshaperGrid (g, gridPath, static_cast<float> (getWidth()), static_cast<float> (getHeight()),
                        { centreX, minusOneX, plusOneX }, { centreY, minusOneY, plusOneY });
}

void WaveshaperWindow::drawTransferCurve (juce::Graphics& g)
{
    // Rebuilt at every paint, so a change to the shape inputs shows at the next repaint without
    // clearing any cache.
    buildTransferCurve();

    if (curvePath.isEmpty())
        return;

    g.setColour (inactive ? accentColour.withAlpha (0.4f) : accentColour);
    g.strokePath (curvePath, juce::PathStrokeType (getScaledLineThickness() * 1.5f, juce::PathStrokeType::curved,
                                                   juce::PathStrokeType::rounded));
}

void WaveshaperWindow::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const auto line = getScaledLineThickness();
    updateCoordinates();
    drawGrid (g);

    if (vertical.isBound())
    {
        markerPath.clear();
        // Uses the same mapping as `addPoint` but without its clamp.
        const auto y = centreY - markerLevel * height / (2.0f * displayRange);
        markerPath.startNewSubPath (0.0f, y);
        markerPath.lineTo (width, y);
        g.setColour (juce::Colour (0xffffffff));
        g.strokePath (markerPath,
                      juce::PathStrokeType (line, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    drawTransferCurve (g);

    g.setColour (juce::Colour (0xffffffff));
    g.drawRect (getLocalBounds().toFloat(), line * 0.5f);
}

void WaveshaperWindow::resized()
{
    gridPath.clear();
    markerPath.clear();
    curvePath.clear();
}

void WaveshaperWindow::ownMouseDown (const juce::MouseEvent& e)
{
    // Closes any earlier gestures and starts a fresh transaction, so each drag is one undo step.
    endGestures();
    dragTransaction = {};

    // Without both bindings no gesture opens, so `ownMouseDrag` returns early.
    if (vertical.isBound() && horizontal.isBound())
    {
        vertical.beginGesture (&dragTransaction);
        horizontal.beginGesture (&dragTransaction);
        verticalStartValue = vertical.plainValue();
        horizontalStartValue = horizontal.plainValue();
    }

    dragStart = e.getPosition();
}

void WaveshaperWindow::ownMouseDrag (const juce::MouseEvent& e)
{
    if (! vertical.isInGesture() || ! horizontal.isInGesture())
        return;

    // Each value is the start value plus the whole offset, not an increment, so rounding never
    // accumulates. Width 320 and range 1.6 give 200 px per unit horizontally, so 100 px right adds
    // 0.5. Height 200 means 62.5 px upward adds 100 vertically.
    const auto dx = static_cast<float> (e.getPosition().x - dragStart.x);
    const auto dy = static_cast<float> (e.getPosition().y - dragStart.y);
    const auto height = static_cast<float> (getHeight());
    const auto width = static_cast<float> (getWidth());

    // Half the displayed span per height (times 100) vertically, the range per width horizontally;
    // a value that is no number (a view of no size) is never written.
    vertical.set (verticalStartValue - dy / (height / (2.0f * displayRange)) * 100.0f);
    horizontal.set (dx / (width / displayRange) + horizontalStartValue);
}

void WaveshaperWindow::ownMouseUp (const juce::MouseEvent&) { endGestures(); }

// Also called from the destructor, so a window destroyed mid-drag leaves no gesture open.
void WaveshaperWindow::endGestures()
{
    vertical.endGesture();
    horizontal.endGesture();
}
