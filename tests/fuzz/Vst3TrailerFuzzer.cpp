// Differential check of the guard of a VST3 state's private trailer against JUCE's value tree
// reader: every tree the guard passes is read by `juce::ValueTree::readFromStream` on a thread with
// a small stack, and what the reader makes must lie within the guard's limits: nesting no deeper
// than `maxTreeDepth`, and memory that grows with the input alone, not with the counts it declares.
// The input is the tree; the harness wraps it in a trailer as the wrapper writes one.

#include "FuzzCheck.h"
#include "SmallStack.h"

#include "plugin/Vst3WrapperGuards.h"

#include <juce_data_structures/juce_data_structures.h>

#include <sanitizer/allocator_interface.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
constexpr char identifier[] = "JUCEPrivateData";

/** The deepest level of the tree (the root is 0), walked without recursion. */
int depthOf (const juce::ValueTree& root)
{
    int deepest = 0;
    std::vector<std::pair<juce::ValueTree, int>> pending { { root, 0 } };

    while (! pending.empty())
    {
        const auto [tree, depth] = pending.back();
        pending.pop_back();
        deepest = std::max (deepest, depth);

        for (const auto& child : tree)
            pending.emplace_back (child, depth + 1);
    }

    return deepest;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // An 8-byte zero, the tree, its size as 8 little-endian bytes, the identifier.
    std::vector<uint8_t> state (8, 0);
    state.insert (state.end(), data, data + size);

    for (size_t i = 0; i < 8; ++i)
        state.push_back ((uint8_t) ((uint64_t) size >> (8 * i)));

    state.insert (state.end(), identifier, identifier + std::strlen (identifier));

    if (! Vst3WrapperGuards::hasSafePrivateData (state.data(), state.size()))
        return 0;

    // What the tree keeps is measured while it lives: the reader reserves room for every child
    // declared, and keeps it.
    juce::ValueTree tree;
    const auto before = __sanitizer_get_current_allocated_bytes();
    runWithSmallStack ([&] { tree = juce::ValueTree::readFromData (data, size); });
    const auto kept =
        __sanitizer_get_current_allocated_bytes() - std::min (before, __sanitizer_get_current_allocated_bytes());

    VANTREL_FUZZ_CHECK (depthOf (tree) <= Vst3WrapperGuards::maxTreeDepth, "nested deeper than the guard counted");
    VANTREL_FUZZ_CHECK (kept <= (size_t { 1 } << 20) +
                                    sizeof (void*) * (size_t) Vst3WrapperGuards::maxReservedChildren + 256 * size,
                        "memory beyond what the input and the guard's limits allow");

    tree = {};
    juce::StringPool::getGlobalPool().garbageCollect();
    return 0;
}
