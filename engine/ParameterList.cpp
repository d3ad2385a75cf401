#include "engine/ParameterList.h"

#include <cassert>
#include <cstdlib>

ParameterList::ParameterList() = default;

ParameterList::~ParameterList() = default;

void ParameterList::addParameter (std::unique_ptr<Parameter> parameter)
{
    // The name is the host parameter ID, the preset key and the state key; ':' is never part of it.
    if (parameter->name.find (':') != std::string::npos)
        std::abort();

    auto& slot = parametersById.at (static_cast<size_t> (parameter->id));
    assert (slot == nullptr && "two parameters with one id");
    parametersInOrder.push_back (parameter.get());
    slot = std::move (parameter);
}

std::vector<int64_t> ParameterList::getRandomizeExcludedIds() const { return {}; }
