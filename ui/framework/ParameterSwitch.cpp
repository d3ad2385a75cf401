/*
 * Stores the switching parameter's id and its per-value lists of parameter ids; dirty and
 * currentValue keep their defaults of false and 0 until written.
 */
#include "ui/framework/ParameterSwitch.h"

#include <utility>

ParameterSwitch::ParameterSwitch (int switchParameterId, std::vector<std::vector<int>> alternativeIds)
    : parameterId (switchParameterId)
    , alternatives (std::move (alternativeIds))
{
}
