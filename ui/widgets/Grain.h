#pragma once

/** One grain of a granular process as the granulizer view draws it: a short streak in perspective
    at horizontal position x and height y, `depth` away from the viewer, stretching over `length`
    as `progress` runs from 0 to 1, swelling in and out over its life as sharply as `fade` says.
*/
struct Grain
{
    float depth = 0.0f;
    float length = 0.0f;
    float x = 0.0f;
    int colourIndex = 0;
    float y = 0.0f;
    float size = 0.0f;
    float progress = 0.0f;
    bool reversed = false;
    float fade = 0.0f;
};
