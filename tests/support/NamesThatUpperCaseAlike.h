#pragma once

#include <array>

/** Pairs of user preset file names that upper-case alike, in every way the case mapping joins
    names: case, a title-case letter, the final sigma, ASCII alone; and a third spelling of each,
    as typed in SAVE AS..., that is neither file's name.
*/
struct NamesThatUpperCaseAlike
{
    const char* first;
    const char* second;
    const char* typed;
};

inline constexpr std::array namesThatUpperCaseAlike {
    NamesThatUpperCaseAlike { "Café", "CAFÉ", "café" },
    NamesThatUpperCaseAlike { "ǅemal", "ǆemal", "ǄEMAL" },
    NamesThatUpperCaseAlike { "λόγος", "λόγοσ", "ΛΌΓΟΣ" },
    NamesThatUpperCaseAlike { "Istanbul", "istanbul", "ISTANBUL" },
};
