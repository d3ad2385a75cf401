#include "engine/DSPKernel.h"

#include "dsp/BlockHelpers.h"
#include "engine/ModulationDestinationList.h"
#include "engine/ParameterBufferList.h"
#include "engine/SyncRateParameter.h"
#include "engine/ValueRamp.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace
{

/** round(value) clamped to 0 ... last; value must be finite. */
size_t clampedIndex (float value, size_t last) noexcept
{
    const float rounded = std::round (value);
    if (rounded <= 0.0f)
        return 0;

    if (rounded >= static_cast<float> (last))
        return last;

    return static_cast<size_t> (rounded);
}

} // namespace

DSPKernel::DSPKernel() = default;

DSPKernel::~DSPKernel() = default;

float DSPKernel::adjustRandomValue (std::map<int, float>, int, float value) { return value; }

std::string DSPKernel::mapDestinationName (std::string name) { return name; }

void DSPKernel::prepare() {}

void DSPKernel::allNotesOff() {}

void DSPKernel::process (uint32_t, uint64_t, int32_t continuation)
{
    applyPendingParameterChanges();

    if (! followsSoundChanges && pollSoundChange() >= 0)
        soundChangeTake = SoundChangeTake::ramped;

    const auto take = std::exchange (soundChangeTake, SoundChangeTake::none);
    const bool taking = take != SoundChangeTake::none;
    if (taking)
    {
        postSoundChange();
        applyPendingParameterChanges();
    }

    // A reset asked for while a change of the whole sound is under way comes with the change, not before it.
    // Read before it is exchanged: the exchange is a locked write, and nearly every block finds no request.
    if (needsReset.load (std::memory_order_relaxed) && ! soundChangeWaiting() &&
        needsReset.exchange (false, std::memory_order_acq_rel))
        resetSound();

    if (continuation == 0 || taking)
        startPendingRamps();

    if (take == SoundChangeTake::atOnce && parameterList != nullptr)
        for (auto* parameter : parameterList->parametersInOrder)
            if (auto* ramp = parameter->smoother.ramp.get())
                ramp->arrive();
}

// The hand-off of a change of the whole sound
//
// Any thread may make a change (the writer: a preset or host state loaded, randomise, an undo or
// redo step); the audio thread takes it (the reader), all of it in one block or none of it. It is a
// sequence lock over the staged values, in seven counters:
//   soundChangesBegun, soundChangesEnded  changes begun and ended; equal while none is under way
//   staged[id].stamp, stampsTaken[id]      moved once per value staged for id; what the reader took
//   stagedRequests, stagedRequestsTaken    moved once per value staged; what the reader took
//   copiedRequests                         stagedRequests as the reader's last copy saw it
//
// The writer
//   W1 beginSoundChange: soundChangesBegun + 1, then a release fence.
//   W2 setParameter, while soundChangeWaiting: staged[id].value (relaxed), staged[id].stamp + 1
//      (release), stagedRequests + 1 (release). Otherwise it posts the value as it comes.
//   W3 endSoundChange: soundChangesEnded + 1 (release).
// The reader, at the start of a piece (pollSoundChange; postSoundChange in the piece that takes it)
//   R1 stagedRequests (acquire): equal to stagedRequestsTaken, nothing waits.
//   R2 soundChangesEnded (acquire), then soundChangesBegun (acquire): unequal, a change is under way;
//      it is looked at again in the next piece.
//   R3 each stageable id's stamp (acquire) and, where it moved from stampsTaken, its value (relaxed)
//      into the copy.
//   R4 an acquire fence, then soundChangesBegun again: moved, a change began while R3 copied, and
//      the copy is dropped.
//   R5 the copied values posted and their stamps noted in stampsTaken, then stagedRequestsTaken =
//      copiedRequests (release).
//
// Why each fence and order stands
//   - W2 stores the value before the stamp, and R3 reads the stamp with acquire: a stamp seen brings
//     its value.
//   - W2 counts stagedRequests after the stamp, and R1 reads it with acquire: an unmoved count means
//     that no stamp moved, so nearly every block ends at R1 without looking at the table.
//   - W1's fence comes after its count and before any value the change stages; R4's fence comes
//     after R3's reads. If R3 read a value staged after W1, the fences synchronise and R4 sees W1's
//     count: a copy never holds part of a change that began while it was made.
//   - R2 reads ended before begun. A change counted in the ended it reads is counted in the begun it
//     reads after (W1 comes before W3 in the writer's thread, and the acquire brings it), so equal
//     counts mean that no change was under way when begun was read, and R4 only has to catch one
//     begun after that. W3's release with R2's acquire also brings every value the change staged.
//   - R5 releases stagedRequestsTaken after posting the copy, and soundChangeWaiting reads it with
//     acquire: a writer that sees the change taken posts after the copy was posted, so the copy's
//     older value never overrides its newer one. Until then it stages, and its value is taken with
//     the change or in the next block.

void DSPKernel::beginSoundChange() noexcept
{
    // W1: the fence keeps every value this change stages after its count (R4).
    soundChangesBegun.fetch_add (1, std::memory_order_acq_rel);
    std::atomic_thread_fence (std::memory_order_release);
}

// W3.
void DSPKernel::endSoundChange() noexcept { soundChangesEnded.fetch_add (1, std::memory_order_release); }

bool DSPKernel::soundChangeWaiting() const noexcept
{
    return soundChangesBegun.load (std::memory_order_acquire) != soundChangesEnded.load (std::memory_order_acquire) ||
           stagedRequests.load (std::memory_order_acquire) != stagedRequestsTaken.load (std::memory_order_acquire);
}

int DSPKernel::pollSoundChange() noexcept
{
    copiedCount = 0;
    if (staged == nullptr)
        return -1;

    // R1.
    const auto requests = stagedRequests.load (std::memory_order_acquire);
    if (requests == stagedRequestsTaken.load (std::memory_order_relaxed))
        return -1;

    // R2: no change may be under way when the copy starts, nor begin while it runs (R4); otherwise
    // the copy could hold part of a change, and the change is looked at again next block.
    const auto ended = soundChangesEnded.load (std::memory_order_acquire);
    const auto begun = soundChangesBegun.load (std::memory_order_acquire);
    if (begun != ended)
        return -1;

    // R3.
    for (auto* parameter : stageableParameters)
    {
        const auto id = static_cast<size_t> (parameter->id);
        const auto stamp = staged[id].stamp.load (std::memory_order_acquire);
        if (stamp != stampsTaken[id])
            copiedChange[copiedCount++] = { parameter->id, staged[id].value.load (std::memory_order_relaxed), stamp };
    }

    // R4.
    std::atomic_thread_fence (std::memory_order_acquire);
    if (soundChangesBegun.load (std::memory_order_relaxed) != begun)
    {
        copiedCount = 0;
        return -1;
    }

    copiedRequests = requests;

    // What is taken up ramped moves by a hair, so a value that only rounding separates from the one
    // playing counts as none.
    int moved = 0;
    for (size_t i = 0; i < copiedCount; ++i)
    {
        const auto& change = copiedChange[i];
        const auto& p = *parameterLookup[static_cast<size_t> (change.id)];
        const float now = postedValues[static_cast<size_t> (change.id)].load (std::memory_order_relaxed);
        const float tolerance = 1.0e-6f * std::max (1.0f, std::abs (p.maxValue - p.minValue));
        moved += std::abs (change.value - now) > tolerance ? 1 : 0;
    }
    return moved;
}

void DSPKernel::postSoundChange() noexcept
{
    // R5.
    const auto length = smoothingSamples.load (std::memory_order_relaxed);
    for (size_t i = 0; i < copiedCount; ++i)
    {
        const auto& change = copiedChange[i];
        post (*parameterLookup[static_cast<size_t> (change.id)], change.value, length);
        stampsTaken[static_cast<size_t> (change.id)] = change.stamp;
    }

    stagedRequestsTaken.store (copiedRequests, std::memory_order_release);
    copiedCount = 0;
}

void DSPKernel::handleMidiMessage (const uint8_t*, std::size_t, int64_t) {}

int DSPKernel::getLatencySamples() { return 0; }

Parameter* DSPKernel::parameterAt (int id) const
{
    if (id < 0)
        throw std::out_of_range ("negative parameter id");

    return parameterLookup.at (static_cast<size_t> (id));
}

void DSPKernel::bindParameterList (std::unique_ptr<ParameterList> list)
{
    if (parameterListBound || list == nullptr)
        return;

    parameterList = std::move (list);
    const auto& entries = parameterList->parametersById;
    const auto count = entries.size();

    feedbackValues.resize (count);
    liveFlags.resize (count);
    parameterLookup.assign (count, nullptr);
    publishedValues.assign (count, {});
    pendingChanges = std::make_unique<PendingChange[]> (count);
    staged = std::make_unique<StagedChange[]> (count);
    stampsTaken.assign (count, 0);
    postedValues = std::make_unique<std::atomic<float>[]> (count);
    copiedChange.resize (count);

    for (size_t id = 0; id < count; ++id)
    {
        liveFlags[id] = std::make_unique<std::atomic<uint8_t>> (0);

        const auto* entry = entries[id].get();
        if (entry == nullptr)
            continue;

        if (entry->feedbackCount > 0)
        {
            const auto size = static_cast<size_t> (entry->feedbackCount);
            feedbackValues[id] = std::make_unique<std::atomic<float>[]> (size);
            for (size_t i = 0; i < size; ++i)
                feedbackValues[id][i].store (0.0f, std::memory_order_relaxed);
        }
    }

    for (auto* parameter : parameterList->parametersInOrder)
    {
        parameterLookup.at (static_cast<size_t> (parameter->id)) = parameter;

        // A parameter's modulated value is unknown until a block publishes it; a display that read
        // 0 would draw the bottom of the range. Meters start at 0, which is silence.
        if (auto* cells = feedbackValues[static_cast<size_t> (parameter->id)].get())
            for (int32_t i = 0; i < parameter->feedbackCount; ++i)
                cells[i].store (std::numeric_limits<float>::quiet_NaN(), std::memory_order_relaxed);

        if (auto* ramp = parameter->smoother.ramp.get())
            ramp->requestCounter = &rampRequests;

        if (parameter->isImmediate())
            immediateParameters.push_back (parameter);

        stageableParameters.push_back (parameter);
        postedValues[static_cast<size_t> (parameter->id)].store (parameter->defaultValue, std::memory_order_relaxed);
    }

    // The destination lists are shared by every instance, so the binding of their entries to this
    // instance's parameters is kept here, never in the lists.
    for (auto* parameter : parameterList->parametersInOrder)
    {
        if (parameter->modulationDestinations == nullptr)
            continue;

        DestinationBinding binding;
        binding.choice = parameter;
        for (const auto& destination : parameter->modulationDestinations->entries)
        {
            const auto name = mapDestinationName (destination.name);
            Parameter* target = nullptr;
            for (auto* candidate : parameterList->parametersInOrder)
            {
                if (candidate->name == name)
                {
                    target = candidate;
                    break;
                }
            }
            binding.targets.push_back (target); // "None" and "Pitch" have no target
        }
        destinationBindings.push_back (std::move (binding));
    }

    parameterListBound = true;
}

void DSPKernel::setParameter (int id, float value, uint64_t rampSamples)
{
    auto* parameter = parameterAt (id);
    if (parameter == nullptr || ! std::isfinite (value))
        return;

    // While a change is under way or waits to be taken, a value set meanwhile joins it, so that it is
    // not overridden by the change's older value.
    if (soundChangeWaiting())
    {
        // W2: staged for the audio thread to take with the whole change, value first, then its stamp.
        auto& entry = staged[static_cast<size_t> (id)];
        entry.value.store (value, std::memory_order_relaxed);
        entry.stamp.fetch_add (1, std::memory_order_release);
        stagedRequests.fetch_add (1, std::memory_order_release);
        return;
    }

    post (*parameter, value, rampSamples);
}

void DSPKernel::post (Parameter& p, float value, uint64_t rampSamples) noexcept
{
    postedValues[static_cast<size_t> (p.id)].store (value, std::memory_order_relaxed);

    if (p.isImmediate())
    {
        // Posted for the audio thread: value first, then the flag that publishes it.
        auto& pending = pendingChanges[static_cast<size_t> (p.id)];
        pending.value.store (value, std::memory_order_relaxed);
        pending.dirty.store (true, std::memory_order_release);
        immediateRequests.fetch_add (1, std::memory_order_release);
        return;
    }

    const float scale = p.dspScale;
    const uint64_t length = std::max (rampSamples, smoothingSamples.load());
    float target;

    if (! p.valueList.empty())
    {
        // A tempo-synced rate ramps between ratio values; the index is what the host reads back.
        const auto last = std::min (static_cast<size_t> (std::max (p.maxValue, 0.0f)), p.valueList.size() - 1);
        target = p.valueList[clampedIndex (value, last)];
        p.currentIndex.store (std::clamp (value, 0.0f, p.maxValue), std::memory_order_relaxed);
    }
    else if (p.isNoteDomainFrequency())
    {
        // Ramped in note numbers, so a sweep is even in pitch; dspScale does not apply.
        target = std::clamp (frequencyToNote (value), frequencyToNote (p.minValue), frequencyToNote (p.maxValue));
    }
    else
    {
        target = std::clamp (value * scale, p.minValue * scale, p.maxValue * scale);
    }

    if (p.smoother.ramp != nullptr)
        p.smoother.ramp->setTarget (target, length, p.smoother.discrete);
}

void DSPKernel::applyPendingParameterChanges()
{
    if (pendingChanges == nullptr)
        return;

    // Counted after the flag, as ramp requests are: an unmoved count means that no flag is set.
    const auto requests = immediateRequests.load (std::memory_order_acquire);
    if (requests == immediateRequestsTaken)
        return;

    immediateRequestsTaken = requests;

    for (auto* parameter : immediateParameters)
    {
        auto& pending = pendingChanges[static_cast<size_t> (parameter->id)];
        if (! pending.dirty.load (std::memory_order_relaxed))
            continue;

        // A change posted after the exchange sets the flag again and is applied next block.
        if (pending.dirty.exchange (false, std::memory_order_acquire))
            applyImmediate (*parameter, pending.value.load (std::memory_order_relaxed));
    }
}

void DSPKernel::applyImmediate (Parameter& p, float value)
{
    const float scale = p.dspScale;
    float setting = std::clamp (value * scale, p.minValue * scale, p.maxValue * scale);

    auto& smoother = p.smoother;
    if (smoother.ramp != nullptr)
    {
        if (smoother.discrete)
            setting = std::round (setting);

        smoother.ramp->setTarget (setting, 0, smoother.discrete);
    }
    else
    {
        smoother.value.store (setting, std::memory_order_relaxed);
    }

    if (auto* syncRate = dynamic_cast<SyncRateParameter*> (&p); syncRate != nullptr && ! syncRate->ratios.empty())
    {
        const auto& ratio = syncRate->ratios[clampedIndex (setting, syncRate->ratios.size() - 1)];
        parameterChanged (p.id, static_cast<float> (ratio.numerator) / static_cast<float> (ratio.denominator));
        return;
    }

    parameterChanged (p.id, value);
}

void DSPKernel::startPendingRamps()
{
    if (parameterList == nullptr)
        return;

    // A request counts after its ramp's own hand-off, so an unmoved counter means that no ramp has a
    // request waiting; one that arrives during the loop moves it again for the next block.
    const auto requests = rampRequests.load (std::memory_order_acquire);
    if (rampsScanned && requests == rampRequestsTaken)
        return;

    rampRequestsTaken = requests;
    rampsScanned = true;
    ++rampScans;

    for (auto* parameter : parameterList->parametersInOrder)
        if (parameter->smoother.ramp != nullptr)
            parameter->smoother.ramp->startPendingRamp (parameterList->smoothingSamples);
}

float DSPKernel::getParameterValue (int id) const
{
    const auto* parameter = parameterAt (id);
    if (parameter == nullptr)
        return 0.0f;

    const auto& p = *parameter;
    const float setting = p.smoother.ramp != nullptr ? p.smoother.ramp->getPendingTarget()
                                                     : p.smoother.value.load (std::memory_order_relaxed);

    if (! p.valueList.empty())
        return p.currentIndex.load (std::memory_order_relaxed);

    if (! p.isImmediate() && p.isNoteDomainFrequency())
        return noteToFrequency (setting);

    return setting / p.dspScale;
}

std::vector<std::pair<Parameter*, float>> DSPKernel::randomizeParameters()
{
    std::vector<std::pair<Parameter*, float>> result;
    if (parameterList == nullptr)
        return result;

    std::map<int, float> chosen;
    const auto excluded = parameterList->getRandomizeExcludedIds();

    for (auto* parameter : parameterList->parametersInOrder)
    {
        const auto& p = *parameter;
        if (std::find (excluded.begin(), excluded.end(), static_cast<int64_t> (p.id)) != excluded.end())
            continue;

        float value;
        if (p.displayKind == DisplayKind::onOff)
        {
            value = randomSource.next() % 1000 > 500 ? 1.0f : 0.0f;
        }
        else
        {
            value = randomSource.nextUnit();
            if (p.normToValue != nullptr)
                p.normToValue (p.minValue, p.maxValue, &value, 1);
            else
                value = p.minValue + (p.maxValue - p.minValue) * value;

            if (p.displayKind == DisplayKind::integer)
                value = std::round (value);
        }

        // A curve evaluated in single precision may land a hair outside its bounds.
        value = std::clamp (adjustRandomValue (chosen, p.id, value), p.minValue, p.maxValue);
        chosen[p.id] = value;
        result.emplace_back (parameter, value);
    }

    return result;
}

void DSPKernel::publishFeedback (ParameterBufferList& buffers, const std::vector<ModulatableParameterId>& ids)
{
    if (! editorOpen.load (std::memory_order_relaxed))
        return;

    for (const auto& [id64, perVoice] : ids)
    {
        if (id64 < 0 || static_cast<uint64_t> (id64) >= feedbackValues.size())
        {
            assert (false && "feedback id outside the table");
            continue;
        }

        const auto index = static_cast<size_t> (id64);
        const int id = static_cast<int> (id64);
        auto* feedback = feedbackValues[index].get();
        const auto* parameter = parameterLookup[index];
        if (feedback == nullptr || parameter == nullptr)
            continue;

        const auto& p = *parameter;
        liveFlags[index]->store (p.hasFlag (ParameterFlags::alwaysLive) ? 1 : 0, std::memory_order_relaxed);

        const float* samples = buffers.getBuffer (buffers.find (perVoice ? buffers.currentVoice : 0, id)).data;
        if (samples == nullptr)
            continue; // no buffer in this block: the last display value stands

        // In the buffer's units: note numbers for a frequency kept in the note domain.
        const float s = samples[0];
        uint32_t bits = 0;
        std::memcpy (&bits, &s, sizeof bits);

        // The conversion depends on the sample and the parameter's fixed range only.
        auto& published = publishedValues[index];
        if (! published.valid || published.sampleBits != bits)
        {
            float value;
            if (! p.valueList.empty())
                value = p.nearestValueIndex (s, 0.0f);
            else if (! p.isImmediate() && p.isNoteDomainFrequency())
                value = std::clamp (s, frequencyToNote (p.minValue), frequencyToNote (p.maxValue)); // notes, not Hz
            else
                value = std::clamp (s / p.dspScale, p.minValue, p.maxValue);

            if (! p.hasFlag (ParameterFlags::feedbackPlain))
            {
                if (p.valueToNorm != nullptr)
                    p.valueToNorm (p.minValue, p.maxValue, &value, 1);
                else
                    value = (value - p.minValue) / (p.maxValue - p.minValue);
            }

            published = { bits, value, true };
        }

        feedback[0].store (published.value, std::memory_order_relaxed);
    }

    for (const auto& binding : destinationBindings)
    {
        const float chosen = getParameterValue (binding.choice->id);
        if (! (chosen >= 0.0f && chosen < static_cast<float> (binding.targets.size())))
            continue;

        if (const auto* target = binding.targets[static_cast<size_t> (chosen)])
            liveFlags[static_cast<size_t> (target->id)]->store (1, std::memory_order_relaxed);
    }
}
