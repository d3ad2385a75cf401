#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

class Parameter;
class ParameterBase;
class ParameterUI;
class UIContainer;

/** Turns one control descriptor into one container, by the descriptor's container type code
    0 ... 32, deciding how the parameter, the linked parameters, the options and the values reach
    each container class. Message thread only.
*/
class ContainerBuilder
{
public:
    ContainerBuilder();
    virtual ~ContainerBuilder();

    /** A new container owned by the caller, or null for a code outside 0 ... 32. A type that needs
        a linked parameter that is not there throws std::out_of_range and creates nothing.
    */
    virtual UIContainer* build (ParameterBase* parameter, std::string title, int type,
                                std::vector<ParameterBase*> linked, std::vector<std::string> options,
                                std::vector<float> values);

    static constexpr int lastType = 32;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContainerBuilder)
};

namespace EditorHelpers
{
/** The parameter as a host parameter description, or null when it is a display value. */
Parameter* asParameter (ParameterBase* parameter);

/** The parameter as a display value, or null when it is a host parameter. */
ParameterUI* asParameterUI (ParameterBase* parameter);

/** Each element as asParameter, nulls kept. */
std::vector<Parameter*> asParameters (const std::vector<ParameterBase*>& parameters);
} // namespace EditorHelpers
