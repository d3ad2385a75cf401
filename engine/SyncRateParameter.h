#pragma once

#include "engine/Parameter.h"

/** A tempo-synced rate: an integer index into a list of ratios of a bar. The smoother ramps
    between the ratio values (numerator / denominator), not between indices, so it is not discrete;
    the text of an index is the ratio's ("1/16", "1bar", "4bars").
*/
class SyncRateParameter : public Parameter
{
public:
    /** The default is given as a ratio and stored as the index of the first equal entry (0 when the
        list has none).
    */
    SyncRateParameter (int32_t parameterId, std::string parameterName, const SyncRateRange& range,
                       SyncRatio defaultRatio, int32_t numFeedbackValues);

    std::string getText (float value) const override;

    /** The index whose text the text is (blanks and case aside), or whose ratio it writes as
        "<n>/<d>" or "<n> bar(s)" ("2/8" for 1/4, "1/1" and "1 bar" for one bar); nothing for
        another text, a bare number included.
    */
    std::optional<float> getValueForText (std::string_view text) const override;

    std::vector<SyncRatio> ratios;
};
