/*
 * Gives the base one `OnOffContainer` per parameter, in order. Switch i gets label i as its only
 * option when there is one, and an empty option list otherwise; the base lays the switches out and
 * forwards calls to them.
 */
#include "ui/widgets/OnOffGroupContainer.h"

#include "engine/Parameter.h"
#include "ui/framework/OnOffContainer.h"

OnOffGroupContainer::OnOffGroupContainer (std::vector<Parameter*> parameters, std::string titleText,
                                          std::vector<std::string> labels)
    : OnOffGroupContainerBase (std::vector<ParameterBase*> (parameters.begin(), parameters.end()),
                               std::move (titleText), labels)
{
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        std::vector<std::string> options;

        if (i < labels.size())
            options.push_back (labels[i]);

        addMemberSwitch (std::make_unique<OnOffContainer> (parameters[i], std::string(), options));
    }
}

OnOffGroupContainer::~OnOffGroupContainer() = default;
