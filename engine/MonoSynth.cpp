/*
 * Turns the note records queued on a voice into per-sample control signals, one block at a time.
 * `processNoteEvents` walks the pending events in offset order and splits the block at each one.
 * From each event's offset it re-renders the channel controls for that event's channel, renders
 * the glide for the span before it, then posts the event's note as the new glide target. It
 * collects the gate and velocity changes and fills them as steps once the block is done.
 * `copyChannelControl` skips a copy that would rewrite identical samples and counts every write in
 * `channelControlWrites`.
 */
#include "engine/MonoSynth.h"

#include "dsp/VectorClones.h"
#include "dsp/VectorOps.h"

#include <algorithm>
#include <cmath>

namespace
{
/** dst[i] = (a[i] + b[i]) + c[i], rounded as two additions in turn; dst overlaps no input. */
VANTREL_VECTOR_CLONES void addSumTo (const float* a, const float* b, const float* c, float* dst, uint64_t n) noexcept
{
#pragma GCC ivdep
    for (uint64_t i = 0; i < n; ++i)
        dst[i] = (a[i] + b[i]) + c[i];
}
} // namespace

MonoSynth::MonoSynth()
    : control (std::make_unique<VoiceControl>())
    , glideRamp (std::make_unique<ValueRamp> (0.0f))
{
    // Velocity 0 marks the note as released, so a fresh voice plays nothing.
    currentNote.note = 60;
    currentNote.velocity = 0;
    // `takeNoteRecords` caps `pendingEvents` at `maxPendingEvents`, and each block adds at most
    // one change per event, so these three vectors never grow past their reserve on the audio
    // thread.
    pendingEvents.reserve (maxPendingEvents);
    gateChanges.reserve (maxPendingEvents);
    velocityChanges.reserve (maxPendingEvents);
}

MonoSynth::~MonoSynth() = default;

void MonoSynth::reset()
{
    pendingEvents.clear();
    vec::zero (control->pitch.data, maxBlockSamples);
    vec::zero (control->trigger.data, maxBlockSamples);
    control->triggerEnd = 0;
    vec::zero (control->gate.buffer.data, maxBlockSamples);
    vec::zero (control->velocity.buffer.data, maxBlockSamples);
    control->gate.current = 0.0f;
    control->velocity.current = 0.0f;
    control->velocity.heldLength = maxBlockSamples;
    currentNote.velocity = 0;
    // A note whose age differs from 0 now fires the trigger, even when it is the same note that
    // fired it last.
    lastAge = 0;
}

void MonoSynth::setVoiceIndex (uint64_t index, ParameterBufferList* list)
{
    voiceIndex = index;
    bufferList = list;
}

void MonoSynth::setTransport (const TransportState&, bool, uint64_t) {}

void MonoSynth::applyRetrigger() {}

void MonoSynth::takeNoteRecords (const std::vector<NoteRecord>& records)
{
    if (records.empty())
        return;

    // The last record becomes the current note even when the queue is full and that record itself
    // is dropped.
    currentNote = records.back();
    channel = currentNote.channel;

    for (const auto& record : records)
        if (pendingEvents.size() < maxPendingEvents)
            pendingEvents.push_back (record);
}

uint64_t MonoSynth::glideLengthSamples() const noexcept
{
    if (jumpToNotes)
        return 0;

    // For example, 50 ms at 48000 Hz gives 50 × 48000 × 0.001 = 2400 samples. Anything under one
    // sample is returned as 0, which makes the note a jump.
    const double lengthSamples = (glideTime != nullptr ? glideTime[0] : 0.0f) * sampleRate * 0.001;

    // A negative, NaN or absurd glide time must not reach an undefined conversion.
    if (! (lengthSamples >= 1.0 && lengthSamples < 1.0e12))
        return 0;

    return static_cast<uint64_t> (lengthSamples);
}

inline void MonoSynth::copyChannelControl (ChannelControlRamps::Kind kind, int32_t fromChannel, float* dst,
                                           uint64_t offset, uint64_t count) noexcept
{
    bool changed = false;
    const float* samples = channelRamps->render (kind, fromChannel, count, changed);

    // A ramp at rest leaves its buffer as it was, so a whole block of it copied last time, and not
    // overwritten in part since, is still in place (most blocks: no controller moves).
    auto& whole = wholeCopies[static_cast<size_t> (kind)];
    if (offset == 0 && ! changed && whole.source == samples && whole.length == count)
        return;

    vec::copy (samples, dst + offset, count);
    // A copy from a later offset overwrites only part of `dst`, so no whole copy is recorded.
    whole = offset == 0 ? WholeCopy { samples, count } : WholeCopy {};
    ++channelControlWrites[static_cast<size_t> (kind)];
}

void MonoSynth::renderChannelControls (int32_t fromChannel, uint64_t offset, uint64_t count) noexcept
{
    using Kind = ChannelControlRamps::Kind;

    // Without ramps, all three buffers are zeroed. Their whole-copy records are dropped and every
    // write count moves on.
    if (channelRamps == nullptr)
    {
        vec::zero (noteBend.data + offset, count);
        vec::zero (pressure.data + offset, count);
        vec::zero (slide.data + offset, count);
        wholeCopies = {};
        for (auto& writes : channelControlWrites)
            ++writes;
        return;
    }

    copyChannelControl (Kind::pitchBend, fromChannel, noteBend.data, offset, count);
    copyChannelControl (Kind::pressure, fromChannel, pressure.data, offset, count);
    copyChannelControl (Kind::slide, fromChannel, slide.data, offset, count);
}

void MonoSynth::renderPitch (uint64_t count, uint64_t offset)
{
    if (count == 0)
        return;

    // The target posted by `processNoteEvents` starts ramping here, at the first span that is not
    // empty. Its length is read from the glide time at that moment.
    if (glideRamp->hasPendingRequest())
        glideRamp->startPendingRamp (glideLengthSamples());
    bool changed = false;
    const auto* glide = glideRamp->render (count, changed);
    float* const pitch = control->pitch.data + offset;
    if (pitchOffset != nullptr)
        addSumTo (glide, noteBend.data + offset, pitchOffset + offset, pitch, count);
    else
        vec::add (glide, noteBend.data + offset, pitch, count);
}

void MonoSynth::processNoteEvents (uint64_t n)
{
    if (! active || n == 0)
        return;

    n = std::min<uint64_t> (n, maxBlockSamples);
    // Renders the whole block for the current channel. Each event then overwrites its controls
    // from its own offset onward.
    renderChannelControls (channel, 0, n);

    gateChanges.clear();
    velocityChanges.clear();

    uint64_t prev = 0;
    std::size_t taken = 0;

    for (; taken < pendingEvents.size(); ++taken)
    {
        const auto& event = pendingEvents[taken];
        // A note-off keeps the previous velocity, so the velocity does not drop on release. For
        // example, a note-on at 64 gives 64 / 127 ≈ 0.504.
        const float d = event.velocity > 0 ? static_cast<float> (event.velocity) / 127.0f : lastVelocity;
        const auto eventOffset = static_cast<uint64_t> (std::max (event.offset, 0));

        if (eventOffset >= n)
        {
            // This and every later event belong to a later block; their offsets move with it.
            for (auto it = pendingEvents.begin() + static_cast<std::ptrdiff_t> (taken); it != pendingEvents.end(); ++it)
                it->offset = static_cast<int32_t> (
                    std::max<int64_t> (static_cast<int64_t> (it->offset) - static_cast<int64_t> (n), 0));
            break;
        }

        // Events arrive in time order; one that does not is played where the block has got to,
        // so no span runs backwards.
        const auto offset = std::max (eventOffset, prev);

        renderChannelControls (event.channel, offset, n - offset);

        gateChanges.push_back ({ event.velocity > 0 ? 1.0f : 0.0f, offset });
        velocityChanges.push_back ({ d, offset });

        // Only a note-on with a new age fires the trigger, so a repeated event for the same note
        // does not retrigger. `triggerEnd` records the furthest sample set.
        if (event.velocity > 0 && event.age != lastAge)
        {
            control->trigger.data[offset] = 1.0f;
            control->triggerEnd = std::max (control->triggerEnd, offset + 1);
            lastAge = event.age;
        }

        // The span before the event is rendered toward the old target first, so the glide to the
        // new note starts exactly at the event's offset.
        renderPitch (offset - prev, prev);
        glideRamp->postTarget (static_cast<float> (event.note));

        lastVelocity = d;
        prev = offset;
    }

    pendingEvents.erase (pendingEvents.begin(), pendingEvents.begin() + static_cast<std::ptrdiff_t> (taken));

    // The rest of the block follows the last target posted. With no events, this covers the whole
    // block.
    renderPitch (n - prev, prev);
    control->gate.fillSteps (gateChanges.data(), gateChanges.size(), n);
    control->velocity.fillSteps (velocityChanges.data(), velocityChanges.size(), n);
}
