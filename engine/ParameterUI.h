#pragma once

#include "engine/ParameterBase.h"

#include <utility>

/** A display-only value that the engine writes for the editor (a meter). It has no range, text or
    smoother, is not a host parameter and is reachable only by its id.
*/
class ParameterUI : public ParameterBase
{
public:
    ParameterUI (int32_t parameterId, std::string parameterName)
        : ParameterBase (parameterId, std::move (parameterName), 1)
    {
    }
};
