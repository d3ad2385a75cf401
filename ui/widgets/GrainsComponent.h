#pragma once

#include "ui/widgets/AnimatedComponent.h"
#include "ui/widgets/Grain.h"

#include <vector>

/** The grains of a granular process, each a streak in perspective over the granulizer's floor,
    coloured from a four-colour palette, fading with distance and swelling in and out over its life,
    under a white frame. Redrawn 30 times a second while showing (while the list stays empty, only
    once).

    An owner fills and advances `grainList` on the message thread; nothing in this system does. A
    grain whose colour index lies outside the palette is not drawn.
*/
class GrainsComponent : public AnimatedComponent
{
public:
    GrainsComponent();
    ~GrainsComponent() override;

    void update() override;
    bool frameNeedsRepaint() override;
    void paint (juce::Graphics& g) override;

    /** The screen position of the point (x, y) at distance z in a view `width` × `height`;
        (−1, −1) at distance 0 or for a coordinate that is not a number.
    */
    static juce::Point<float> project (float x, float y, float z, float width, float height);

    /** The grain's streak: from its near point to its far point, projected. */
    static juce::Line<float> streakOf (const Grain& grain, float width, float height);

    /** The alpha byte of a grain: opaque at the front, transparent 10 units of distance away. */
    static juce::uint8 alphaOf (const Grain& grain);

    /** The stroke width of a grain for the scaled line thickness: 0 at the start and end of its
        life, 6 × size × thickness in the middle.
    */
    static float strokeWidthOf (const Grain& grain, float lineThickness);

    std::vector<Grain> grainList;
    std::vector<juce::Colour> colours;

private:
    bool lastFrameEmpty = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GrainsComponent)
};
