/*
 * Draws an envelope outline as one closed path, cached in `outline` and rebuilt only by resized.
 * setPositions stores the four fader values and, when any of them changed, calls resized to
 * rebuild the path and then asks for a repaint. paint fills the cached path faintly and strokes
 * its edge in a darker tint.
 */
#include "ui/framework/ADSRShape.h"

#include "ui/framework/UIMetrics.h"

namespace
{
const juce::Colour shapeColour { 0xffeee2df };
} // namespace

ADSRShape::ADSRShape() { setInterceptsMouseClicks (false, false); }

void ADSRShape::setPositions (float newAttack, float newDecay, float newSustain, float newRelease)
{
    // Exact float comparison, so feeding the same positions again skips both the path rebuild and
    // the repaint.
    if (newAttack == attack && newDecay == decay && newSustain == sustain && newRelease == release)
        return;

    attack = newAttack;
    decay = newDecay;
    sustain = newSustain;
    release = newRelease;
    // Called directly because paint reads only the cached path; without it the old shape would
    // stay on screen.
    resized();
    repaint();
}

juce::Path ADSRShape::createOutline (float width, float height, float attack, float decay, float sustain, float release)
{
    // Example with width 200, height 100, attack 1, decay 0.5, sustain 0.6, release 0.5: a = 50, d
    // = 75, s = 40, e = 125, and the release ends at 125 + 75 × 0.5 = 162.5.
    const float a = 0.25f * width * attack;
    const float d = a + 0.25f * width * decay;
    // Y grows downwards, so sustain 1 puts the plateau at the top edge and sustain 0 puts it on
    // the bottom edge.
    const float s = (1.0f - sustain) * height;
    const float e = d + 0.25f * width;

    juce::Path path;
    path.startNewSubPath (0.0f, height);
    path.lineTo (a, 0.0f);
    path.lineTo (d, s);
    path.lineTo (e, s);
    path.lineTo (e + (width - e) * release, height);
    // Closing returns along the bottom edge to the start, so the fill covers the area under the
    // envelope.
    path.closeSubPath();
    return path;
}

void ADSRShape::resized()
{
    outline = createOutline (static_cast<float> (getWidth()), static_cast<float> (getHeight()), attack, decay, sustain,
                             release);
}

void ADSRShape::paint (juce::Graphics& g)
{
    g.setColour (shapeColour.withAlpha (static_cast<juce::uint8> (0x33)));
    g.fillPath (outline);
    g.setColour (shapeColour.darker (0.3f));
    g.strokePath (outline, juce::PathStrokeType (getScaledLineThickness(), juce::PathStrokeType::curved,
                                                 juce::PathStrokeType::rounded));
}
