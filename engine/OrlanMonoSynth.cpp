#include "engine/OrlanMonoSynth.h"

#include "dsp/BlockHelpers.h"
#include "dsp/FastMath.h"
#include "dsp/NoteFrequency.h"
#include "dsp/Oscillator.h"
#include "dsp/VectorClones.h"
#include "dsp/VectorOps.h"
#include "engine/OrlanParameterIds.h"
#include "engine/OrlanParameterList.h"
#include "engine/ParameterBufferList.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

namespace
{
namespace ids = OrlanParameterIds;
using Waveform = QuorinDSP::Oscillator::Waveform;
using ShapeMode = QuorinDSP::Oscillator::ShapeMode;

// The filter envelope's full amount (100 %) sweeps the cutoff by 97 semitones.
constexpr float filterEnvelopeScale = 0.97f;

// The bottom of the oscillator gain sliders, which plays as off: an oscillator or oscillator 1
// waveform held there for a whole block is not drawn (its share would be 3.2e-5 of full scale).
constexpr float silentOscillatorGainDb = -90.0f;

// Oscillator 2 and the FM oscillator have no pulse-width control; their squares stay symmetric.
constexpr float symmetricPulseWidth = 0.5f;

std::vector<QuorinDSP::OscillatorMemberKind> osc1Members()
{
    return { { Waveform::triangle, ShapeMode::none },
             { Waveform::saw, ShapeMode::none },
             { Waveform::square, ShapeMode::pulseWidth },
             { Waveform::noise, ShapeMode::none } };
}

std::vector<QuorinDSP::OscillatorMemberKind> morphMembers()
{
    return { { Waveform::cosine, ShapeMode::none },
             { Waveform::triangle, ShapeMode::none },
             { Waveform::saw, ShapeMode::none },
             { Waveform::square, ShapeMode::pulseWidth } };
}

ControlValue perSample (const float* samples) noexcept { return { 0.0f, samples, true }; }

ControlValue constant (float value) noexcept { return { value, nullptr, false }; }

ControlValue perSample (const float* samples, bool holds) noexcept { return { 0.0f, samples, true, holds }; }

/** The unison gain for each lane count: −3 dB for one lane, 1.5 dB less for each further lane
    (−12 dB for seven). Worked out when the library loads rather than in every block.
*/
const auto unisonGains = []
{
    std::array<float, OrlanMonoSynth::maxUnisonLanes + 1> table {};
    for (uint64_t lanes = 1; lanes < table.size(); ++lanes)
    {
        const double db = -3.0 - 1.5 * static_cast<double> (lanes - 1);
        table[lanes] = static_cast<float> (std::pow (10.0, db / 20.0));
    }
    return table;
}();

/** pitch × keyboard + envelope × amount × scale: the cutoff offset, with the operations of a
    product, a scaling and a multiply-add in turn, in one pass.
*/
VANTREL_VECTOR_CLONES void cutoffOffsets (const float* envelope, const float* amount, float scale, const float* pitch,
                                          const float* keyboard, float* dst, uint64_t n) noexcept
{
    for (uint64_t i = 0; i < n; ++i)
        dst[i] = pitch[i] * keyboard[i] + envelope[i] * amount[i] * scale;
}

/** octave × 12 + pitch + fine: an oscillator's base notes, with the operations of a multiply-add
    and an addition in turn, in one pass.
*/
VANTREL_VECTOR_CLONES void baseNotes (const float* octave, const float* pitch, const float* fine, float* dst,
                                      uint64_t n) noexcept
{
    for (uint64_t i = 0; i < n; ++i)
        dst[i] = octave[i] * 12.0f + pitch[i] + fine[i];
}

/** Lane k of src (at src + k × n) times amount into lanes[k]: the bits of a multiplication per lane,
    in one call. src and the lanes never overlap.
*/
VANTREL_VECTOR_CLONES void multiplyLanes (const float* src, const float* amount, ScratchBuffer* lanes, uint64_t count,
                                          uint64_t n) noexcept
{
    for (uint64_t k = 0; k < count; ++k)
    {
        const float* lane = src + k * n;
        float* dst = lanes[k].data;
#pragma GCC ivdep
        for (uint64_t i = 0; i < n; ++i)
            dst[i] = lane[i] * amount[i];
    }
}

/** Calls draw (first, count) for the unison lanes 0 … lanes − 1 of n samples in runs of as many lanes
    as an oscillator group's buffers hold, so that each run is one group call. A lone lane is the call
    draw (0, 1), with the runs' bookkeeping left out.
*/
template <typename Draw>
void inGroupCalls (uint64_t lanes, uint64_t n, Draw draw) noexcept
{
    if (lanes == 1)
    {
        draw (uint64_t { 0 }, uint64_t { 1 });
        return;
    }

    const uint64_t lanesPerCall = std::max<uint64_t> (maxBlockSamples / std::max<uint64_t> (n, 1), 1);
    for (uint64_t first = 0, count = 0; first < lanes; first += count)
    {
        count = std::min (lanesPerCall, lanes - first);
        draw (first, count);
    }
}

/** A velocity scaled towards 1 by x (see `scaleVelocity`). */
float scaledVelocity (float velocity, float x) noexcept { return (velocity * (127.0f - x) + x) / 127.0f; }

/** ±detuneSpread / ceil(i / 2): odd lanes up, even lanes down; lane 0 is not detuned. */
float detuneFactor (uint64_t lane, float detuneSpread) noexcept
{
    if (lane == 0)
        return 0.0f;

    const auto pair = static_cast<float> ((lane + 1) / 2);
    return (lane % 2 == 1 ? detuneSpread : -detuneSpread) / pair;
}
} // namespace

OrlanMonoSynth::OrlanMonoSynth()
    : osc1 (osc1Members())
    , osc2 (morphMembers(), true)
    , fmOscillator (morphMembers(), false)
    , destinationLists { getDestinationList (DestinationLists::lfo), getDestinationList (DestinationLists::envelope),
                         getDestinationList (DestinationLists::controller) }
    , envelopeCutoffIndex (getDestinationList (DestinationLists::envelope).indexOf ("FilterCutoff"))
{
    lfo.tempo = 120.0f;
    lfo.beatsPerBar = 4;
    lfo.smoothingEnabled = true;
    lfo.squareAmount = false;

    for (size_t i = 0; i < maxUnisonLanes; ++i)
    {
        osc1LaneControls[i] = perSample (osc1LaneFrequencies[i].data);
        osc2LaneControls[i] = perSample (osc2LaneFrequencies[i].data);
    }

    osc1Parameters.memberGains = osc1Gains.data();
    osc1Parameters.memberGainsHold = osc1GainsHold.data();
    osc1Parameters.silentGainDb = silentOscillatorGainDb;
    osc2Parameters.shape = constant (symmetricPulseWidth);
    fmParameters.shape = constant (symmetricPulseWidth);
    forEachSlot ([this] (ModulationSlot& slot) { slot.fadeAmounts = slotFadeAmounts.data; });
}

OrlanMonoSynth::~OrlanMonoSynth() = default;

void OrlanMonoSynth::prepare (int32_t newNumChannels, double newSampleRate)
{
    MonoSynth::prepare (newNumChannels, newSampleRate);

    const auto channels = std::max (newNumChannels, 1);
    const auto oscillatorLanes = channels * static_cast<int32_t> (maxUnisonLanes);
    osc1.prepare (oscillatorLanes, newSampleRate);
    osc2.prepare (oscillatorLanes, newSampleRate);
    fmOscillator.prepare (static_cast<int32_t> (maxUnisonLanes), newSampleRate);
    osc2Gain.prepare (channels, newSampleRate);
    driveGain.prepare (channels, newSampleRate);
    mixDcBlocker.prepare (channels, newSampleRate);
    saturationDcBlocker.prepare (channels, newSampleRate);

    filterStage.sampleRate = newSampleRate;
    filterStage.channelCount = channels;
    filterStage.mainFilter->prepare (channels, newSampleRate);
    filterStage.smoother->prepare (channels, newSampleRate);
    filterStage.restartSmoothing();
    filterStage.envelope->prepare (1, newSampleRate);

    ampEnvelope.prepare (1, newSampleRate);
    modEnvelope.prepare (1, newSampleRate);
    lfo.prepare (1, newSampleRate);

    heldLanes = {};
    phaseOffsetLayout = {};
    osc1PhaseOffsets.assign (static_cast<size_t> (oscillatorLanes), nullptr);
    osc2PhaseOffsets.assign (static_cast<size_t> (oscillatorLanes), nullptr);
    osc1Parameters.channelPhaseOffsets = osc1PhaseOffsets.data();
    osc2Parameters.channelPhaseOffsets = osc2PhaseOffsets.data();

    // A slot's destination moves with its amount, which ramps over the parameters' ramp.
    forEachSlot ([fadeSamples = std::max (switchEaseSamples(), parameterRampSamples())] (ModulationSlot& slot)
                 { slot.fadeSamples = fadeSamples; });

    if (! destinationsBound)
        bindDestinations();
}

void OrlanMonoSynth::bindDestinations()
{
    if (parameterList == nullptr || bufferList == nullptr)
        return;

    for (auto& list : destinationLists)
        bindDestinationList (list, *parameterList, control->pitch.data, *bufferList, voiceIndex);

    findParameterPlaces();
    destinationsBound = true;
}

void OrlanMonoSynth::findParameterPlaces()
{
    for (size_t id = 0; id < parameterPlaces.size(); ++id)
        parameterPlaces[id] = bufferList != nullptr ? bufferList->find (voiceIndex, static_cast<int> (id))
                                                    : ParameterBufferList::Place {};
    placesList = bufferList;
    placesLayout = bufferList != nullptr ? bufferList->layout : 0;
}

inline void OrlanMonoSynth::updateParameterPlaces()
{
    if (bufferList != placesList || (bufferList != nullptr && placesLayout != bufferList->layout))
        findParameterPlaces();
}

void OrlanMonoSynth::restartSoundBlocks() noexcept
{
    sounded = false;
    layouts.fade.end();
    forEachSlot ([] (ModulationSlot& slot) { slot.endFade(); });
    filterStage.mainFilter->endTypeFade();
    filterStage.mainFilter->endStageFade();
    osc1.reset();
    osc2.reset();
    fmOscillator.reset();
    mixDcBlocker.reset();
    saturationDcBlocker.reset();
}

void OrlanMonoSynth::resetBlocks()
{
    restartSoundBlocks();
    osc2Gain.reset();
    driveGain.reset();
    ampEnvelope.reset();
    modEnvelope.reset();
    filterStage.envelope->reset();
    filterEnvelopeFollowsFor = 0;
}

void OrlanMonoSynth::takeNextSettingsAtOnce() noexcept
{
    restartSoundBlocks();
    filterStage.mainFilter->reset();
    filterStage.restartSmoothing();
    glideRamp->arrive();
}

void OrlanMonoSynth::reset()
{
    resetBlocks();
    MonoSynth::reset();
    isActive();
}

bool OrlanMonoSynth::isActive()
{
    const bool silent = currentNote.velocity == 0 && ampEnvelope.level == 0.0f &&
                        control->gate.buffer.data[0] == 0.0f && pendingEvents.empty();

    if (silent)
    {
        if (activeState)
            resetBlocks();

        activeState = false;
        return false;
    }

    // A note that waits while the last one's sound has ended (the gate closed and the amplitude
    // envelope back at 0 when the previous block ended) starts from reset blocks, as it does when a
    // silent block lies in between: whether one does depends only on where the host's blocks end.
    const bool soundEnded = ampEnvelope.level == 0.0f && control->gate.current == 0.0f;
    if (activeState && soundEnded && ! pendingEvents.empty())
        resetBlocks();

    activeState = true;
    return true;
}

void OrlanMonoSynth::setTransport (const TransportState& transport, bool playing, uint64_t startSample)
{
    lfo.tempo = static_cast<float> (transport.bpm);
    lfo.beatsPerBar = static_cast<int32_t> (transport.timeSigNumerator);
    lfo.playing = playing;
    lfo.songPosition = transport.ppqPosition + static_cast<double> (startSample) / sampleRate * transport.bpm / 60.0 +
                       transport.timeSigNumerator;
}

void OrlanMonoSynth::applyRetrigger()
{
    ampEnvelope.retriggerInput = retrigger;
    modEnvelope.retriggerInput = retrigger;
    filterStage.envelope->retriggerInput = retrigger;
}

inline float* OrlanMonoSynth::parameterBuffer (int id) noexcept
{
    bool holds = false;
    return parameterBuffer (id, holds);
}

inline float* OrlanMonoSynth::parameterBuffer (int id, bool& holds) noexcept
{
    // The places are current: each entry point of the block calls `updateParameterPlaces` first.
    if (bufferList != nullptr)
    {
        const bool placed = id >= 0 && static_cast<size_t> (id) < parameterPlaces.size();
        const auto samples = bufferList->getBuffer (placed ? parameterPlaces[static_cast<size_t> (id)]
                                                           : bufferList->find (voiceIndex, id));
        holds = samples.holds;
        if (samples.data != nullptr)
            return samples.data;
    }

    holds = true; // nothing writes into the zero buffer
    return zeros.data;
}

inline ControlValue OrlanMonoSynth::parameterControl (int id) noexcept
{
    bool holds = false;
    const float* samples = parameterBuffer (id, holds);
    return perSample (samples, holds);
}

uint64_t OrlanMonoSynth::activeUnisonLanes() const noexcept
{
    return layouts.fade.isRunning() ? std::max (layouts.from.lanes, layouts.to.lanes) : layouts.to.lanes;
}

OrlanMonoSynth::OscillatorTarget OrlanMonoSynth::drawnUnisonTarget() const noexcept
{
    return layouts.fade.isRunning() && layouts.from.target != layouts.to.target ? OscillatorTarget::both
                                                                                : layouts.to.target;
}

void OrlanMonoSynth::followLaneLayout() noexcept
{
    const LaneLayout now { std::clamp<uint64_t> (unisonCount, 1, maxUnisonLanes), unisonTarget, fmDestination };
    if (now == layouts.to)
        return;

    if (! sounded || ! switchMoved)
    {
        layouts.to = now;
        layouts.fade.end();
        return;
    }

    const uint64_t length = std::max<uint64_t> (switchEaseSamples(), 1);
    if (layouts.fade.isRunning() && now == layouts.from)
    {
        // Back to where the fade started: it turns back from where it stands.
        layouts.fade.turnBack (length);
    }
    else
    {
        // From the layout that holds the larger share of what sounds now.
        if (layouts.fade.isRunning() && layouts.fade.oldHoldsMore())
            layouts.to = layouts.from;
        layouts.fade.start (length);
    }
    layouts.from = layouts.to;
    layouts.to = now;
}

void OrlanMonoSynth::scaleVelocity (float level, float* scaled, uint64_t n) noexcept
{
    // (velocity × (127 − x) + x) / 127 with x = 127 − 1.27 × level: 1 at level 0, the velocity at 100.
    const auto x = static_cast<float> (127.0 - 1.27 * static_cast<double> (level));
    // A velocity that holds over the block (every block but one with a note change) scales once.
    if (control->velocity.heldLength >= n)
    {
        vec::set (scaledVelocity (control->velocity.buffer.data[0], x), scaled, n);
        return;
    }

    scaleVelocityPerSample (x, scaled, n);
}

[[gnu::noinline]] void OrlanMonoSynth::scaleVelocityPerSample (float x, float* scaled, uint64_t n) noexcept
{
    const float* velocity = control->velocity.buffer.data;
    for (uint64_t i = 0; i < n; ++i)
        scaled[i] = scaledVelocity (velocity[i], x);
}

bool OrlanMonoSynth::channelControlRests (ChannelControlRamps::Kind kind, const float* samples, uint64_t n) noexcept
{
    const auto k = static_cast<size_t> (kind);
    auto& scan = restScans[k];
    if (scan.writes != channelControlWrites[k] || scan.length != n)
        scan = { channelControlWrites[k], n, vec::restsAtZero (samples, n) };

    return scan.rests;
}

void OrlanMonoSynth::applyModulation (uint64_t n)
{
    updateParameterPlaces();
    n = std::min (n, maxBlockSamples);
    const float* modWheel = modWheelBuffer != nullptr ? modWheelBuffer : zeros.data;

    // A controller at rest moves nothing: its two slots are skipped, amounts and all, while it rests
    // (no mod wheel, slide or pressure: most of the time), and with all three at rest the slots are
    // not visited at all. Each is scanned at most once for both, and not at all while the mod
    // wheel's ramp holds still at 0 or a channel control's buffer is as it was at its last scan.
    const std::array<bool, 3> controllerMoves { ! (modWheelRests || vec::restsAtZero (modWheel, n)),
                                                ! channelControlRests (ChannelControlRamps::Kind::slide, slide.data, n),
                                                ! channelControlRests (ChannelControlRamps::Kind::pressure,
                                                                       pressure.data, n) };
    if (controllerMoves[0] || controllerMoves[1] || controllerMoves[2])
    {
        // Controller slots: mod wheel, slide, pressure, mod wheel, slide, pressure.
        const std::array<const float*, 3> moving { controllerMoves[0] ? modWheel : nullptr,
                                                   controllerMoves[1] ? slide.data : nullptr,
                                                   controllerMoves[2] ? pressure.data : nullptr };
        applySlots (controllerSlots, DestinationLists::controller,
                    { ids::modWheelAmount1, ids::slideAmount1, ids::pressureAmount1, ids::modWheelAmount2,
                      ids::slideAmount2, ids::pressureAmount2 },
                    { moving[0], moving[1], moving[2], moving[0], moving[1], moving[2] }, n);
    }

    scaleVelocity (envelopeVelocityLevel, envelopeVelocity.data, n);
    if (capEnvelopes)
    {
        const float cap = envelopeCap (envelopeVelocity.data[0], ids::envelopeAttack);
        modEnvelope.capLevel (cap);
        filterStage.envelope->capLevel (cap);
        modEnvelope.latchedAttack = filterStage.envelope->latchedAttack = parameterControl (ids::envelopeAttack).at (0);
    }
    filterEnvelopeFollowsFor = filterStage.envelope->rendersAlike (modEnvelope) ? n : 0;
    modEnvelope.process (modEnvelopeOut.data, n, control->gate.buffer.data, envelopeVelocity.data,
                         control->trigger.data,
                         { parameterControl (ids::envelopeAttack), parameterControl (ids::envelopeDecay),
                           parameterControl (ids::envelopeSustain), parameterControl (ids::envelopeRelease) });

    applySlots (envelopeSlots, DestinationLists::envelope, { ids::envelopeAmount1, ids::envelopeAmount2 },
                { modEnvelopeOut.data, modEnvelopeOut.data }, n);

    // Read after the controller and envelope slots, which may modulate the LFO's rate.
    LfoParameters lfoParameters;
    lfoParameters.syncRatio = parameterBuffer (ids::lfoSyncRate);
    lfoParameters.rate = parameterBuffer (ids::lfoFreeRate);
    lfoParameters.phaseOffset = parameterBuffer (ids::lfoSyncOffset);
    lfo.process (lfoOut.data, n, 0, lfoParameters, control->trigger.data);

    applySlots (lfoSlots, DestinationLists::lfo, { ids::lfoAmount1, ids::lfoAmount2 }, { lfoOut.data, lfoOut.data }, n);
}

template <size_t count>
void OrlanMonoSynth::applySlots (std::array<ModulationSlot, count>& slots, int list,
                                 const std::array<int, count>& amountIds,
                                 const std::array<const float*, count>& sources, uint64_t n) noexcept
{
    // A slot without a destination (most are "None") is skipped before its amount is fetched.
    for (size_t s = 0; s < count; ++s)
    {
        auto* destination =
            sources[s] != nullptr ? slots[s].destinationIn (destinationLists[static_cast<size_t> (list)]) : nullptr;
        if (destination == nullptr)
            continue;

        slots[s].amount = parameterBuffer (amountIds[s]);
        slots[s].applyTo (*destination, n, sources[s], modulationScratch.data, 1.0f);
    }
}

bool OrlanMonoSynth::vibratoMovesPitch (uint64_t n) noexcept
{
    if (! activeState)
        return false;

    updateParameterPlaces();

    n = std::min (n, maxBlockSamples);
    bool amountHolds = false;
    const float* amount = parameterBuffer (ids::vibratoAmount, amountHolds);
    if (! (amount[0] == 0.0f && (amountHolds || vec::holdsOneValue (amount, n))))
        return true;

    const float* pitch = control->pitch.data;
    uint32_t negativeZeros = 0;
    for (uint64_t i = 0; i < n; ++i)
        negativeZeros |= fastmath::flagOf (std::signbit (pitch[i]) && pitch[i] == 0.0f);

    return negativeZeros != 0;
}

void OrlanMonoSynth::prepareVoice (uint64_t n)
{
    if (! activeState)
        return;

    updateParameterPlaces();

    n = std::min (n, maxBlockSamples);
    followLaneLayout();
    float* pitch = control->pitch.data;

    if (vibrato != nullptr)
        QuorinDSP::multiplyAdd (vibrato, parameterBuffer (ids::vibratoAmount), pitch, pitch, n);

    renderEnvelopes (pitch, n);
    const bool notesHold = findBaseNotes (pitch, n);
    findLaneFrequencies (n, notesHold);
    drawFmLanes (n);
}

void OrlanMonoSynth::renderEnvelopes (const float* pitch, uint64_t n)
{
    scaleVelocity (ampVelocityLevel, ampVelocity.data, n);
    if (capEnvelopes)
    {
        ampEnvelope.capLevel (envelopeCap (ampVelocity.data[0], ids::ampAttack));
        ampEnvelope.latchedAttack = parameterControl (ids::ampAttack).at (0);
    }

    // The filter follows the envelope only when an envelope slot sends it to the cutoff; slot 1 wins.
    const float* envelopeAmount = zeros.data;
    if (envelopeSlots[0].destinationIndex == envelopeCutoffIndex)
        envelopeAmount = parameterBuffer (ids::envelopeAmount1);
    else if (envelopeSlots[1].destinationIndex == envelopeCutoffIndex)
        envelopeAmount = parameterBuffer (ids::envelopeAmount2);

    // The filter envelope reads the modulation envelope's inputs (its times are no modulation
    // destination), so from the same state it renders the same block: it takes that block.
    float* cutoffOffset = filterStage.cutoffOffset.data;
    const float* filterEnvelopeOut = cutoffOffset;
    if (filterEnvelopeFollowsFor == n)
    {
        filterEnvelopeOut = modEnvelopeOut.data;
        filterStage.envelope->followState (modEnvelope);
    }
    else
    {
        renderFilterEnvelope (cutoffOffset, n);
    }
    filterEnvelopeFollowsFor = 0;
    cutoffOffsets (filterEnvelopeOut, envelopeAmount, filterEnvelopeScale, pitch, parameterBuffer (ids::filterKeyboard),
                   cutoffOffset, n);

    ampEnvelope.process (ampEnvelopeOut.data, n, control->gate.buffer.data, ampVelocity.data, control->trigger.data,
                         { parameterControl (ids::ampAttack), parameterControl (ids::ampDecay),
                           parameterControl (ids::ampSustain), parameterControl (ids::ampRelease) });
}

bool OrlanMonoSynth::findBaseNotes (const float* pitch, uint64_t n) noexcept
{
    // Base notes of the three oscillators: octave × 12 + pitch (+ fine tune). While the pitch and
    // the five settings each hold one value, so does each oscillator's notes: it is worked out once,
    // into the first sample, with the operations of the passes, and the rest of its buffer is filled
    // only if the lane frequencies are worked out again.
    std::array<bool, 5> settingsHold {};
    const float* osc1Octave = parameterBuffer (ids::osc1Octave, settingsHold[0]);
    const float* osc1Fine = parameterBuffer (ids::osc1Fine, settingsHold[1]);
    const float* osc2Octave = parameterBuffer (ids::osc2Octave, settingsHold[2]);
    const float* osc2Fine = parameterBuffer (ids::osc2Fine, settingsHold[3]);
    const float* fmOctave = parameterBuffer (ids::fmOctave, settingsHold[4]);
    const bool notesHold = n > 0 && settingsHold[0] && settingsHold[1] && settingsHold[2] && settingsHold[3] &&
                           settingsHold[4] && vec::holdsOneValue (pitch, n);
    if (notesHold)
    {
        osc1Notes.data[0] = osc1Octave[0] * 12.0f + pitch[0] + osc1Fine[0];
        osc2Notes.data[0] = osc2Octave[0] * 12.0f + pitch[0] + osc2Fine[0];
        fmPitch.data[0] = fmOctave[0] * 12.0f + pitch[0];
    }
    else
    {
        baseNotes (osc1Octave, pitch, osc1Fine, osc1Notes.data, n);
        baseNotes (osc2Octave, pitch, osc2Fine, osc2Notes.data, n);
        QuorinDSP::multiplyAddScalar (fmOctave, 12.0f, pitch, fmPitch.data, n);
    }

    return notesHold;
}

OrlanMonoSynth::LaneSources OrlanMonoSynth::findLaneSources (uint64_t n, bool notesHold) noexcept
{
    LaneSources sources;
    sources.lanes = activeUnisonLanes();
    sources.target = drawnUnisonTarget();
    bool detuneHolds = false;
    sources.detune = parameterBuffer (ids::unisonDetune, detuneHolds);

    // Oscillators whose base notes match oscillator 1's bit for bit (the same octave, no fine tune)
    // get the same frequencies, so they take a copy of oscillator 1's. Held notes compare as one
    // value's bits, without a library call.
    const auto sameNotes = [notesHold, n] (const float* a, const float* b)
    {
        return notesHold ? fastmath::bitsOf (a[0]) == fastmath::bitsOf (b[0])
                         : std::memcmp (a, b, n * sizeof (float)) == 0;
    };
    sources.osc2SharesOsc1 = sameNotes (osc2Notes.data, osc1Notes.data);
    sources.fmSharesOsc1 = sameNotes (fmPitch.data, osc1Notes.data);

    // With the FM oscillator's notes and the detune each one value, a lane's FM frequency is one
    // value too: its note is worked out once, as the buffers would have it for every sample.
    const bool detuneIsOneValue = n > 0 && (detuneHolds || vec::holdsOneValue (sources.detune, n));
    sources.fmNotesHold =
        detuneIsOneValue && ! sources.fmSharesOsc1 && (notesHold || vec::holdsOneValue (fmPitch.data, n));

    sources.inputsHold =
        detuneIsOneValue && (sources.fmSharesOsc1 || sources.fmNotesHold) &&
        (notesHold || (vec::holdsOneValue (osc1Notes.data, n) && vec::holdsOneValue (osc2Notes.data, n)));
    if (sources.inputsHold)
    {
        auto& inputs = sources.inputs;
        inputs.osc1Note = fastmath::bitsOf (osc1Notes.data[0]);
        inputs.osc2Note = fastmath::bitsOf (osc2Notes.data[0]);
        inputs.fmNote = fastmath::bitsOf (fmPitch.data[0]);
        inputs.detune = fastmath::bitsOf (sources.detune[0]);
        inputs.spread = fastmath::bitsOf (detuneSpread);
        inputs.lanes = sources.lanes;
        inputs.target = sources.target;
        inputs.fmSharesOsc1 = sources.fmSharesOsc1;
    }

    return sources;
}

void OrlanMonoSynth::findLaneFrequencies (uint64_t n, bool notesHold) noexcept
{
    const auto sources = findLaneSources (n, notesHold);

    // While a note holds, the lane frequencies of all three oscillators are those of the block
    // before: they are kept, unless the notes, the detune or the lane layout moved, or this block is
    // longer.
    if (sources.inputsHold && n <= heldLanes.length && sources.inputs == heldLanes)
        return;

    if (notesHold)
    {
        vec::set (osc1Notes.data[0], osc1Notes.data, n);
        vec::set (osc2Notes.data[0], osc2Notes.data, n);
        vec::set (fmPitch.data[0], fmPitch.data, n);
    }

    bool lanesHold = true;
    for (uint64_t i = 0; i < sources.lanes; ++i)
    {
        const bool laneHolds = findLane (i, n, sources);
        lanesHold = lanesHold && laneHolds;
    }

    heldLanes = sources.inputsHold && lanesHold ? sources.inputs : HeldLaneInputs {};
    heldLanes.length = sources.inputsHold && lanesHold ? n : 0;
}

bool OrlanMonoSynth::findLane (uint64_t i, uint64_t n, const LaneSources& sources) noexcept
{
    const float factor = detuneFactor (i, detuneSpread);
    const bool osc1HasLane = i == 0 || reaches (sources.target, VoiceOscillator::osc1);
    bool holds = true;

    if (osc1HasLane)
    {
        osc1LaneControls[i].holds =
            detunedNotesToHz (osc1Notes.data, sources.detune, factor, osc1LaneFrequencies[i].data, n);
        holds = osc1LaneControls[i].holds;
    }

    if (i == 0 || reaches (sources.target, VoiceOscillator::osc2))
    {
        if (osc1HasLane && sources.osc2SharesOsc1)
        {
            vec::copy (osc1LaneFrequencies[i].data, osc2LaneFrequencies[i].data, n);
            osc2LaneControls[i].holds = osc1LaneControls[i].holds;
        }
        else
        {
            osc2LaneControls[i].holds =
                detunedNotesToHz (osc2Notes.data, sources.detune, factor, osc2LaneFrequencies[i].data, n);
        }
        holds = holds && osc2LaneControls[i].holds;
    }

    const bool fmHolds = findFmLane (i, n, factor, osc1HasLane && sources.fmSharesOsc1, sources);
    return holds && fmHolds;
}

bool OrlanMonoSynth::findFmLane (uint64_t i, uint64_t n, float factor, bool fromOsc1,
                                 const LaneSources& sources) noexcept
{
    // Oscillator 1's frequencies serve as they are: the FM oscillator writes its output elsewhere.
    if (fromOsc1)
    {
        fmLaneControls[i] = perSample (osc1LaneFrequencies[i].data, osc1LaneControls[i].holds);
        return osc1LaneControls[i].holds;
    }

    float* const hz = fmLaneFrequencies[i].data;
    if (sources.fmNotesHold)
    {
        const float fmNote = fmPitch.data[0] + sources.detune[0] * factor;
        if (! std::isnan (fmNote))
        {
            vec::set (noteToFrequency (fmNote), hz, n);
            fmLaneControls[i] = perSample (hz, true);
            return true;
        }
    }

    const bool holds = detunedNotesToHz (fmPitch.data, sources.detune, factor, hz, n);
    fmLaneControls[i] = perSample (hz, holds);
    return holds;
}

void OrlanMonoSynth::drawFmLanes (uint64_t n) noexcept
{
    bool fmAmountHolds = false;
    const float* fmAmount = parameterBuffer (ids::fmAmount, fmAmountHolds);
    fmIsOff = std::signbit (fmAmount[0]) == false && fmAmount[0] == 0.0f &&
              (fmAmountHolds || vec::holdsOneValue (fmAmount, n));

    fmParameters.position = perSample (parameterBuffer (ids::fmWaveform));

    // FM at 0 % adds nothing to the oscillators' phases (which are never −0), so its waveform is not
    // drawn; its phase still runs on, as it would for a non-zero amount.
    const auto drawFm = [&] (uint64_t first, uint64_t count)
    {
        const QuorinDSP::OscillatorLanes drawn { fmLaneControls.data() + first, count, first, 1 };

        if (fmIsOff)
        {
            fmOscillator.advanceLanes (n, drawn, fmParameters);
            for (uint64_t k = 0; k < count; ++k)
                vec::zero (fmLanes[first + k].data, n);
            return;
        }

        fmOscillator.processLanes (fmOut.data, n, drawn, fmParameters);
        multiplyLanes (fmOut.data, fmAmount, fmLanes.data() + first, count, n);
    };
    inGroupCalls (activeUnisonLanes(), n, drawFm);
}

namespace
{
/** The enveloped mix and the drive in one pass: out = mix × envelope, and driven = out × the
    drive's factor (factors null: the one factor `factor`), rounded as the separate passes round
    them. driven may be out; each sample is read before it is stored.
*/
VANTREL_VECTOR_CLONES void envelopeAndDrive (const float* mix, const float* envelope, const float* factors,
                                             float factor, float* out, float* driven, uint64_t n) noexcept
{
    if (factors == nullptr)
    {
#pragma GCC ivdep
        for (uint64_t i = 0; i < n; ++i)
        {
            const float y = mix[i] * envelope[i];
            out[i] = y;
            driven[i] = y * factor;
        }
        return;
    }

#pragma GCC ivdep
    for (uint64_t i = 0; i < n; ++i)
    {
        const float y = mix[i] * envelope[i];
        out[i] = y;
        driven[i] = y * factors[i];
    }
}
} // namespace

void OrlanMonoSynth::render (float* out, uint64_t n, uint64_t laneOffset)
{
    updateParameterPlaces();
    n = std::min (n, maxBlockSamples);
    const auto channels = static_cast<uint64_t> (std::max (numChannels, 1));

    followPhaseOffsets (channels, laneOffset, n);
    drawOscillators (channels, laneOffset, n);
    mixLayouts (n);
    mixDcBlocker.process (mix.data, n, laneOffset);
    filterWithShare (out, n, laneOffset);

    sounded = true;
    switchMoved = false;
}

void OrlanMonoSynth::followPhaseOffsets (uint64_t channels, uint64_t laneOffset, uint64_t n) noexcept
{
    // The entries point at the FM lanes, whose buffers never move: they are set again only when the
    // lanes, the FM destination or whether FM is off moved.
    const auto lanes = activeUnisonLanes();
    const auto fmTarget = layouts.to.fmTarget;
    const PhaseOffsetLayout layout { lanes, channels, laneOffset, fmTarget, fmIsOff };
    if (! (layout == phaseOffsetLayout))
        setPhaseOffsets (layout);
    if (layouts.fade.isRunning() && layouts.from.fmTarget != fmTarget && ! fmIsOff)
        fadeFmDepths (lanes, channels, laneOffset, n);
}

void OrlanMonoSynth::drawOscillators (uint64_t channels, uint64_t laneOffset, uint64_t n) noexcept
{
    const auto lanes = activeUnisonLanes();
    const auto target = drawnUnisonTarget();

    // The records keep their fixed fields; only this block's buffers are read here.
    osc1Parameters.shape = parameterControl (ids::osc1PulseWidth);
    // Fetched here, where they are read: whether each holds is known as of now.
    osc1Gains = { parameterBuffer (ids::osc1TriangleGain, osc1GainsHold[0]),
                  parameterBuffer (ids::osc1SawtoothGain, osc1GainsHold[1]),
                  parameterBuffer (ids::osc1SquareGain, osc1GainsHold[2]),
                  parameterBuffer (ids::osc1NoiseGain, osc1GainsHold[3]) };
    osc2Parameters.position = perSample (parameterBuffer (ids::osc2Waveform));
    const GainParameters osc2Level { parameterControl (ids::osc2Gain) };
    const float* osc2GainDb = osc2Level.gain.samples;
    const bool osc2IsSilent =
        osc2GainDb[0] == silentOscillatorGainDb && (osc2Level.gain.holds || vec::holdsOneValue (osc2GainDb, n));

    // Oscillator 1's lanes are mixed first, then oscillator 2's, in the order of the lanes. Each group
    // draws as many lanes in one call as its buffers hold.
    const auto lanesFrom = [&] (const ControlValue* frequencies, uint64_t first, uint64_t count) {
        return QuorinDSP::OscillatorLanes { frequencies + first, count, channels * first + laneOffset, channels };
    };

    const auto drawOsc1 = [&] (uint64_t first, uint64_t count)
    {
        osc1.processLanes (osc1Out.data, n, lanesFrom (osc1LaneControls.data(), first, count), osc1Parameters);
        addDrawnLanes ({ osc1Out.data, first, count, VoiceOscillator::osc1 }, n);
    };
    inGroupCalls (reaches (target, VoiceOscillator::osc1) ? lanes : uint64_t { 1 }, n, drawOsc1);

    // Every lane is added at the same level: its factors are found once for all of them.
    float osc2Factor = 0.0f;
    const float* const osc2Factors = osc2IsSilent ? nullptr : osc2Gain.factorsFor (osc2Level, n, osc2Factor);

    const auto drawOsc2 = [&] (uint64_t first, uint64_t count)
    {
        const auto drawn = lanesFrom (osc2LaneControls.data(), first, count);

        if (osc2IsSilent)
        {
            osc2.advanceLanes (n, drawn, osc2Parameters);
            return;
        }

        osc2.processLanes (osc2Out.data, n, drawn, osc2Parameters);
        addDrawnLanes ({ osc2Out.data, first, count, VoiceOscillator::osc2, osc2Factors, osc2Factor }, n);
    };
    inGroupCalls (reaches (target, VoiceOscillator::osc2) ? lanes : uint64_t { 1 }, n, drawOsc2);
}

void OrlanMonoSynth::addDrawnLanes (const DrawnLanes& drawn, uint64_t n) noexcept
{
    // Each layout stacks the lanes of the oscillators its unison reaches, at the unison's level; the
    // other oscillator plays its first lane alone, at full level. Oscillator 1's first lanes open
    // the mix; oscillator 2's are added at its own level.
    const bool isOsc1 = drawn.oscillator == VoiceOscillator::osc1;
    const bool opensMix = isOsc1 && drawn.first == 0;
    const bool fading = layouts.fade.isRunning();
    for (const bool old : { false, true })
    {
        if (old && ! fading)
            break;

        const LaneLayout& layout = old ? layouts.from : layouts.to;
        const bool stacks = reaches (layout.target, drawn.oscillator);
        const uint64_t stacked = stacks ? layout.lanes : 1;
        if (drawn.first < stacked)
            QuorinDSP::addLanes (drawn.samples, std::min (drawn.count, stacked - drawn.first), n, ! isOsc1,
                                 drawn.levelFactors, drawn.levelFactor, stacks ? unisonGains[layout.lanes] : 1.0f,
                                 opensMix, old ? fadeMix.data : mix.data);
    }
}

void OrlanMonoSynth::mixLayouts (uint64_t n) noexcept
{
    auto& fade = layouts.fade;
    if (! fade.isRunning())
        return;

    // The one mix moves into the other: each sample stays between what the two layouts play.
    for (uint64_t i = 0; i < n; ++i)
        mix.data[i] = fadeMix.data[i] + fade.shareAfter (i + 1) * (mix.data[i] - fadeMix.data[i]);
    fade.advance (n);
    if (! fade.isRunning())
        phaseOffsetLayout = {}; // the FM depths of the fade give way to the FM lanes themselves
}

void OrlanMonoSynth::filterWithShare (float* out, uint64_t n, uint64_t laneOffset) noexcept
{
    // Switched off, the saturation and the filter still run, on a copy of the signal that is then
    // dropped, so that switched on they go on from where the signal has left them. Any other state
    // rings against the samples that follow: under a resonant low-pass or high-pass far from the
    // note, tens of decibels above what either setting plays. A switch fades from one signal to
    // the other, so that what is heard never exceeds the louder of the two.
    const bool heard = filterStage.enabled;
    if (! sounded)
    {
        filterHeard = heard;
        filterFade.end();
    }
    if (heard != filterHeard)
    {
        // A switch back while the fade runs turns it back from where it stands.
        if (filterFade.isRunning())
            filterFade.turnBack (switchEaseSamples());
        else
            filterFade.start (switchEaseSamples());
        filterHeard = heard;
    }
    const bool fadingFilter = filterFade.isRunning();
    float* const filtered = heard && ! fadingFilter ? out : filterShadow.data;

    float driveFactor = 0.0f;
    const float* const driveFactors = driveGain.factorsFor ({ parameterControl (ids::preFilterDrive) }, n, driveFactor);
    envelopeAndDrive (mix.data, ampEnvelopeOut.data, driveFactors, driveFactor, out, filtered, n);
    vec::tanh (filtered, filtered, n);
    saturationDcBlocker.process (filtered, n, laneOffset);

    float* cutoff = bufferList != nullptr
                        ? bufferList->getWritableBuffer (parameterPlaces[static_cast<size_t> (ids::filterCutoff)])
                        : nullptr;
    if (cutoff == nullptr || ! heard)
    {
        // The stage writes its combined cutoff back: never into the shared zero buffer, and not
        // for the kernel to publish while the filter is off.
        if (cutoff != nullptr)
            vec::copy (cutoff, cutoffFallback.data, n);
        else
            vec::zero (cutoffFallback.data, n);
        cutoff = cutoffFallback.data;
    }

    FilterStageParameters filterParameters;
    filterParameters.cutoffNotes = cutoff;
    filterParameters.resonance = parameterBuffer (ids::filterResonance);
    filterParameters.evenWhenDisabled = true;
    filterStage.process (filtered, n, laneOffset, filterParameters);

    if (fadingFilter)
    {
        for (uint64_t i = 0; i < n; ++i)
        {
            const float share = filterFade.shareAfter (i + 1);
            out[i] += (heard ? share : 1.0f - share) * (filtered[i] - out[i]);
        }
        filterFade.advance (n);
    }
}

void OrlanMonoSynth::fadeFmDepths (uint64_t lanes, uint64_t channels, uint64_t laneOffset, uint64_t n) noexcept
{
    // The fade's end sets the entries again for the layout alone.
    phaseOffsetLayout = {};
    const auto& fade = layouts.fade;
    const std::array<std::vector<float*>*, 2> offsets { &osc1PhaseOffsets, &osc2PhaseOffsets };
    for (size_t k = 0; k < offsets.size(); ++k)
    {
        const auto oscillator = k == 0 ? VoiceOscillator::osc1 : VoiceOscillator::osc2;
        const bool had = reaches (layouts.from.fmTarget, oscillator);
        const bool has = reaches (layouts.to.fmTarget, oscillator);
        if (had == has)
            continue;

        for (uint64_t i = 0; i < lanes; ++i)
        {
            const auto lane = channels * i + laneOffset;
            if (lane >= offsets[k]->size())
                break;

            float* const faded = fadedFmLanes[k][i].data;
            const float* const full = fmLanes[i].data;
            for (uint64_t j = 0; j < n; ++j)
                faded[j] = full[j] * (has ? fade.shareAfter (j + 1) : 1.0f - fade.shareAfter (j + 1));
            (*offsets[k])[lane] = faded;
        }
    }
}

// Out of line: it runs only when a setting moved, and would otherwise sit between the hot parts of render.
[[gnu::noinline]] void OrlanMonoSynth::setPhaseOffsets (const PhaseOffsetLayout& layout) noexcept
{
    // The oscillators read only the entries of the lanes they draw, so only those are set.
    // FM at 0 % leaves the phases as they are, so it is not added at all.
    for (uint64_t i = 0; i < layout.lanes; ++i)
    {
        const auto lane = layout.channels * i + layout.laneOffset;
        if (lane >= osc1PhaseOffsets.size())
            break;

        const bool fmOn = ! layout.fmIsOff;
        osc1PhaseOffsets[lane] = fmOn && reaches (layout.fmTarget, VoiceOscillator::osc1) ? fmLanes[i].data : nullptr;
        osc2PhaseOffsets[lane] = fmOn && reaches (layout.fmTarget, VoiceOscillator::osc2) ? fmLanes[i].data : nullptr;
    }

    phaseOffsetLayout = layout;
}

float OrlanMonoSynth::envelopeCap (float peak, int attackId) noexcept
{
    // Under an arpeggio the new sound's notes last one gate each: an attack longer than that
    // stops short of the peak, so their own envelopes never reach it.
    const float attackMs = parameterControl (attackId).at (0);
    if (! (arpeggioGateMs > 0.0f) || ! (attackMs > arpeggioGateMs))
        return peak;

    return peak * (arpeggioGateMs / attackMs);
}

[[gnu::noinline]] void OrlanMonoSynth::renderFilterEnvelope (float* out, uint64_t n)
{
    filterStage.envelope->process (out, n, control->gate.buffer.data, envelopeVelocity.data, control->trigger.data,
                                   { parameterControl (ids::envelopeAttack), parameterControl (ids::envelopeDecay),
                                     parameterControl (ids::envelopeSustain),
                                     parameterControl (ids::envelopeRelease) });
}

void OrlanMonoSynth::setFilterType (int32_t type) noexcept
{
    auto& filter = *filterStage.mainFilter;
    const int32_t previous = filter.type;
    filter.type = type;
    if (sounded)
    {
        // The settings that change with the type ramp first: the new type waits for them.
        filter.fadeTypeFrom (previous, switchEaseSamples(), parameterRampSamples());
    }
    else if (type != previous)
        filterStage.settleOnNextInput(); // the next note finds no trace of the last one's filter
}

void OrlanMonoSynth::setFilterStages (int32_t stages) noexcept
{
    auto& filter = *filterStage.mainFilter;
    stages = std::clamp (stages, 1, filter.maxStages);
    const int32_t previous = filter.activeStages;
    if (stages == previous)
        return;

    filter.activeStages = stages;
    if (sounded)
    {
        // Sections that stopped running hold a signal long gone: they start from their next input.
        if (! filter.fadeStagesFrom (previous, switchEaseSamples()) && stages > previous)
            filterStage.settleStagesOnNextInput (previous);
        return;
    }

    // Sections switched off start from silence when they are switched on again.
    filter.endStageFade();
    const auto lanes = static_cast<size_t> (filter.numChannels);
    for (auto stage = static_cast<size_t> (stages); stage < static_cast<size_t> (filter.maxStages); ++stage)
        for (size_t lane = 0; lane < lanes && stage * lanes + lane < filter.sections.size(); ++lane)
            filter.sections[stage * lanes + lane]->reset();

    if (stages > previous)
        filterStage.settleStagesOnNextInput (previous);
}
