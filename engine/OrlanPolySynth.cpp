/*
 * Runs the instrument's voices block by block and writes immediate settings into them. `process`
 * renders the shared controller ramps, adds master detune to the bend, and turns note events into
 * control signals. It then walks the voices in order, giving each the mod wheel, applying its
 * modulation and preparing it. The vibrato phasor and cosine oscillator are shared by all voices
 * and drawn at most once a block, into `vibratoOut`. `setParameter` rounds a value once and writes
 * it into every voice.
 */
#include "engine/OrlanPolySynth.h"

#include "engine/OrlanParameterIds.h"

#include <algorithm>
#include <cmath>

namespace
{

// The unison count is clamped to 1..7: a setting of 9 gives 7, and 0 gives 1.
constexpr int maxUnisonLanes = 7;
// Filter type settings 1..3 pass through; any other, such as 4 or -1, becomes 0.
constexpr int numFilterTypes = 4;
// LFO shape settings 1..5 pass through; any other becomes 0.
constexpr int numLfoShapes = 6;

/** A setting rounded to the nearest integer, halves away from zero; 0 for a value beyond any setting. */
int rounded (float value) noexcept
{
    constexpr float limit = 1.0e6f;
    // For example, 2.5 gives 3 and -2.5 gives -3. Both 2e6 and NaN give 0, because the comparison
    // fails for each of them.
    return std::abs (value) < limit ? static_cast<int> (std::round (value)) : 0;
}

} // namespace

OrlanPolySynth::OrlanPolySynth (uint64_t numVoices, ParameterBufferList* buffers)
    : PolySynth (numVoices, buffers)
    , vibratoPhasor (std::make_unique<Phasor>())
    , vibratoOscillator (std::make_unique<QuorinDSP::Oscillator> (QuorinDSP::Oscillator::Waveform::cosine,
                                                                  QuorinDSP::Oscillator::ShapeMode::none, false))
{
}

OrlanPolySynth::~OrlanPolySynth() = default;

void OrlanPolySynth::prepare (int32_t newNumChannels, double newSampleRate)
{
    PolySynth::prepare (newNumChannels, newSampleRate);
    // One channel, since a single vibrato signal is shared by every voice.
    vibratoPhasor->prepare (1, newSampleRate);
    vibratoOscillator->prepare (1, newSampleRate);
}

void OrlanPolySynth::reset() { vibratoPhasor->reset(); }

void OrlanPolySynth::silenceVoices()
{
    for (auto& voice : voices)
    {
        voice->reset();
        // Clearing the filter and restarting its smoothing keeps the next note from inheriting the
        // old filter state or gliding from the old cutoff.
        voice->filterStage.mainFilter->reset();
        voice->filterStage.restartSmoothing();
    }
}

void OrlanPolySynth::process (uint64_t n)
{
    using namespace OrlanParameterIds;

    refreshVoiceCopies();
    renderModWheel (n);
    // The detune data is null when that parameter has no buffer this block.
    renderPitchBend (n, bufferList->getBuffer (bufferList->find (0, masterDetune)).data);

    PhasorParameters vibratoPhase;
    // Without a speed buffer, the phasor keeps the default frequency of `PhasorParameters`.
    if (const auto speed = bufferList->getBuffer (bufferList->find (0, vibratoSpeed)); speed.data != nullptr)
    {
        vibratoPhase.frequency.samples = speed.data;
        vibratoPhase.frequency.isModulated = true;
        vibratoPhase.frequency.holds = speed.holds;
    }
    // The phase ramp is written only for a block that draws the vibrato; any other block moves the
    // phase on alone, after the voices.
    bool vibratoDrawn = false;

    // May be null, like any buffer fetched here.
    glideTimeBuffer = bufferList->getBuffer (bufferList->find (0, glide)).data;
    processVoiceNotes (n);

    for (auto& voice : voices)
    {
        // Set before `applyModulation`, which comes next and may read it.
        voice->modWheelBuffer = modWheelOut;
        voice->modWheelRests = modWheelRests;
        voice->applyModulation (n);

        // Read after the voice's modulation, which may move the vibrato amount.
        const bool vibratoMoves = voice->vibratoMovesPitch (n);
        // Only the first voice whose vibrato moves the pitch draws it; later voices reuse
        // `vibratoOut`.
        if (vibratoMoves && ! vibratoDrawn)
        {
            // The phasor writes its phase ramp into `vibratoOut`, and the oscillator then
            // overwrites it in place with the cosine of that phase.
            vibratoPhasor->process (vibratoOut.data, n, 0, vibratoPhase);
            QuorinDSP::OscillatorParameters drawing;
            drawing.phaseIsInput = true;
            vibratoOscillator->process (vibratoOut.data, n, 0, drawing);
            vibratoDrawn = true;
        }

        // A voice whose vibrato does not move the pitch gets null.
        voice->vibrato = vibratoMoves ? vibratoOut.data : nullptr;
        voice->prepareVoice (n);
        // Each voice overwrites this, so the meter shows the last voice's value.
        lfoMeter = voice->lfoOut.data[0];
    }

    if (! vibratoDrawn)
        vibratoPhasor->advance (vibratoOut.data, n, 0, vibratoPhase);
}

void OrlanPolySynth::setParameter (int id, float value)
{
    using namespace OrlanParameterIds;

    const int setting = rounded (value);
    for (auto& voicePointer : voices)
    {
        auto& voice = *voicePointer;
        // An unhandled id returns while handling the first voice, so no voice is changed and
        // `easeSwitch` is never called.
        switch (id)
        {
            case unisonVoiceCount:
                voice.unisonCount = static_cast<uint64_t> (std::clamp (setting, 1, maxUnisonLanes));
                break;
            case unisonTarget:
                voice.unisonTarget = OrlanMonoSynth::targetOf (setting);
                break;
            case fmDestination:
                voice.fmDestination = OrlanMonoSynth::targetOf (setting);
                break;
            case modWheelDestination1:
                // Slots 0..2 are the first mod wheel, slide and pressure destinations; slots 3..5
                // are the second ones.
                voice.controllerSlots[0].destinationIndex = setting;
                break;
            case slideDestination1:
                voice.controllerSlots[1].destinationIndex = setting;
                break;
            case pressureDestination1:
                voice.controllerSlots[2].destinationIndex = setting;
                break;
            case modWheelDestination2:
                voice.controllerSlots[3].destinationIndex = setting;
                break;
            case slideDestination2:
                voice.controllerSlots[4].destinationIndex = setting;
                break;
            case pressureDestination2:
                voice.controllerSlots[5].destinationIndex = setting;
                break;
            case envelopeDestination1:
                voice.envelopeSlots[0].destinationIndex = setting;
                break;
            case envelopeDestination2:
                voice.envelopeSlots[1].destinationIndex = setting;
                break;
            case lfoDestination1:
                voice.lfoSlots[0].destinationIndex = setting;
                break;
            case lfoDestination2:
                voice.lfoSlots[1].destinationIndex = setting;
                break;
            case velocityEnvelopeLevel:
                // The raw value is used here, not the rounded setting.
                voice.envelopeVelocityLevel = value;
                break;
            case velocityAmpLevel:
                voice.ampVelocityLevel = value;
                break;
            case filterState:
                // The voice fades between its filtered and its unfiltered signal by itself.
                voice.filterStage.enabled = setting != 0;
                // `continue` skips `easeSwitch` for the filter changes, which fade on their own.
                continue;
            case filterType:
                // The voice fades from the one response to the other by itself.
                voice.setFilterType (setting >= 1 && setting < numFilterTypes ? setting : 0);
                continue;
            case doubleFilter:
                // The voice fades from the one count of sections to the other by itself.
                voice.setFilterStages (setting == 1 ? 2 : 1);
                continue;
            case lfoSyncMode:
                voice.lfo.mode = setting;
                break;
            case lfoWaveform:
                voice.lfo.shape = setting >= 1 && setting < numLfoShapes ? setting : 0;
                break;
            default:
                return;
        }

        // Reached for every handled id except the three filter ones.
        voice.easeSwitch();
    }
}
