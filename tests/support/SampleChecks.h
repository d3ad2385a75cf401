#pragma once

#include <gtest/gtest.h>

#include <vector>

namespace vantrel::test
{

/** Exact equality of two renders (same length), naming the first sample that differs:

        EXPECT_TRUE (sameSamples (splitRender, wholeRender));

    For step-against-block and reset-against-fresh checks, where the arithmetic is identical.
*/
inline testing::AssertionResult sameSamples (const std::vector<float>& actual, const std::vector<float>& expected)
{
    if (actual.size() != expected.size())
        return testing::AssertionFailure() << actual.size() << " samples instead of " << expected.size();

    for (size_t i = 0; i < expected.size(); ++i)
        if (! (actual[i] == expected[i]))
            return testing::AssertionFailure()
                   << "sample " << i << " is " << actual[i] << " instead of " << expected[i];

    return testing::AssertionSuccess();
}

} // namespace vantrel::test
