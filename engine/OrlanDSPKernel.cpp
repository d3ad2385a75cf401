#include "engine/OrlanDSPKernel.h"

#include "dsp/ArpPattern.h"
#include "dsp/BlockParameters.h"
#include "dsp/Gain.h"
#include "dsp/PeakMeter.h"
#include "dsp/VectorClones.h"
#include "dsp/VectorOps.h"
#include "engine/ArpStage.h"
#include "engine/ChannelControlRamps.h"
#include "engine/ModulationDestinationList.h"
#include "engine/OrlanMonoSynth.h"
#include "engine/OrlanParameterIds.h"
#include "engine/OrlanParameterList.h"
#include "engine/OrlanPolySynth.h"
#include "engine/ValueRamp.h"

#include <algorithm>
#include <cmath>

namespace ids = OrlanParameterIds;

namespace
{
/** The arpeggiator's patterns in the order of "ArpeggiatorPlayMode". */
QuorinDSP::ArpPatternList makePlayModePatterns()
{
    namespace patterns = QuorinDSP::kArpPatterns;
    return { patterns::Normal, patterns::Up, patterns::Down, patterns::UpAndDown, patterns::Random };
}

/** A repeat count that any repeat setting stays below: the arpeggiator advances on its next tick. */
constexpr int32_t forceAdvanceRepeatCount = 99;

bool isOn (float value) noexcept { return std::round (value) != 0.0f; }

/** The end of a piece in one pass: y = ((sum + src) × gain) × the volume's factor, each step
    rounded as separate passes round it, into dst and, when not null, also. Each sample is read
    before it is stored, so dst may be the sum's buffer and also may be dst: no sample depends on
    another, which the loops tell the compiler instead of having it test the buffers for overlap.
*/
template <typename Sum, typename Factor>
VANTREL_INLINE_IN_CLONES void finishInto (Sum sum, const float* src, float gain, Factor factor, float* dst, float* also,
                                          uint64_t n) noexcept
{
    if (also == nullptr)
    {
#pragma GCC ivdep
        for (uint64_t i = 0; i < n; ++i)
            dst[i] = ((sum (i) + src[i]) * gain) * factor (i);
        return;
    }

#pragma GCC ivdep
    for (uint64_t i = 0; i < n; ++i)
    {
        const float y = ((sum (i) + src[i]) * gain) * factor (i);
        dst[i] = y;
        also[i] = y;
    }
}

/** The last voice's addition to the sum, the voice gain and the volume: sum null reads as a
    cleared sum (+0), factors null as the one factor `factor` for the whole piece.
*/
VANTREL_VECTOR_CLONES void finishPiece (const float* sum, const float* src, float gain, const float* factors,
                                        float factor, float* dst, float* also, uint64_t n) noexcept
{
    const auto cleared = [] (uint64_t) { return 0.0f; };
    const auto summed = [sum] (uint64_t i) { return sum[i]; };
    const auto held = [factor] (uint64_t) { return factor; };
    const auto each = [factors] (uint64_t i) { return factors[i]; };

    if (sum == nullptr && factors == nullptr)
        finishInto (cleared, src, gain, held, dst, also, n);
    else if (sum == nullptr)
        finishInto (cleared, src, gain, each, dst, also, n);
    else if (factors == nullptr)
        finishInto (summed, src, gain, held, dst, also, n);
    else
        finishInto (summed, src, gain, each, dst, also, n);
}
} // namespace

OrlanDSPKernel::OrlanDSPKernel()
    : arpStage (std::make_unique<ArpStage> (makePlayModePatterns()))
    , peakMeter (std::make_unique<PeakMeter>())
    , outputGain (std::make_unique<Gain>())
{
    peakMeter->meterScale = true;
    followsSoundChanges = true;

    bindParameterList (std::make_unique<OrlanParameterList>());

    polySynth = std::make_unique<OrlanPolySynth> (1, &buffers);
    polySynth->lfoMeter = 0.0f;
    for (auto& voice : polySynth->voices)
        voice->parameterList = parameterList.get();
    polySynth->applyRetrigger();

    // Every entry exists before the first block, so that no fetch on the audio thread allocates.
    buffers.ensureBuffer (OrlanParameterList::numIds - 1);
    for (const auto& entry : modulatableParameterIds)
        buffers.addVoiceCopy (static_cast<int> (entry.id));
    modulatableIds.assign (modulatableParameterIds.begin(), modulatableParameterIds.end());

    for (auto* parameter : parameterList->parametersInOrder)
    {
        if (auto* ramp = parameter->smoother.ramp.get())
        {
            auto* entry = buffers.ensureBuffer (parameter->id);
            entry->changesMarked = true;
            rampedParameters.push_back ({ ramp, entry });
        }
    }

    arpStage->roles = {
        { static_cast<std::size_t> (ids::arpeggiatorSyncMode), ArpRole::SyncMode },
        { static_cast<std::size_t> (ids::arpeggiatorGate), ArpRole::Gate },
        { static_cast<std::size_t> (ids::arpeggiatorPlayMode), ArpRole::Pattern },
        { static_cast<std::size_t> (ids::arpeggiatorOctaveRange), ArpRole::OctaveRange },
        { static_cast<std::size_t> (ids::arpeggiatorRepeat), ArpRole::Repeat },
    };

    if (! defaultsApplied)
    {
        // smoothingSamples is still 0, so every ramp jumps to its default; the immediate defaults
        // reach the voice container and the arpeggiator stage through parameterChanged.
        for (const auto* parameter : parameterList->parametersInOrder)
            setParameter (parameter->id, parameter->defaultValue, smoothingSamples);

        startPendingRamps();
        applyPendingParameterChanges();
        defaultsApplied = true;
    }

    scratchClaim.end();
}

OrlanDSPKernel::~OrlanDSPKernel() = default;

void OrlanDSPKernel::resetSound() { polySynth->reset(); }

bool OrlanDSPKernel::anyVoiceSounding()
{
    // The voices' own test for silence, as their next block would ask.
    return std::any_of (polySynth->voices.begin(), polySynth->voices.end(),
                        [] (const auto& voice) { return voice->isActive(); });
}

void OrlanDSPKernel::prepare()
{
    MidiKernel::prepare();
    arpStage->prepare (sampleRate);
    polySynth->prepare (engineChannelCount, sampleRate);

    // The held notes are dropped: the voices stop at once, so that no release runs into the first
    // note after preparing.
    polySynth->silenceVoices();
    fadeLength = std::max<uint64_t> (1, static_cast<uint64_t> (sampleRate * soundChangeFadeSeconds));
    fadeLevel = fadeLength;
    soundChange = SoundChange::none;
    // Every buffer, not only those the sound uses now: a note, a change of sound or an MPE channel
    // may reach any of them in its first block. An oscillator group draws up to all its unison
    // lanes into one buffer in one call.
    ScratchBuffer::makeResident (this, preparedBlockSamples * OrlanMonoSynth::maxUnisonLanes);
    prepared = true;
}

void OrlanDSPKernel::process (uint32_t numSamples, uint64_t startSample, int32_t continuation)
{
    // The processor never passes more than the buffers hold; a longer call continues in pieces.
    uint64_t done = 0;
    do
    {
        const auto piece = followSoundChange();
        auto length = std::min<uint64_t> (numSamples - done, maxBlockSamples);

        // The new settings take effect on the sample after the fade, wherever the host's block ends.
        if (soundChange == SoundChange::fadingOut)
            length = std::min (length, fadeLevel);

        renderPiece (length, startSample + done, done == 0 ? continuation : 1, piece);
        done += length;
    } while (done < numSamples);
}

OrlanDSPKernel::PieceChange OrlanDSPKernel::followSoundChange()
{
    if (soundChange == SoundChange::fadingOut)
        return PieceChange::none;

    const int moved = pollSoundChange();
    if (moved < 0)
        return PieceChange::none;

    if (soundChange != SoundChange::muted)
    {
        if (! prepared || ! anyVoiceSounding())
        {
            // The next note is the new sound's own: no switch fades into it, its vibrato starts its cycle.
            soundChangeTake = SoundChangeTake::atOnce;
            if (moved > 0)
            {
                polySynth->reset();
                for (auto& voice : polySynth->voices)
                    voice->takeNextSettingsAtOnce();
            }
            return PieceChange::none;
        }

        if (moved <= 1)
        {
            soundChangeTake = SoundChangeTake::ramped;
            return PieceChange::none;
        }

        // From where a fade in stands, if one runs.
        if (fadeLevel > 0)
        {
            soundChange = SoundChange::fadingOut;
            return PieceChange::none;
        }
    }

    // Every setting arrives at once while nothing is heard; the voice plays on under them.
    for (auto& voice : polySynth->voices)
        voice->takeNextSettingsAtOnce();
    soundChangeTake = SoundChangeTake::atOnce;
    soundChange = SoundChange::fadingIn;
    return PieceChange::swap;
}

void OrlanDSPKernel::markVoices (PieceChange piece) noexcept
{
    // Both marks last exactly one piece, set here for every piece: no early return of the voice's
    // own steps can carry one into a piece it was not meant for.
    for (auto& voice : polySynth->voices)
    {
        voice->capEnvelopes = piece == PieceChange::swap;
        voice->jumpToNotes = soundChange == SoundChange::fadingIn;
    }
}

void OrlanDSPKernel::fadePiece (float* first, float* second, uint64_t n) noexcept
{
    if (soundChange == SoundChange::muted)
    {
        vec::zero (first, n);
        if (second != nullptr)
            vec::zero (second, n);
        return;
    }

    const bool out = soundChange == SoundChange::fadingOut;
    const float length = static_cast<float> (fadeLength);
    const uint64_t faded = out ? n : std::min (n, fadeLength - fadeLevel);
    for (uint64_t i = 0; i < faded; ++i)
    {
        const float gain = static_cast<float> (out ? fadeLevel - i - 1 : fadeLevel + i + 1) / length;
        first[i] *= gain;
        if (second != nullptr)
            second[i] *= gain;
    }

    if (out)
    {
        fadeLevel -= n;
        if (fadeLevel == 0)
            soundChange = SoundChange::muted;
        return;
    }

    fadeLevel += faded;
    if (fadeLevel == fadeLength)
        soundChange = SoundChange::none;
}

void OrlanDSPKernel::renderPiece (uint64_t numSamples, uint64_t startSample, int32_t continuation, PieceChange piece)
{
    takeChangesAndNotes (numSamples, startSample, continuation, piece);
    if (numSamples == 0)
        return;

    renderControls (numSamples, startSample);
    const auto voices = sumVoices (numSamples);
    const auto channels = findOutputChannels (startSample);
    float* const result = channels.first != nullptr ? channels.first : mix.data;
    finishPiece (voices.sum, voices.last, polySynth->voiceGain, voices.volumeFactors, voices.volumeFactor, result,
                 channels.second, numSamples);

    if (soundChange != SoundChange::none)
        fadePiece (result, channels.second, numSamples);

    meterPiece (result, numSamples);

    if (outputChannels != nullptr)
        for (int32_t c = channels.more; c < outputChannelCount; ++c)
            if (float* channel = outputChannels[c])
                vec::copy (result, channel + startSample, numSamples);

    publishFeedback (buffers, modulatableIds);
}

void OrlanDSPKernel::takeChangesAndNotes (uint64_t numSamples, uint64_t startSample, int32_t continuation,
                                          PieceChange piece)
{
    const bool arpeggiatorWasOn = arpStage->enabled;

    // Posted parameter changes, sound reset, ramp pick-up, held-note update. The output channels
    // are not cleared first, as MidiKernel::process would: the end of the piece writes every one.
    DSPKernel::process (static_cast<uint32_t> (numSamples), startSample, continuation);
    markVoices (piece);

    // An arpeggiator that the change switches on starts from its first step, as after a silence;
    // a piece that continues a host span handles no MIDI, so the switch is followed here.
    const bool swaps = piece == PieceChange::swap;
    if (swaps && arpStage->enabled && ! arpeggiatorWasOn)
        awaitingFirstNote = true;

    beginMidiBlock (continuation);

    if (swaps && notesDirty)
    {
        notesChanged();
        notesDirty = false;
    }
}

void OrlanDSPKernel::renderControls (uint64_t numSamples, uint64_t startSample)
{
    polySynth->setTransport (transport, transport.isPlaying, startSample);
    arpStage->setTransport (transport, transport.isPlaying);

    renderParameterBuffers (numSamples);

    arpStage->process (numSamples, startSample, buffers.getBuffer (buffers.find (0, ids::arpeggiatorSyncRate)).data,
                       buffers.getBuffer (buffers.find (0, ids::arpeggiatorFreeRate)).data);

    auto& arpeggiator = arpStage->arpeggiator;
    const float arpeggioGateMs =
        arpStage->enabled ? static_cast<float> (static_cast<double> (arpeggiator.stepMs) * arpeggiator.gate) : 0.0f;
    for (auto& voice : polySynth->voices)
        voice->arpeggioGateMs = arpeggioGateMs;

    if (arpStage->enabled)
        polySynth->assignNotes (arpeggiator.outputNotes);

    polySynth->process (numSamples);
    feedbackValues[OrlanParameterList::lfoMeterId][0].store (polySynth->lfoMeter, std::memory_order_relaxed);
}

OrlanDSPKernel::VoiceSum OrlanDSPKernel::sumVoices (uint64_t numSamples)
{
    // The active voices' sum, to be scaled by the voice gain and the volume where the piece is
    // finished: the last voice is added there, in the same pass. With no voice active the sum is a
    // cleared buffer.
    VoiceSum result;
    float* const out = mix.data;
    const auto& voices = polySynth->voices;
    const auto lastActive = std::find_if (voices.rbegin(), voices.rend(), [] (const auto& v) { return v->active; });
    result.last = out;
    if (lastActive == voices.rend())
        vec::zero (out, numSamples);

    float* const voiceOut = polySynth->voiceOut.data;
    for (auto& voice : voices)
    {
        if (! voice->active)
            continue;

        voice->render (voiceOut, numSamples, 0);
        if (voice == *lastActive)
        {
            result.last = voiceOut;
            break;
        }

        if (result.sum == nullptr)
            vec::zero (out, numSamples);
        vec::add (out, voiceOut, out, numSamples);
        result.sum = out;
    }

    // The voice's copy: a modulation slot may have moved the volume in this block.
    const auto volumeSamples = buffers.getBuffer (buffers.find (0, ids::volume));
    GainParameters volume;
    volume.gain.samples = volumeSamples.data;
    volume.gain.holds = volumeSamples.holds;
    volume.gain.isModulated = volume.gain.samples != nullptr;
    result.volumeFactors = outputGain->factorsFor (volume, numSamples, result.volumeFactor);
    return result;
}

OrlanDSPKernel::OutputChannels OrlanDSPKernel::findOutputChannels (uint64_t startSample) const noexcept
{
    // The first two channels the host gives are written as the piece is finished; the ones after
    // the second get copies of the first.
    OutputChannels result;
    result.more = outputChannelCount;
    if (outputChannels != nullptr)
        for (int32_t c = 0; c < outputChannelCount && result.second == nullptr; ++c)
            if (float* channel = outputChannels[c])
            {
                (result.first == nullptr ? result.first : result.second) = channel + startSample;
                result.more = c + 1;
            }
    return result;
}

void OrlanDSPKernel::meterPiece (float* result, uint64_t numSamples)
{
    // The meter is a display value: it measures only while an editor can show it, and one opened
    // again never shows the sound from before the last one closed.
    const bool metering = editorOpen.load (std::memory_order_relaxed);
    if (metering)
    {
        if (! meterRunning)
            peakMeter->forget();

        peakMeter->process (result, numSamples, 0, {});
        feedbackValues[OrlanParameterList::peakId][0].store (peakMeter->levels[0], std::memory_order_relaxed);
    }
    meterRunning = metering;
}

void OrlanDSPKernel::renderParameterBuffers (uint64_t numSamples) noexcept
{
    buffers.blockLength = numSamples;
    buffers.startBlock();

    // Without a request taken up since the last block, a ramp that held still then holds still now
    // at the same length, and is not looked at.
    const bool rampsMayMove = getRampScanCount() != renderedRampScan || numSamples != renderedLength;
    renderedRampScan = getRampScanCount();
    renderedLength = numSamples;

    // Most blocks of a steady patch: every ramp held still in the last block and still does.
    if (! rampsMayMove && movingRamps == 0)
        return;

    movingRamps = 0;

    // A ramp that did not change left its samples as they were, so a voice copy that no modulation
    // wrote into still holds them; every other copy is refilled at its first fetch in this block.
    for (auto& [ramp, entry, heldStill] : rampedParameters)
    {
        if (heldStill && ! rampsMayMove)
            continue;

        bool changed = false;
        float* const samples = ramp->render (numSamples, changed);
        if (changed)
        {
            entry->shared = samples;
            entry->clearFilledMarks();
        }

        heldStill = ramp->holdsStill (numSamples);
        entry->sharedHolds = heldStill;
        movingRamps += heldStill ? 0 : 1;
    }
}

void OrlanDSPKernel::parameterChanged (int id, float value)
{
    switch (id)
    {
        case ids::pitchBendRange:
            polySynth->bendRange = std::round (value);
            return;

        case ids::retrigger:
            polySynth->retrigger = isOn (value);
            polySynth->applyRetrigger();
            return;

        case ids::arpeggiatorState:
            arpStage->enabled = isOn (value);
            // The voice switches its note source at the next block. The held keys count as
            // changed, so switching off hands them back even when they did not change meanwhile.
            notesDirty = true;
            notesState.changed = true;
            return;

        default:
            polySynth->setParameter (id, value);
            arpStage->setParameter (static_cast<std::size_t> (id), value);
            return;
    }
}

void OrlanDSPKernel::modWheelChanged() { polySynth->modWheelRamp->postTarget (modWheel); }

void OrlanDSPKernel::pitchBendChanged() { polySynth->bendRamp->postTarget (pitchBend); }

void OrlanDSPKernel::channelPitchBendChanged()
{
    polySynth->channelRamps->setChannelValues (ChannelControlRamps::Kind::pitchBend, channelPitchBend.data());
}

void OrlanDSPKernel::pressureChanged()
{
    polySynth->channelRamps->setChannelValues (ChannelControlRamps::Kind::pressure, channelPressure.data());
}

void OrlanDSPKernel::slideChanged()
{
    polySynth->channelRamps->setChannelValues (ChannelControlRamps::Kind::slide, slide.data());
}

void OrlanDSPKernel::notesChanged()
{
    if (! prepared)
        return;

    // A release handed to a voice that sounds nothing would wake it for a block, and the filter
    // would follow that block alone (a preset's ramps under way, say): the next note would then
    // start from wherever the block's length had left it.
    if (! arpStage->enabled && notesState.records.empty() && ! anyVoiceSounding())
    {
        notesState.clearChanged();
        awaitingFirstNote = true;
        return;
    }

    if (arpStage->enabled)
    {
        auto& arpeggiator = arpStage->arpeggiator;
        arpeggiator.inputNotes = &notesState;
        arpeggiator.buildSequence();

        if (awaitingFirstNote)
        {
            // The first notes after a silence start the sequence from its first step, on the
            // first sample of this block.
            arpeggiator.position = 0;
            arpeggiator.repeatCounter = forceAdvanceRepeatCount;
            arpStage->clock.sampleCounter = 0;
            awaitingFirstNote = false;
        }

        polySynth->assignNotes (arpeggiator.outputNotes);
    }
    else
    {
        polySynth->assignNotes (notesState);
    }

    if (notesState.records.empty())
        awaitingFirstNote = true;
}

float OrlanDSPKernel::adjustRandomValue (std::map<int, float>, int id, float value)
{
    const auto draw = [this] { return static_cast<float> (randomSource.next()); };
    const auto uniform = [&draw] (float low, float high)
    { return low + (high - low) * draw() / static_cast<float> (QuorinDSP::Random15::maxValue); };
    const auto unit = [&draw] { return draw() / static_cast<float> (QuorinDSP::Random15::maxValue); };

    switch (id)
    {
        case ids::volume:
            return -6.0f;

        case ids::masterDetune:
        case ids::filterType:
        case ids::doubleFilter:
            return 0.0f;

        case ids::glide:
            return uniform (0.0f, 200.0f);

        case ids::vibratoAmount:
        case ids::filterKeyboard:
            return uniform (0.0f, 30.0f);

        case ids::unisonDetune:
            return uniform (0.0f, 50.0f);

        case ids::arpeggiatorState:
        {
            // Mostly off.
            const float r = unit();
            return std::round (r * r);
        }

        case ids::arpeggiatorGate:
            return uniform (50.0f, 100.0f);

        case ids::arpeggiatorOctaveRange:
        case ids::arpeggiatorRepeat:
        {
            // Mostly small.
            const float r = unit();
            return std::round (4.0f * r * r * r);
        }

        case ids::osc1NoiseGain:
            return uniform (-90.0f, -20.0f);

        case ids::osc1Fine:
        case ids::osc2Fine:
        {
            // Bends the uniform spread towards 0 while keeping both ends: ±50 stay ±50.
            const float x = value / 50.0f;
            const float y = (x - 0.75f * x) / (0.75f - 2.0f * 0.75f * std::abs (x) + 1.0f);
            return y * 50.0f;
        }

        case ids::ampAttack:
            return uniform (2.0f, 500.0f);

        case ids::filterCutoff:
            return std::clamp (value, 1500.0f, 20000.0f);

        case ids::filterResonance:
            return uniform (-10.0f, 3.0f);

        default:
            return value;
    }
}
