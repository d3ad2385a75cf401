/*
 * Draws a compressor transfer curve from five shown values and turns drags into changes of two
 * bound parameters. takeSources copies finite, changed values from the atomic sources into shown.
 * paint builds the curve from shown and passes it to the shared drawing helpers. A press starts a
 * gesture on both bindings under one transaction. Drags move first along the rising diagonal and
 * second along the falling one, and release ends both gestures.
 */
#include "ui/widgets/CompressorWindow.h"

#include "ui/framework/UIMetrics.h"
#include "ui/widgets/CompressorCurveDrawing.h"

#include <cmath>

CompressorWindow::CompressorWindow() = default;

CompressorWindow::~CompressorWindow() = default;

// t is the threshold's place across the width and k the knee's half-width. s is the output rise
// per unit of input above the knee: 1 follows the diagonal, 0 is flat. g lifts the curve in
// pixels. Example, 120 square with threshold −20, knee 6, slope 0.5 and gain 0: the knee runs from
// (68, 52) to (92, 34) and the curve ends at (120, 20).
juce::Path CompressorWindow::buildCurve (const std::array<float, sourceCount>& values, float width, float height)
{
    const auto t = (values[threshold] + 60.0f) / 60.0f;
    const auto k = values[knee] / 60.0f;
    const auto s = values[slope];
    const auto g = height * values[gain] / 60.0f;

    juce::Path curve;
    curve.startNewSubPath (0.0f, height - g);
    curve.lineTo (width * (t - k), (1.0f - (t - k)) * height - g);
    curve.quadraticTo (width * t, (1.0f - t) * height - g, width * (t + k), height * ((1.0f - t) - k * s) - g);
    curve.lineTo (width, height * ((1.0f - t) - (1.0f - t) * s) - g);
    return curve;
}

double CompressorWindow::levelFraction (float level)
{
    // Linear from level 46.67 (no shade) to 100 (full width), clamped outside that range. Level 60
    // gives 0.25.
    return 1.0 - juce::jlimit (0.0, 1.0, 1.5 * (1.0 - (static_cast<double> (level) - 20.0) / 80.0));
}

bool CompressorWindow::takeSources()
{
    // Only the first source is checked. A later null source keeps its shown value.
    if (sources[0] == nullptr)
        return false;

    auto changed = false;

    for (size_t i = 0; i < sources.size(); ++i)
    {
        // A value that is not finite would draw nothing sensible and differ on every tick.
        const auto value = sources[i] != nullptr ? sources[i]->load (std::memory_order_relaxed) : shown[i];

        // Non-finite values are skipped, so shown always keeps its last finite value.
        if (std::isfinite (value) && value != shown[i])
        {
            shown[i] = value;
            changed = true;
        }
    }

    return changed;
}

void CompressorWindow::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const juce::Colour white (0xffffffff);

    drawReferenceDiagonal (g, width, height, white);
    drawTransferCurve (g, buildCurve (shown, width, height), width, height, accentColour, white,
                       accentColour.withAlpha (0.2f), levelFraction (shown[level]));
}

void CompressorWindow::ownMouseDown (const juce::MouseEvent& e)
{
    // One shared transaction groups both parameters' changes from this drag.
    dragTransaction = {};
    dragStartX = e.getPosition().x;
    dragStartY = e.getPosition().y;

    for (auto [target, start] : { std::pair (&first, &dragStartFirst), std::pair (&second, &dragStartSecond) })
    {
        target->beginGesture (&dragTransaction);

        // Starts are stored as normalised positions, since drags add normalised offsets.
        if (target->isBound())
            *start = target->positionInRange();
    }
}

void CompressorWindow::ownMouseDrag (const juce::MouseEvent& e)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto diagonal = std::sqrt (w * w + h * h);

    // A zero-size view would divide by zero below.
    if (diagonal <= 0.0f)
        return;

    // Scaling by 1/√2 projects the move onto the diagonal. In a 100 square (diagonal 141.4),
    // moving 50 right and 50 up gives rising 100, so 70.7 px, and first gains 0.5. falling is 0,
    // so second stays.
    constexpr auto c = 0.7071f;
    const auto x = e.getPosition().x;
    const auto y = e.getPosition().y;
    const auto rising = static_cast<float> ((x - y) - (dragStartX - dragStartY));
    const auto falling = static_cast<float> ((x + y) - (dragStartX + dragStartY));

    if (first.isInGesture())
        first.set (first.toPlain (juce::jlimit (0.0f, 1.0f, rising * c / diagonal + dragStartFirst)));

    // Half the diagonal spans second's full range, so it moves twice as fast as first.
    if (second.isInGesture())
        second.set (second.toPlain (juce::jlimit (0.0f, 1.0f, falling * c / (diagonal * 0.5f) + dragStartSecond)));
}

void CompressorWindow::ownMouseUp (const juce::MouseEvent&) { endGestures(); }

// Ends both gestures together, matching the pair that ownMouseDown began.
void CompressorWindow::endGestures()
{
    first.endGesture();
    second.endGesture();
}
