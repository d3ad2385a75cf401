/*
 * Connects parameter values and the transport to the arpeggiator and drives it once per block.
 * setParameter looks up each index's role and changes one setting, rebuilding the sequence only
 * when a value that shapes it has changed. process works out the step length from the sync mode
 * and the rate inputs, hands the same timing to the clock and the arpeggiator, and has the clock
 * write the block's ticks for the arpeggiator to play.
 */
#include "engine/ArpStage.h"

#include "dsp/StepTiming.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
constexpr float wholeNoteRate = 1.0f;
constexpr float defaultFreeMs = 250.0f;

/** The first sample of a rate buffer, or the fallback when there is none or it is unusable. */
float firstPositiveOr (const float* buffer, float fallback) noexcept
{
    // A zero or negative rate is rejected because process divides by the rate, and 0 would give an
    // infinite number of steps per beat.
    if (buffer == nullptr || ! std::isfinite (buffer[0]) || buffer[0] <= 0.0f)
        return fallback;

    return buffer[0];
}
} // namespace

ArpStage::ArpStage (QuorinDSP::ArpPatternList patterns)
    : arpeggiator (std::move (patterns))
{
}

void ArpStage::prepare (double sampleRate)
{
    SyncStage::prepare (sampleRate);
    arpeggiator.prepare (1, sampleRate);
}

void ArpStage::setTransport (const TransportState& transport, bool isPlaying)
{
    SyncStage::setTransport (transport, isPlaying);
    arpeggiator.bpm = bpm;
}

void ArpStage::setParameter (std::size_t index, float value) noexcept
{
    const auto found = roles.find (index);

    if (found == roles.end() || ! std::isfinite (value))
        return;

    using StepTiming::nearest;
    using Arp = QuorinDSP::Arpeggiator;
    auto& arp = arpeggiator;

    // Only settings that shape the sequence use this helper. An unchanged value skips the rebuild,
    // which would otherwise reshuffle a shuffle pattern for nothing.
    const auto setAndRebuild = [&arp] (auto& setting, auto newValue)
    {
        if (setting == newValue)
            return;

        setting = newValue;
        arp.buildSequence();
    };

    switch (found->second)
    {
        case ArpRole::SyncMode:
            syncMode = static_cast<int32_t> (nearest (value, INT32_MIN, INT32_MAX));
            return;

        case ArpRole::Gate:
            // Gate and repeat are read while playing, so they need no rebuild. A value of 50 gives
            // half a step, and any value below 1 is raised to 0.01.
            arp.gate = std::max (static_cast<double> (value) / 100.0, Arp::minimumGate);
            return;

        case ArpRole::Pattern:
        {
            // With an empty pattern list the size counts as 1, so the upper bound is 0 instead of
            // a wrapped-around size_t.
            const auto lastPattern = static_cast<int64_t> (std::max<std::size_t> (arp.patterns.size(), 1) - 1);
            setAndRebuild (arp.patternIndex, static_cast<uint32_t> (nearest (value, 0, lastPattern)));
            return;
        }

        case ArpRole::OctaveRange:
            setAndRebuild (arp.octaveRange, nearest (value, 0, Arp::maxOctaveRange));
            return;

        case ArpRole::Repeat:
            arp.repeat = static_cast<int32_t> (nearest (value, 1, Arp::maxRepeat));
            return;

        case ArpRole::Chord:
            setAndRebuild (arp.chordMode, nearest (value, INT32_MIN, INT32_MAX) != 0);
            return;

        case ArpRole::Reverse:
            setAndRebuild (arp.reverse, nearest (value, INT32_MIN, INT32_MAX) != 0);
            return;

        case ArpRole::ThereAndBack:
            setAndRebuild (arp.thereAndBack, nearest (value, INT32_MIN, INT32_MAX) != 0);
            return;
    }
}

void ArpStage::process (uint64_t numSamples, uint64_t start, const float* syncRate, const float* freeRate) noexcept
{
    numSamples = std::min (numSamples, maxBlockSamples);

    const auto rate = static_cast<double> (firstPositiveOr (syncRate, wholeNoteRate));
    const auto freeMs = firstPositiveOr (freeRate, defaultFreeMs);
    // A sync rate of 1/16 (0.0625) gives 0.25 / 0.0625 = 4 steps per beat. At 120 bpm the step is
    // 60 / 120 × 1000 × 4 × 0.0625 = 125 ms.
    const auto stepsPerBeat = 0.25 / rate;
    const auto syncedMs = static_cast<float> (60.0 / bpm * 1000.0 * 4.0 * rate);

    bool hostLocked = false;
    float stepMs = freeMs;

    switch (syncMode)
    {
        case static_cast<int32_t> (ArpSyncMode::Synced):
            stepMs = syncedMs;
            break;

        // Locks to the host only while the transport plays; when it is stopped, the synced step
        // length runs free.
        case static_cast<int32_t> (ArpSyncMode::HostLocked):
            hostLocked = playing;
            stepMs = syncedMs;
            break;

        default:
            break;
    }

    // Both get the same timing, so the arpeggiator's step length matches the spacing of the ticks
    // it is fed.
    clock.hostLocked = hostLocked;
    clock.stepMs = stepMs;
    clock.stepsPerBeat = stepsPerBeat;
    arpeggiator.hostLocked = hostLocked;
    arpeggiator.stepMs = stepMs;
    arpeggiator.stepsPerBeat = stepsPerBeat;

    // Cleared so that any sample a renderer does not mark reads as no tick.
    std::fill (ticks.data, ticks.data + numSamples, 0.0f);

    if (clock.hostLocked)
        clock.renderTicks (ticks.data, numSamples, start);
    else
        clock.renderFreeRunningTicks (ticks.data, numSamples);

    // A disabled arpeggiator neither plays steps nor ends sounding notes, because gate counting
    // happens inside its process.
    if (enabled)
        arpeggiator.process (ticks.data, numSamples);
}
