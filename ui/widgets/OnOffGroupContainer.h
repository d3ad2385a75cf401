#pragma once

#include "ui/widgets/OnOffGroupContainerBase.h"

class Parameter;

/** One on/off switch per parameter, in a grid: the descriptor's parameter, then
   its linked ones. Switch i shows label i in both states, or "ON" / "OFF" when
   there is no label i.
*/
class OnOffGroupContainer : public OnOffGroupContainerBase
{
public:
    OnOffGroupContainer (std::vector<Parameter*> parameters, std::string titleText, std::vector<std::string> labels);
    ~OnOffGroupContainer() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OnOffGroupContainer)
};
