#pragma once

#include "engine/ParameterTypes.h"

#include <juce_core/juce_core.h>

class Parameter;

/** What a container hands to the control editor for one parameter it shows. With `customMapping`
    the custom fields replace the parameter's own range, default, unit and curves: the editor shows
    customNormToValue (normalised host value), or the linear map onto customMin ... customMax when
    no curve is set, and writes the inverse.
*/
struct ControlEditRecord
{
    ControlEditRecord (juce::String name, Parameter* editedParameter);

    juce::String displayName;
    Parameter* parameter = nullptr;
    bool customMapping = false;
    float customDefault = 0.0f;
    juce::String customUnit;
    float customMin = 0.0f;
    float customMax = 0.0f;
    ValueCurve customValueToNorm = nullptr;
    ValueCurve customNormToValue = nullptr;
};
