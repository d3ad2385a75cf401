/*
 * Turns an icon name into stroke and fill paths for a w × h area. createNamedIcon searches a fixed
 * table of name and builder pairs in order, and calls the builder of the first name that equals
 * the text exactly. Each builder gets a Frame computed from the size; every icon is drawn against
 * that frame's levels and margins. The builder returns a NamedIcon whose stroke holds the lines
 * and whose fill holds the dots and arrow heads. Nothing is cached: every call makes a new Frame
 * and new paths.
 */
#include "ui/framework/NamedIcons.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace
{
using Point = juce::Point<float>;

/** The frame every named icon is drawn in (see the header). */
struct Frame
{
    // Derives every level from the size. y grows downward, so D = T − B is negative and B + n × D
    // moves up. For a 100 × 100 frame: L 15, R 85, Wi 70, C 50, T 25, B 75, M 50, D −50, P 37.5, a
    // 20 and q 17.5. The initialisers read earlier members, which works only because each member
    // they use is declared before the one being set.
    Frame (float width, float height, float lineThickness)
        : w (width)
        , h (height)
        , k (lineThickness)
        , L (0.15f * width)
        , R (0.85f * width)
        , Wi (R - L)
        , C (0.5f * width)
        , T (0.25f * height)
        , B (0.75f * height)
        , M (0.5f * height)
        , D (T - B)
        , P (B + 0.75f * D)
        , a (0.4f * (B - T))
        , q (0.25f * Wi)
    {
    }

    // Declaration order here is initialisation order, so reordering these would make the
    // constructor read members that are not yet set.
    float w, h, k, L, R, Wi, C, T, B, M, D;
    float P; // the pass level of the filter icons
    float a; // the arrow head's size
    float q; // the routing icons' inset

    // Maps a fraction of the drawing width to x, with 0 at L and 1 at R; x (0.4) in a 100-wide
    // frame is 15 + 0.4 × 70 = 43.
    float x (float fraction) const { return L + fraction * Wi; }
};

// Adds the points as one new, separate subpath: the first point starts it and the rest are joined
// by lines. An empty list adds nothing.
void polyline (juce::Path& path, std::initializer_list<Point> points)
{
    auto first = true;

    for (const auto& p : points)
    {
        if (first)
            path.startNewSubPath (p);
        else
            path.lineTo (p);

        first = false;
    }
}

// Adds a circle of the given diameter centred on the point, by moving the ellipse's top-left
// corner back by half the diameter.
void addDot (juce::Path& path, Point centre, float diameter)
{
    path.addEllipse (centre.x - diameter * 0.5f, centre.y - diameter * 0.5f, diameter, diameter);
}

void addTriangle (juce::Path& path, Point a, Point b, Point c) { path.addTriangle (a, b, c); }

// Approximates the curve with 200 straight segments from L across the width. The amplitude 0.5 × D
// is a quarter of the height on either side of M.
NamedIcon sine (const Frame& f)
{
    NamedIcon icon;
    icon.stroke.startNewSubPath (f.L, f.M);

    for (int i = 0; i < 200; ++i)
    {
        const auto t = static_cast<float> (i) / 200.0f;
        icon.stroke.lineTo (f.L + static_cast<float> (i) * f.Wi / 200.0f,
                            f.M + 0.5f * f.D * std::sin (t / 0.15707963268f));
    }

    return icon;
}

// Draws a staircase from a fixed table of six levels. Each level is read as thousandths of the
// frame depth above B, and each step is a flat segment one sixth of Wi wide, with x and y
// truncated to whole units. In a 100-high frame depth is −50, so a level of 400 gives y = 75 +
// trunc (−20) = 55.
NamedIcon random (const Frame& f)
{
    static constexpr std::array<int, 6> levels { 400, 753, 104, 333, 912, 543 };
    NamedIcon icon;
    icon.stroke.startNewSubPath (f.L, f.M);
    const auto depth = std::trunc (f.D);

    for (size_t k = 0; k < levels.size(); ++k)
    {
        const auto y = f.B + std::trunc (depth * static_cast<float> (levels[k]) / 1000.0f);
        icon.stroke.lineTo (std::trunc (f.L + static_cast<float> (k) * f.Wi / 6.0f), y);
        icon.stroke.lineTo (std::trunc (f.L + static_cast<float> (k + 1) * f.Wi / 6.0f), y);
    }

    return icon;
}

NamedIcon lines (std::initializer_list<Point> points)
{
    NamedIcon icon;
    polyline (icon.stroke, points);
    return icon;
}

/** A level line, a cubic and a level line: the filter responses. */
NamedIcon curve (Point start, Point before, Point control1, Point control2, Point after, Point end)
{
    NamedIcon icon;
    icon.stroke.startNewSubPath (start);
    icon.stroke.lineTo (before);
    // The cubic runs from before to after. bandpass and notch pass the same point as both
    // controls, which pulls the bend toward that one point.
    icon.stroke.cubicTo (control1, control2, after);
    icon.stroke.lineTo (end);
    return icon;
}

// Flat at the pass level P from L to 40 % of the width, then one cubic down to (R, B). The second
// control, at B + 1.5 × D, lies above T (y 0 in a 100-high frame), so the curve rises slightly
// before it falls.
NamedIcon lowpass (const Frame& f)
{
    NamedIcon icon;
    icon.stroke.startNewSubPath (f.L, f.P);
    icon.stroke.lineTo (f.x (0.4f), f.P);
    icon.stroke.cubicTo ({ f.x (0.69f), f.P }, { f.x (0.7f), f.B + 1.5f * f.D }, { f.R, f.B });
    return icon;
}

// The mirror of lowpass: a cubic from (L, B) up to the pass level at 60 % of the width, then flat
// to R.
NamedIcon hipass (const Frame& f)
{
    NamedIcon icon;
    icon.stroke.startNewSubPath (f.L, f.B);
    icon.stroke.cubicTo ({ f.x (0.3f), f.B + 1.5f * f.D }, { f.x (0.29f), f.P }, { f.x (0.6f), f.P });
    icon.stroke.lineTo (f.R, f.P);
    return icon;
}

// The centre of the i-th of four equal bands from B up to T; in a 100-high frame, i = 0 … 3 give
// 68.75, 56.25, 43.75 and 31.25.
float quarterLevel (const Frame& f, int i) { return f.B + (static_cast<float> (i) + 0.5f) * f.D / 4.0f; }

// A line from R in to C at mid-height fans out to the four quarter levels, each reaching L after a
// bend at L + q. The dot, Wi / 5 across, sits on the input line at R − q.
NamedIcon serial (const Frame& f)
{
    NamedIcon icon;
    polyline (icon.stroke, { { f.R, f.M }, { f.C, f.M } });

    for (int i = 0; i < 4; ++i)
        polyline (icon.stroke, { { f.C, f.M }, { f.L + f.q, quarterLevel (f, i) }, { f.L, quarterLevel (f, i) } });

    addDot (icon.fill, { f.R - f.q, f.M }, f.Wi / 5.0f);
    return icon;
}

// Two branches run from R − q to C at the centres of the lower and upper halves (62.5 and 37.5 in
// a 100-high frame). Each has a dot at C and splits again at L + q into lines D / 8 above and
// below (±6.25).
NamedIcon parallel2 (const Frame& f)
{
    NamedIcon icon;
    polyline (icon.stroke, { { f.R, f.M }, { f.R - f.q, f.M } });

    for (int j = 0; j < 2; ++j)
    {
        const auto y = f.B + (static_cast<float> (j) + 0.5f) * f.D / 2.0f;
        polyline (icon.stroke, { { f.R - f.q, f.M }, { f.C, y }, { f.L + f.q, y } });

        for (auto branch : { y - f.D / 8.0f, y + f.D / 8.0f })
            polyline (icon.stroke, { { f.L + f.q, y }, { f.L + f.Wi / 6.0f, branch }, { f.L, branch } });

        addDot (icon.fill, { f.C, y }, f.Wi / 5.0f);
    }

    return icon;
}

// Four branches run from R − q straight to each quarter level and on to L, each with a dot at L +
// q.
NamedIcon parallel4 (const Frame& f)
{
    NamedIcon icon;
    polyline (icon.stroke, { { f.R, f.M }, { f.R - f.q, f.M } });

    for (int i = 0; i < 4; ++i)
    {
        polyline (icon.stroke, { { f.R - f.q, f.M }, { f.C, quarterLevel (f, i) }, { f.L, quarterLevel (f, i) } });
        addDot (icon.fill, { f.L + f.q, quarterLevel (f, i) }, f.Wi / 5.0f);
    }

    return icon;
}

// A line across at M ends in a filled head whose tip is at (R, M) and whose back corners are a to
// the left and a above and below. The head sits against a vertical bar at R from T to B.
NamedIcon forward (const Frame& f)
{
    NamedIcon icon;
    polyline (icon.stroke, { { f.L, f.M }, { f.R, f.M } });
    polyline (icon.stroke, { { f.R, f.T }, { f.R, f.B } });
    addTriangle (icon.fill, { f.R, f.M }, { f.R - f.a, f.M - f.a }, { f.R - f.a, f.M + f.a });
    return icon;
}

// Two right-pointing arrows at M − a and M + a. Each line stops k short of the tip so that its end
// lies under the filled head, whose back edge runs from M to 2a away on that arrow's side.
NamedIcon forwardForward (const Frame& f)
{
    NamedIcon icon;
    const auto up = f.M - f.a;
    const auto down = f.M + f.a;
    polyline (icon.stroke, { { f.L, up }, { f.R - f.k, up } });
    polyline (icon.stroke, { { f.L, down }, { f.R - f.k, down } });
    addTriangle (icon.fill, { f.R, up }, { f.R - f.a, f.M }, { f.R - f.a, f.M - 2.0f * f.a });
    addTriangle (icon.fill, { f.R, down }, { f.R - f.a, f.M }, { f.R - f.a, f.M + 2.0f * f.a });
    return icon;
}

// As forwardForward, but the lower arrow points left: its line starts k in from L and its head's
// tip is at (L, M + a).
NamedIcon forwardBackward (const Frame& f)
{
    NamedIcon icon;
    const auto up = f.M - f.a;
    const auto down = f.M + f.a;
    polyline (icon.stroke, { { f.L, up }, { f.R - f.k, up } });
    polyline (icon.stroke, { { f.L + f.k, down }, { f.R, down } });
    addTriangle (icon.fill, { f.R, up }, { f.R - f.a, f.M }, { f.R - f.a, f.M - 2.0f * f.a });
    addTriangle (icon.fill, { f.L, down }, { f.L + f.a, f.M }, { f.L + f.a, f.M + 2.0f * f.a });
    return icon;
}

using Builder = NamedIcon (*) (const Frame&);

// Built once, on the first call, as a function-local static; the lambdas capture nothing, so each
// converts to a Builder pointer. The size 21 must match the entries listed, since any extra slot
// would hold a null name and a null builder.
const std::array<std::pair<const char*, Builder>, 21>& builders()
{
    static const std::array<std::pair<const char*, Builder>, 21> table { {
        { "sin", sine },
        { "tri",
          [] (const Frame& f) {
              // From mid-height at L, up to T at a quarter of the width, down to B at three
              // quarters, and back to M at R.
              return lines ({ { f.L, f.M }, { f.x (0.25f), f.T }, { f.x (0.75f), f.B }, { f.R, f.M } });
          } },
        { "saw",
          [] (const Frame& f) {
              // Rises from bottom left to top right, then drops straight down at R.
              return lines ({ { f.L, f.B }, { f.R, f.T }, { f.R, f.B } });
          } },
        { "isaw",
          [] (const Frame& f) {
              // Falls from top left to bottom right, then rises straight up at R.
              return lines ({ { f.L, f.T }, { f.R, f.B }, { f.R, f.T } });
          } },
        { "sqr",
          [] (const Frame& f) {
              // Starts and ends at mid-height; it is high for the left half and low for the right.
              return lines ({ { f.L, f.M }, { f.L, f.T }, { f.C, f.T }, { f.C, f.B }, { f.R, f.B }, { f.R, f.M } });
          } },
        { "rand", random },
        { "lowpass", lowpass },
        { "hipass", hipass },
        { "bandpass",
          [] (const Frame& f)
          {
              // Flat at B at both ends. The cubic's two controls both sit at the centre, 1.15 × D
              // above B (y 17.5 in a 100-high frame), so it bulges up between 25 % and 75 % of the
              // width.
              const Point control { f.x (0.5f), f.B + 1.15f * f.D };
              return curve ({ f.L, f.B }, { f.x (0.25f), f.B }, control, control, { f.x (0.75f), f.B }, { f.R, f.B });
          } },
        { "notch",
          [] (const Frame& f)
          {
              // Flat at P, dipping between 35 % and 65 % of the width toward a control 0.15 × |D|
              // below B (82.5 in a 100-high frame).
              const Point control { f.x (0.5f), f.B - 0.15f * f.D };
              return curve ({ f.L, f.P }, { f.x (0.35f), f.P }, control, control, { f.x (0.65f), f.P }, { f.R, f.P });
          } },
        { "lowshelf",
          [] (const Frame& f)
          {
              // s is 35 % of the depth above B (57.5 in a 100-high frame). The cubic steps from s
              // up to P around the middle, with both of its controls at x (0.5).
              const auto s = f.B + 0.35f * f.D;
              return curve ({ f.L, s }, { f.x (0.25f), s }, { f.x (0.5f), s }, { f.x (0.5f), f.P },
                            { f.x (0.75f), f.P }, { f.R, f.P });
          } },
        { "stop",
          [] (const Frame& f)
          {
              // High at both ends, dropping straight to B for the middle 60 %.
              return lines ({ { f.L, f.T },
                              { f.x (0.2f), f.T },
                              { f.x (0.2f), f.B },
                              { f.x (0.8f), f.B },
                              { f.x (0.8f), f.T },
                              { f.R, f.T } });
          } },
        { "rampUpAndDown",
          [] (const Frame& f)
          {
              // Ramps down between 20 % and 40 % of the width, and back up between 60 % and 80 %.
              return lines ({ { f.L, f.T },
                              { f.x (0.2f), f.T },
                              { f.x (0.4f), f.B },
                              { f.x (0.6f), f.B },
                              { f.x (0.8f), f.T },
                              { f.R, f.T } });
          } },
        { "rampDown",
          [] (const Frame& f)
          {
              // Ramps down between 20 % and 50 % of the width, stays low, and jumps back up at 80
              // %.
              return lines ({ { f.L, f.T },
                              { f.x (0.2f), f.T },
                              { f.x (0.5f), f.B },
                              { f.x (0.8f), f.B },
                              { f.x (0.8f), f.T },
                              { f.R, f.T } });
          } },
        { "rampUp",
          [] (const Frame& f)
          {
              // Drops straight down at 20 % of the width, stays low to 50 %, then ramps back up to
              // 80 %.
              return lines ({ { f.L, f.T },
                              { f.x (0.2f), f.T },
                              { f.x (0.2f), f.B },
                              { f.x (0.5f), f.B },
                              { f.x (0.8f), f.T },
                              { f.R, f.T } });
          } },
        { "serial", serial },
        { "parallel2", parallel2 },
        { "parallel4", parallel4 },
        { "forward", forward },
        { "forward/forward", forwardForward },
        { "forward/backward", forwardBackward },
    } };
    return table;
}
} // namespace

// Compares the text case-sensitively with each table name in turn and builds the first match from
// a new Frame. Any name not in the table gives std::nullopt.
std::optional<NamedIcon> createNamedIcon (const juce::String& name, float w, float h, float lineThickness)
{
    for (const auto& [iconName, build] : builders())
        if (name == iconName)
            return build (Frame (w, h, lineThickness));

    return std::nullopt;
}
