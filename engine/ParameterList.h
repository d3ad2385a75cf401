#pragma once

#include "engine/Parameter.h"
#include "engine/ParameterBase.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

/** The parameter table: every entry by id, and the host parameters in declaration order.

    The list owns its parameters. It is filled once by a derived constructor and never changes
    shape afterwards; the display-only entries (`ParameterUI`) are reachable by id only.
*/
class ParameterList
{
public:
    ParameterList();
    virtual ~ParameterList();

    ParameterList (const ParameterList&) = delete;
    ParameterList& operator= (const ParameterList&) = delete;

    /** Stores the parameter at its id and appends it to the declaration order. A name containing
        ':' is a programming error and stops the program; an id without a slot throws
        std::out_of_range.
    */
    void addParameter (std::unique_ptr<Parameter> parameter);

    /** The ids that randomising leaves alone. */
    virtual std::vector<int64_t> getRandomizeExcludedIds() const;

    /** The default ramp length in samples: floor(sample rate × 0.02), set with the kernel's copy
        when the processor prepares (atomic for the same reason as the kernel's copy).
    */
    std::atomic<uint64_t> smoothingSamples { 0 };

    std::vector<std::unique_ptr<ParameterBase>> parametersById;
    std::vector<Parameter*> parametersInOrder;
};
