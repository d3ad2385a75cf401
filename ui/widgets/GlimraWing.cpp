/*
 * Paints one wing of the figure. buildShape draws the upper or lower outline in a design square,
 * scales it to the component and mirrors the even indices. colourFor darkens a base colour as the
 * wing's level rises. The owning container sets index, level and highlight and then repaints.
 * paint rebuilds the path each time from the current size.
 */
#include "ui/widgets/GlimraWing.h"

#include <cmath>

GlimraWing::GlimraWing (int wingIndex)
    : index (wingIndex)
{
}

juce::Path GlimraWing::buildShape (int wingIndex, float width, float height)
{
    // Drawn in a 1000 × 1000 design space.
    juce::Path path;

    if (wingIndex < 2)
    {
        path.startNewSubPath (0.0f, 410.6f);
        path.cubicTo (0.0f, 398.2f, 8.1f, 387.3f, 19.9f, 383.8f);
        path.cubicTo (117.5f, 354.4f, 543.5f, 226.5f, 624.5f, 211.7f);
        path.cubicTo (676.9f, 202.1f, 758.4f, 204.4f, 793.2f, 211.7f);
        path.cubicTo (839.3f, 221.4f, 880.7f, 247.3f, 911.1f, 271.5f);
        path.cubicTo (940.1f, 294.6f, 935.8f, 339.8f, 903.2f, 357.4f);
        path.cubicTo (832.4f, 395.5f, 703.0f, 455.4f, 532.5f, 492.8f);
        path.cubicTo (325.4f, 538.3f, 117.7f, 497.8f, 36.1f, 477.7f);
        path.cubicTo (14.9f, 472.5f, 0.0f, 453.5f, 0.0f, 431.6f);
        path.lineTo (0.0f, 410.6f);
    }
    else
    {
        path.startNewSubPath (3.2f, 547.2f);
        path.cubicTo (1.6f, 531.4f, 16.0f, 518.6f, 31.5f, 522.0f);
        path.cubicTo (55.6f, 527.3f, 114.9f, 539.1f, 154.7f, 546.9f);
        path.cubicTo (180.6f, 552.0f, 206.7f, 555.6f, 233.1f, 557.5f);
        path.lineTo (591.3f, 584.3f);
        path.cubicTo (649.8f, 588.7f, 706.3f, 607.8f, 755.4f, 639.9f);
        path.lineTo (755.4f, 639.9f);
        path.cubicTo (801.0f, 669.7f, 790.7f, 739.2f, 738.4f, 754.5f);
        path.cubicTo (676.4f, 772.6f, 606.7f, 789.7f, 564.8f, 789.7f);
        path.cubicTo (476.2f, 789.7f, 218.8f, 806.4f, 129.2f, 778.2f);
        path.cubicTo (39.6f, 750.0f, 13.5f, 651.5f, 13.5f, 651.5f);
        path.lineTo (3.2f, 547.2f);
    }

    path.closeSubPath();

    // The scale maps 1000 design units onto the full width and height, and the outline is then
    // moved right by 1.5% of the width.
    auto transform = juce::AffineTransform::scale (width * 0.001f, height * 0.001f).translated (width * 0.015f, 0.0f);

    if (wingIndex % 2 == 0)
        transform = transform.followedBy (juce::AffineTransform (-1.0f, 0.0f, width, 0.0f, 1.0f, 0.0f));

    path.applyTransform (transform);
    return path;
}

juce::Colour GlimraWing::colourFor (int wingIndex, bool highlighted, float level)
{
    const juce::Colour base =
        wingIndex < 2 ? juce::Colour (highlighted ? 0xff54bd61 : 0xff00b8f8) : juce::Colour (0xffffffff);
    // NaN also fails the comparison, so it is treated as 0.
    const auto safeLevel = level > 0.0f ? level : 0.0f;
    // cos of √level lies between −1 and 1, so the factor stays within 1/3 … 1 and every scaled
    // channel fits in a byte. Level 0 keeps the base colour; level 1 leaves about 0.685 of each
    // channel.
    const auto factor = 1.0f / (2.0f - std::cos (std::sqrt (safeLevel)));
    const auto scale = [factor] (juce::uint8 channel)
    { return static_cast<juce::uint8> (static_cast<float> (channel) * factor); };
    // Alpha is kept as it is; only red, green and blue darken.
    return juce::Colour (scale (base.getRed()), scale (base.getGreen()), scale (base.getBlue()), base.getAlpha());
}

void GlimraWing::paint (juce::Graphics& g)
{
    g.setColour (colourFor (index, highlight, level));
    g.fillPath (buildShape (index, static_cast<float> (getWidth()), static_cast<float> (getHeight())));
}
