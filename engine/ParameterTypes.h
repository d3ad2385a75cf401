#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

/** How a parameter's value is shown as text. The numbers are part of the parameter table's
    vocabulary (the editor sorts controls by them), so they never change; any value not listed is
    shown like `plain`.
*/
enum class DisplayKind : int32_t
{
    plain = 0,
    integer = 1, // choices, counts, sync-rate indices
    onOff = 2,
    percent = 3,
    seconds = 4,
    milliseconds = 5,
    degrees = 6,
    rate = 7, // a frequency shown as its period, or in Hz with rateInHertz
    frequency = 8,
    semitones = 9,
    decibels = 10,
    angle = 11 // in degrees, as `degrees`
};

/** Bits of `Parameter::flags`. */
namespace ParameterFlags
{
enum : int32_t
{
    immediate = 0x2,         // no ramp: the kernel applies the value at once and reports it to parameterChanged
    linearFrequency = 0x4,   // a frequency smoothed linearly in Hz instead of in the note domain
    destinationChoice = 0x8, // a modulation destination choice (always together with immediate)
    rateInHertz = 0x10,      // a rate shown in Hz instead of as a period
    storedAsText = 0x20,     // preset files store the text of the chosen index, not the number
    feedbackPlain = 0x80,    // the kernel publishes the plain value instead of the normalised one
    alwaysLive = 0x100       // the kernel marks the parameter live in every published block
};

/** The OR of a list of flags, as the table writes them. */
inline int32_t combine (std::initializer_list<int32_t> flagList) noexcept
{
    int32_t result = 0;
    for (auto flag : flagList)
        result |= flag;
    return result;
}
} // namespace ParameterFlags

/** A tempo-synced rate as a fraction of a bar: 1/1 is one bar, 1/16 a sixteenth, 0/n is off. */
struct SyncRatio
{
    int32_t numerator = 0;
    int32_t denominator = 1;
};

/** Maps `count` values in place between the normalised range 0..1 and user units minValue..maxValue. */
using ValueCurve = void (*) (float minValue, float maxValue, float* values, uint32_t count);

/** The text of an integer choice. */
using TextFromIndex = std::string (*) (int index);

/** A snapping function the host layout passes on with the parameter's range. */
using SnapFunction = float (*) (float value);

/** A parameter whose buffer each voice gets a private copy of (`perVoice`), and whose modulated
    value the kernel publishes to the editor.
*/
struct ModulatableParameterId
{
    int64_t id;
    bool perVoice;
};
