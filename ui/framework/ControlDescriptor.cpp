/*
 * Builds a control descriptor by moving each string and vector into place; `colour` stays black
 * and `prebuiltContainer` stays null until the editor sets them.
 */
#include "ui/framework/ControlDescriptor.h"

#include <utility>

ControlDescriptor::ControlDescriptor (std::string labelText, int type, std::vector<int> linkedIds,
                                      std::vector<std::string> optionTexts, std::vector<bool> connectorFlags,
                                      std::vector<float> valueList)
    : label (std::move (labelText))
    , containerType (type)
    , linkedParameterIds (std::move (linkedIds))
    , options (std::move (optionTexts))
    , connectors (std::move (connectorFlags))
    , values (std::move (valueList))
{
}
