#include "engine/ModulationSlot.h"

#include "dsp/FastMath.h"
#include "dsp/NoteFrequency.h"
#include "dsp/ProcessBlock.h"
#include "dsp/VectorClones.h"
#include "dsp/VectorOps.h"
#include "engine/Parameter.h"
#include "engine/ParameterBufferList.h"
#include "engine/ParameterList.h"
#include "engine/ValueCurves.h"

#include <algorithm>
#include <cmath>

namespace
{

// With a curve, modulation works on the normalised range: 100 % of amount spans all of it.
constexpr float normalisedDepth = 0.01f;

/** Replaces each value by the index of the nearest list value, starting each search from the index
    found for the sample before.
*/
void valuesToIndices (Parameter& parameter, float* buffer, uint64_t n) noexcept
{
    float hint = parameter.lookupHint;
    for (uint64_t i = 0; i < n; ++i)
    {
        hint = parameter.nearestValueIndex (buffer[i], hint);
        buffer[i] = hint;
    }
    parameter.lookupHint = hint;
}

/** Rounds each index to the nearest entry of the list (a NaN to the first) and replaces it by that
    entry's value.
*/
void indicesToValues (const std::vector<float>& values, float* buffer, uint64_t n) noexcept
{
    const auto last = static_cast<float> (values.size() - 1);
    for (uint64_t i = 0; i < n; ++i)
    {
        const float index = buffer[i] > 0.0f ? std::min (std::round (buffer[i]), last) : 0.0f;
        buffer[i] = values[static_cast<size_t> (index)];
    }
}

void roundToIntegers (float* buffer, uint64_t n) noexcept
{
    for (uint64_t i = 0; i < n; ++i)
        buffer[i] = std::round (buffer[i]);
}

// The passes of the note curve's round trip for a buffer of notes, joined where no logarithm or
// exponential lies between them. Each sample meets the same operations in the same order as in
// notesToHz, ValueCurves' note curve, hzToNotes and the clamps taken one by one, so the bits match.

/** Hz clamped to [low, high], then scaled to the logarithm's argument as hzToNotes does. */
VANTREL_INLINE_IN_CLONES float logArgument (float hz, float low, float high) noexcept
{
    float x = hz < low ? low : hz;
    x = x > high ? high : x;
    return x * NoteFrequency::inverseNoteZeroHz;
}

VANTREL_VECTOR_CLONES void clampForLog (float* values, float low, float high, uint64_t n) noexcept
{
    for (uint64_t i = 0; i < n; ++i)
        values[i] = logArgument (values[i], low, high);
}

/** A logarithm to its note, normalised between the bounds' notes, before the modulation is added. */
VANTREL_INLINE_IN_CLONES float normalisedLog (float log, float minNote, float range) noexcept
{
    float x = log * NoteFrequency::notesPerUnit;
    x = x < -1500.0f ? -1500.0f : x; // 0 Hz, as for the bounds
    x = x - minNote;
    return x / range;
}

/** A normalised note plus its modulation, clamped to 0..1 and back to a note. */
VANTREL_INLINE_IN_CLONES float modulatedNote (float normalised, float modulation, float minNote, float range) noexcept
{
    float x = normalised + modulation;
    x = x < 0.0f ? 0.0f : x;
    x = x > 1.0f ? 1.0f : x;
    x = x * range;
    return x + minNote;
}

/** Logarithms to notes, normalised between the bounds' notes, plus source × depth × amount, then
    clamped to 0..1 and back to notes.
*/
VANTREL_VECTOR_CLONES void modulateNormalisedNotes (float* values, float minNote, float maxNote, const float* source,
                                                    float depth, const float* amount, uint64_t n) noexcept
{
    const float range = maxNote - minNote;
    for (uint64_t i = 0; i < n; ++i)
        values[i] =
            modulatedNote (normalisedLog (values[i], minNote, range), source[i] * depth * amount[i], minNote, range);
}

/** Logarithms to notes, clamped to [low, high]. */
VANTREL_VECTOR_CLONES void logsToClampedNotes (float* values, float low, float high, uint64_t n) noexcept
{
    for (uint64_t i = 0; i < n; ++i)
    {
        float x = values[i] * NoteFrequency::notesPerUnit;
        x = x < low ? low : x;
        values[i] = x > high ? high : x;
    }
}

/** A linear destination: source × depth × amount added to the unmodulated values, then clamped to
    [low, high], in one pass.
*/
VANTREL_VECTOR_CLONES void modulateLinearly (const float* unmodulated, float* values, const float* source, float depth,
                                             const float* amount, float low, float high, uint64_t n) noexcept
{
    for (uint64_t i = 0; i < n; ++i)
    {
        float x = unmodulated[i] + source[i] * depth * amount[i];
        x = x < low ? low : x;
        values[i] = x > high ? high : x;
    }
}

/** Notes to the logarithm's argument as clampForLog leaves it: each note to Hz as notesToHz gives
    it, clamped to [low, high] and scaled, in one pass. Returns false, with dst left unspecified, when
    a note lies where expNear does not give exp's bits (or is not finite).
*/
VANTREL_VECTOR_CLONES bool notesToLogArguments (const float* notes, float low, float high, float* dst,
                                                uint64_t n) noexcept
{
    using namespace NoteFrequency;

    uint32_t outside = 0;
    for (uint64_t i = 0; i < n; ++i)
    {
        const float scaled = notes[i] * perNote;
        const bool inside = std::fabs (scaled) <= fastmath::expNearLimit;
        outside |= fastmath::flagOf (! inside);
        dst[i] = logArgument (fastmath::expNear (inside ? scaled : 0.0f) * noteZeroHz, low, high);
    }
    return outside == 0;
}

/** A normalised start plus the modulation to its note (modulatedNote), then the note to Hz as
    notesToHz gives it and scaled to the logarithm's argument as hzToNotes does; sets outside when the
    note lies where expNear does not give exp's bits.
*/
VANTREL_INLINE_IN_CLONES float modulatedLogArgument (float normalised, float modulation, float minNote, float range,
                                                     uint32_t& outside) noexcept
{
    using namespace NoteFrequency;

    const float scaled = modulatedNote (normalised, modulation, minNote, range) * perNote;
    const bool inside = std::fabs (scaled) <= fastmath::expNearLimit;
    outside |= fastmath::flagOf (! inside);
    return fastmath::expNear (inside ? scaled : 0.0f) * noteZeroHz * inverseNoteZeroHz;
}

/** modulateNormalisedNotes, then each note to Hz and on to the logarithm's argument, in one pass from
    `logs` into dst. Returns false, with dst left unspecified, when a modulated note lies where expNear
    does not give exp's bits.
*/
VANTREL_VECTOR_CLONES bool modulatedLogArguments (const float* logs, float minNote, float maxNote, const float* source,
                                                  float depth, const float* amount, float* dst, uint64_t n) noexcept
{
    const float range = maxNote - minNote;
    uint32_t outside = 0;
    for (uint64_t i = 0; i < n; ++i)
    {
        const float normalised = normalisedLog (logs[i], minNote, range);
        dst[i] = modulatedLogArgument (normalised, source[i] * depth * amount[i], minNote, range, outside);
    }
    return outside == 0;
}

/** modulatedLogArguments for a start that holds one value, normalised once. */
VANTREL_VECTOR_CLONES bool modulatedLogArgumentsFrom (float normalised, float minNote, float maxNote,
                                                      const float* source, float depth, const float* amount, float* dst,
                                                      uint64_t n) noexcept
{
    const float range = maxNote - minNote;
    uint32_t outside = 0;
    for (uint64_t i = 0; i < n; ++i)
        dst[i] = modulatedLogArgument (normalised, source[i] * depth * amount[i], minNote, range, outside);
    return outside == 0;
}

} // namespace

/*  A note-domain buffer on the note curve: the unmodulated notes to Hz, through the curve to its
    normalised range, plus the modulation, back through the curve to Hz and to notes, then the Hz
    bounds on the notes.
*/
void ModulationSlot::modulateThroughNoteCurve (const ModulationDestination& destination, const float* unmodulated,
                                               bool unmodulatedHolds, float* buffer, const float* source, float depth,
                                               float* scratch, uint64_t n) noexcept
{
    const float low = destination.minValue;
    const float high = destination.maxValue;
    const float minNote = destination.minNote;
    const float maxNote = destination.maxNote;

    // Held: an unmodulated block that holds one value (a cutoff at rest) starts from one normalised
    // value, taken again only when that value or the destination's bounds moved.
    bool joined = false;
    const bool startHolds = unmodulatedHolds || vec::holdsOneValue (unmodulated, n);
    if (startHolds)
    {
        const HeldStart key { fastmath::bitsOf (unmodulated[0]), fastmath::bitsOf (low), fastmath::bitsOf (high),
                              fastmath::bitsOf (minNote), fastmath::bitsOf (maxNote) };
        if (! (heldStartKnown && key == heldStart))
        {
            float argument = 0.0f;
            if (! notesToLogArguments (unmodulated, low, high, &argument, 1))
            {
                notesToHz (unmodulated, &argument, 1);
                clampForLog (&argument, low, high, 1);
            }
            heldStart = key;
            heldStartLog = std::log (argument);
            heldStartNormalised = normalisedLog (heldStartLog, minNote, maxNote - minNote);
            heldStartKnown = true;
        }
        joined = modulatedLogArgumentsFrom (heldStartNormalised, minNote, maxNote, source, depth, amount, scratch, n);
        if (! joined)
            vec::set (heldStartLog, buffer, n);
    }
    else // moving
    {
        if (notesToLogArguments (unmodulated, low, high, scratch, n))
        {
            vec::log (scratch, buffer, n);
        }
        else
        {
            notesToHz (unmodulated, buffer, n);
            clampForLog (buffer, low, high, n);
            vec::log (buffer, buffer, n);
        }
        joined = modulatedLogArguments (buffer, minNote, maxNote, source, depth, amount, scratch, n);
    }

    if (joined)
    {
        vec::log (scratch, buffer, n);
    }
    else // apart
    {
        modulateNormalisedNotes (buffer, minNote, maxNote, source, depth, amount, n);
        notesToHz (buffer, buffer, n);
        vec::multiplyConstant (buffer, NoteFrequency::inverseNoteZeroHz, buffer, n);
        vec::log (buffer, buffer, n);
    }

    logsToClampedNotes (buffer, low, high, n);
}

namespace
{
/** Every destination but the note curve and the linear one: the unmodulated values through the
    destination's domain, curve and value list, source × depth × amount added, and back. Kept out of
    `apply`, so that the common destinations run through a small function that saves few registers.
*/
[[gnu::noinline]] void modulateThroughCurves (const ModulationDestination& destination, const float* unmodulated,
                                              float* buffer, const float* source, float depthScale, const float* amount,
                                              float* scratch, uint64_t n) noexcept
{
    if (unmodulated != buffer)
        vec::copy (unmodulated, buffer, n);

    Parameter* const target = destination.target;
    const bool stepsThroughList = destination.discrete && target != nullptr && ! target->valueList.empty();
    const auto count = static_cast<uint32_t> (n);

    if (destination.noteDomain)
        notesToHz (buffer, buffer, count);

    float depth = depthScale * destination.depth;
    if (destination.valueToNorm != nullptr)
    {
        destination.valueToNorm (destination.minValue, destination.maxValue, buffer, count);
        depth = normalisedDepth;
    }

    if (stepsThroughList)
        valuesToIndices (*target, buffer, n);

    for (uint64_t i = 0; i < n; ++i)
        scratch[i] = source[i] * depth * amount[i];

    vec::add (buffer, scratch, buffer, n);

    if (destination.normToValue != nullptr)
        destination.normToValue (destination.minValue, destination.maxValue, buffer, count);

    if (destination.noteDomain)
        hzToNotes (buffer, buffer, count);

    if (destination.discrete)
    {
        roundToIntegers (buffer, n);
        if (stepsThroughList)
            indicesToValues (target->valueList, buffer, n);
    }

    // A note-domain buffer holds notes again here, so its Hz bounds act on note numbers: the lower
    // one floors the modulated note, the filter clamps its cutoff again itself.
    vec::thresholdBelow (buffer, destination.minValue, buffer, n);
    vec::thresholdAbove (buffer, destination.maxValue, buffer, n);
}

} // namespace

void ModulationSlot::apply (uint64_t n, const float* source, float* scratch, ModulationDestinationList& list,
                            float depthScale) noexcept
{
    if (auto* destination = destinationIn (list))
        applyTo (*destination, n, source, scratch, depthScale);
}

void ModulationSlot::applyTo (ModulationDestination& destination, uint64_t n, const float* source, float* scratch,
                              float depthScale) noexcept
{
    n = std::min (n, maxBlockSamples);
    if (n > 0 && amount != nullptr)
        lastAmount = amount[n - 1];

    if (! fade.isRunning() || amount == nullptr)
    {
        applyAt (destination, n, source, scratch, depthScale);
        return;
    }

    // The new destination takes the amount as it moves, rising with its share; the old one keeps
    // the amount it had, falling with its share.
    const float* const full = amount;
    for (auto* faded : { followed, leaving })
    {
        if (faded == nullptr)
            continue;

        const bool entering = faded == followed;
        for (uint64_t i = 0; i < n; ++i)
        {
            const float share = fade.shareAfter (i + 1);
            fadeAmounts[i] = entering ? full[i] * share : leavingAmount * (1.0f - share);
        }
        amount = fadeAmounts;
        applyAt (*faded, n, source, scratch, depthScale);
    }
    amount = full;
    fade.advance (n);
}

void ModulationSlot::applyAt (ModulationDestination& destination, uint64_t n, const float* source, float* scratch,
                              float depthScale) noexcept
{
    if (n == 0 || source == nullptr || amount == nullptr)
        return;

    n = std::min (n, maxBlockSamples);

    // A block whose first sample is not 0 cannot rest at 0: the scan is called only for one that is.
    if ((amount[0] == 0.0f && vec::restsAtZero (amount, n)) || (source[0] == 0.0f && vec::restsAtZero (source, n)))
        return;

    // The destination has a buffer (`destinationIn`): its own, or a voice copy in the buffer list.
    const bool copied = destination.directBuffer == nullptr;

    // Fetched for writing only when something is added: an untouched copy needs no refill next block.
    // A copy that is due for a refill is made by the first pass below, from the unmodulated samples.
    float* buffer = destination.directBuffer;
    const float* unmodulated = buffer;
    if (copied)
    {
        auto& buffers = *destination.bufferList;
        if (destination.placeLayout != buffers.layout)
        {
            destination.place = buffers.find (destination.voicePosition, destination.target->id);
            destination.placeLayout = buffers.layout;
        }
        buffer = buffers.getBufferToOverwrite (destination.place, n, unmodulated);
    }
    if (buffer == nullptr)
        return;

    if (destination.noteCurve)
    {
        // A copy made from the ramp's own samples (the only case in which they are not the buffer)
        // takes their owner's mark of whether they hold one value (a ramp at rest), with no scan.
        const bool unmodulatedHolds = unmodulated != buffer && destination.place.entry->sharedHolds;
        modulateThroughNoteCurve (destination, unmodulated, unmodulatedHolds, buffer, source, normalisedDepth, scratch,
                                  n);
        return;
    }

    if (! destination.noteDomain && ! destination.discrete && destination.valueToNorm == nullptr &&
        destination.normToValue == nullptr)
    {
        modulateLinearly (unmodulated, buffer, source, depthScale * destination.depth, amount, destination.minValue,
                          destination.maxValue, n);
        return;
    }

    modulateThroughCurves (destination, unmodulated, buffer, source, depthScale, amount, scratch, n);
}

void bindDestinationList (ModulationDestinationList& list, const ParameterList& parameters, float* pitchBuffer,
                          ParameterBufferList& buffers, uint64_t voicePosition)
{
    for (auto& destination : list.entries)
    {
        if (destination.name == "None")
        {
            destination.directBuffer = nullptr;
            continue;
        }

        if (destination.name == "Pitch")
        {
            destination.directBuffer = pitchBuffer;
            continue;
        }

        const auto match = std::find_if (parameters.parametersInOrder.begin(), parameters.parametersInOrder.end(),
                                         [&] (const Parameter* p) { return p->name == destination.name; });
        if (match == parameters.parametersInOrder.end())
            continue;

        // Only a parameter with copies of its own per voice takes modulation.
        Parameter* const parameter = *match;
        const auto place = buffers.find (voicePosition, parameter->id);
        if (place.entry == nullptr || ! place.entry->perVoice)
            continue;

        destination.unbound = false;
        destination.target = parameter;
        destination.bufferList = &buffers;
        destination.voicePosition = voicePosition;
        destination.place = place;
        destination.placeLayout = buffers.layout;

        if (parameter->displayKind == DisplayKind::integer)
        {
            const auto& values = parameter->valueList;
            if (values.empty())
            {
                destination.minValue = parameter->minValue;
                destination.maxValue = parameter->maxValue;
                destination.depth = std::abs (destination.maxValue - destination.minValue) * modulationDepthScale;
            }
            else
            {
                destination.minValue = std::min (values.front(), values.back());
                destination.maxValue = std::max (values.front(), values.back());
                destination.depth = static_cast<float> (values.size() - 1) * modulationDepthScale;
            }
            destination.discrete = true;
        }
        else
        {
            destination.minValue = parameter->minValue * parameter->dspScale;
            destination.maxValue = parameter->maxValue * parameter->dspScale;
            destination.depth = std::abs (destination.maxValue - destination.minValue) * modulationDepthScale;
            destination.noteDomain = parameter->isNoteDomainFrequency();
            destination.normToValue = parameter->normToValue;
            destination.valueToNorm = parameter->valueToNorm;
            destination.noteCurve = destination.noteDomain && destination.normToValue == ValueCurves::noteNormToValue &&
                                    destination.valueToNorm == ValueCurves::noteValueToNorm;
            destination.minNote = frequencyToNote (destination.minValue);
            destination.maxNote = frequencyToNote (destination.maxValue);
        }
    }
}
