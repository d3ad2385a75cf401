#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace QuorinDSP
{

/** The sequence algorithms an arpeggiator pattern can run; the values are stored in `ArpPattern::algorithm`. */
enum class ArpAlgorithm : int32_t
{
    PlayedOrder = 0,
    Ascending = 1,
    Converge = 2,
    Walk = 3,
    Climb = 4,
    Pinky = 5,
    Thumb = 6,
    Trance = 7,
    TranceUp = 8,
    RisingTurn = 9,
    Leapfrog = 10,
    Continue = 11,
    WalkPedal = 12,
    Gratitude = 13,
    Ternarium = 14,
    RandomStep = 15,
    ShuffleEachPass = 16,
    ShuffleOnce = 17
};

inline constexpr int32_t lastArpAlgorithm = static_cast<int32_t> (ArpAlgorithm::ShuffleOnce);

/** Finishing options of a pattern, applied after the algorithm: reverse first, then there-and-back. */
namespace ArpOption
{
inline constexpr int32_t Reverse = 1;
/** Followed by itself backwards, without playing the turning steps twice. */
inline constexpr int32_t ThereAndBack = 2;
/** With ThereAndBack, the way back keeps the turning steps. */
inline constexpr int32_t RepeatEnds = 4;
} // namespace ArpOption

/** One way of turning held notes into a step sequence: an algorithm, finishing options and one
    numeric parameter, which only the two Trance algorithms read (their figures have parameter + 1
    notes). A plain value, copied freely.
*/
struct ArpPattern
{
    /** optionBits becomes the OR of every entry of options (0 for none). */
    ArpPattern (std::string patternName, int32_t patternAlgorithm, std::initializer_list<int32_t> options,
                int32_t patternParameter);

    int32_t algorithm = 0;
    std::string name;
    int32_t optionBits = 0;
    int32_t parameter = 0;
};

/** The patterns an instrument offers, in the order of its play-mode parameter. */
using ArpPatternList = std::vector<ArpPattern>;

/** The library's named patterns, in declaration order. They are built during static
    initialisation, before any engine object exists, and never change.
*/
namespace kArpPatterns
{
extern const ArpPattern Normal;
extern const ArpPattern Reversed;
extern const ArpPattern Up;
extern const ArpPattern Down;
extern const ArpPattern UpAndDown;
extern const ArpPattern DownAndUp;
extern const ArpPattern WalkUp;
extern const ArpPattern ClimbUp;
extern const ArpPattern Converge;
extern const ArpPattern Diverge;
extern const ArpPattern ConvergeAndDiverge;
extern const ArpPattern Random;
extern const ArpPattern RandomOther;
extern const ArpPattern RandomOnce;
extern const ArpPattern Pinky;
extern const ArpPattern Thumb;
extern const ArpPattern Trance3;
extern const ArpPattern Trance4;
extern const ArpPattern Trance3Up;
extern const ArpPattern Trance4Up;
extern const ArpPattern RisingTurn;
extern const ArpPattern Leapfrog;
extern const ArpPattern Continue;
extern const ArpPattern WalkPedal;
extern const ArpPattern Gratitude;
extern const ArpPattern Ternarium;
} // namespace kArpPatterns

/** The five patterns this instrument offers, so that the "ArpeggiatorPlayMode" value (0 ... 4) is
    the list index: Normal, Up, Down, Up & Down, Random.
*/
ArpPatternList makeOrlanArpPatternList();

} // namespace QuorinDSP
