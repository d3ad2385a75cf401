#pragma once

namespace TestLimits
{
/** How long a hostile input may take before a test calls it a hang. Such inputs used to take ten
    seconds or more, or never end; today they end in well under a second on an idle machine. The
    margin is for a loaded two-core run of the whole suite: speed itself is measured in bench/.
*/
inline constexpr double hangSeconds = 5.0;
} // namespace TestLimits
