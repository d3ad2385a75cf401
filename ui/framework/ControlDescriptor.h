#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

class UIContainer;

/** One control of a design: its title, the container type code the builder makes it from (a
    negative code: no control), further parameter ids it shows or edits, the texts and numbers
    handed to the container, and its connector strokes. The editor writes `colour` with the colour
    of the section that shows the control. With `prebuiltContainer` set the editor uses that
    container instead of building one.
*/
struct ControlDescriptor
{
    ControlDescriptor() = default;
    ControlDescriptor (std::string labelText, int type, std::vector<int> linkedIds,
                       std::vector<std::string> optionTexts, std::vector<bool> connectorFlags,
                       std::vector<float> valueList);

    std::string label;
    int containerType = -1;
    std::vector<int> linkedParameterIds;
    std::vector<std::string> options;
    std::vector<bool> connectors { false, false };
    std::vector<float> values;
    juce::Colour colour { 0xff000000 };
    UIContainer* prebuiltContainer = nullptr;
};
