/*
 * Builds named arpeggiator patterns, each from an algorithm number, option flags merged into one
 * bit field and one extra parameter. It then defines the shared pattern constants and assembles
 * the instrument's list from five of them.
 */
#include "dsp/ArpPattern.h"

#include <utility>

namespace QuorinDSP
{

ArpPattern::ArpPattern (std::string patternName, int32_t patternAlgorithm, std::initializer_list<int32_t> options,
                        int32_t patternParameter)
    : algorithm (patternAlgorithm)
    , name (std::move (patternName))
    , parameter (patternParameter)
{
    // Each option is OR-ed in, so a repeated option changes nothing, and DownAndUp's { 1, 2 } adds
    // the bits 3.
    for (const auto option : options)
        optionBits |= option;
}

namespace kArpPatterns
{
const ArpPattern Normal { "Normal", 0, {}, 0 };
const ArpPattern Reversed { "Reversed", 0, { 1 }, 0 };
// Patterns that share an algorithm differ only in their option bits; Up and Down, for example,
// both use algorithm 1.
const ArpPattern Up { "Up", 1, {}, 0 };
const ArpPattern Down { "Down", 1, { 1 }, 0 };
const ArpPattern UpAndDown { "Up & Down", 1, { 2 }, 0 };
const ArpPattern DownAndUp { "Down & Up", 1, { 1, 2 }, 0 };
const ArpPattern WalkUp { "Walk Up", 3, {}, 0 };
const ArpPattern ClimbUp { "Climb Up", 4, {}, 0 };
const ArpPattern Converge { "Converge", 2, {}, 0 };
const ArpPattern Diverge { "Diverge", 2, { 1 }, 0 };
const ArpPattern ConvergeAndDiverge { "Converge & Diverge", 2, { 2 }, 0 };
const ArpPattern Random { "Random", 15, {}, 0 };
const ArpPattern RandomOther { "Random Other", 16, {}, 0 };
const ArpPattern RandomOnce { "Random Once", 17, {}, 0 };
const ArpPattern Pinky { "Pinky", 5, {}, 0 };
const ArpPattern Thumb { "Thumb", 6, {}, 0 };
// Trance 3 and Trance 4 share algorithm 7 and differ only in their parameter, 2 or 3.
const ArpPattern Trance3 { "Trance 3", 7, {}, 2 };
const ArpPattern Trance4 { "Trance 4", 7, {}, 3 };
const ArpPattern Trance3Up { "Trance 3 Up", 8, {}, 2 };
const ArpPattern Trance4Up { "Trance 4 Up", 8, {}, 3 };
const ArpPattern RisingTurn { "Rising Turn", 9, {}, 0 };
const ArpPattern Leapfrog { "Leapfrog", 10, {}, 0 };
const ArpPattern Continue { "Continue", 11, {}, 0 };
const ArpPattern WalkPedal { "Walk Pedal", 12, {}, 0 };
const ArpPattern Gratitude { "Gratitude", 13, {}, 0 };
const ArpPattern Ternarium { "Ternarium", 14, {}, 0 };
} // namespace kArpPatterns

ArpPatternList makeOrlanArpPatternList()
{
    // The list takes copies of five of the constants, in this order.
    return { kArpPatterns::Normal, kArpPatterns::Up, kArpPatterns::Down, kArpPatterns::UpAndDown,
             kArpPatterns::Random };
}

} // namespace QuorinDSP
