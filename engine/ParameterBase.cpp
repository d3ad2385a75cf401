/*
 * Stores a parameter's id, name and feedback count; the name is moved in.
 */
#include "engine/ParameterBase.h"

#include <utility>

ParameterBase::ParameterBase (int32_t parameterId, std::string parameterName, int32_t numFeedbackValues)
    : id (parameterId)
    , name (std::move (parameterName))
    , feedbackCount (numFeedbackValues)
{
}

ParameterBase::~ParameterBase() = default;
