#pragma once

#include "ui/framework/DoubleFilterResponse.h"

#include <cmath>

namespace uitest
{
/** The level in dB (not limited) that the two-filter display should draw at `hz`: the product of
    the enabled filters' magnitudes from the display's own design, 0 dB when neither is. The
    reference the tests read the drawn response against.
*/
inline double combinedLevel (const DoubleFilterResponse::FilterSettings& a,
                             const DoubleFilterResponse::FilterSettings& b, double hz)
{
    const double x = hz / (static_cast<double> (DoubleFilterResponse::displaySampleRate) * 0.5);
    double magnitude = 1.0;

    for (const auto* filter : { &a, &b })
        if (filter->enabled)
            magnitude *= DoubleFilterResponse::sectionMagnitude (DoubleFilterResponse::designFilter (*filter), x);

    return 20.0 * std::log10 (magnitude);
}
} // namespace uitest
