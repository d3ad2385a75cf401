#pragma once

#include "engine/Parameter.h"
#include "engine/ParameterList.h"

#include <stdexcept>
#include <string>

namespace vantrel::test
{

/** The host parameter of `list` with this name; a name that none has throws std::invalid_argument,
    so that a mistyped name fails the test instead of reading another parameter.
*/
inline Parameter& parameterNamed (const ParameterList& list, const std::string& name)
{
    for (auto* parameter : list.parametersInOrder)
        if (parameter->name == name)
            return *parameter;

    throw std::invalid_argument ("no host parameter " + name);
}

} // namespace vantrel::test
