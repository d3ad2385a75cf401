/*
 * Sets a record's name and parameter, leaving custom mapping off.
 */
#include "ui/framework/ControlEditRecord.h"

#include <utility>

ControlEditRecord::ControlEditRecord (juce::String name, Parameter* editedParameter)
    : displayName (std::move (name))
    , parameter (editedParameter)
{
}
