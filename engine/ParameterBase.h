#pragma once

#include <cstdint>
#include <string>

/** One entry of the parameter table: its index, its ID and how many display values the kernel
    keeps for it. The name is at once the host parameter ID, the preset key and the key in the
    saved state, so it never changes and never contains ':'.

    Descriptions are built once and read from any thread afterwards.
*/
class ParameterBase
{
public:
    ParameterBase (int32_t parameterId, std::string parameterName, int32_t numFeedbackValues);
    virtual ~ParameterBase();

    ParameterBase (const ParameterBase&) = delete;
    ParameterBase& operator= (const ParameterBase&) = delete;

    int32_t id;
    std::string name;

    /** The number of floats the kernel keeps for this id in its feedback arrays (0 or 1 here). */
    int32_t feedbackCount;
};
