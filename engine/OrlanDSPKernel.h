#pragma once

#include "dsp/ScratchBuffer.h"
#include "engine/InstrumentDSPKernel.h"
#include "engine/ParameterBufferList.h"
#include "engine/ParameterTypes.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class ArpStage;
class Gain;
class OrlanPolySynth;
class PeakMeter;
class ValueRamp;

/** The instrument: the MIDI kernel that owns the parameter buffers, the arpeggiator stage, the voice
    container with its one voice, the output gain and the peak meter, and that fixes the order in
    which a block is rendered.

    A block (`process`): posted parameter changes, the sound reset, ramp pick-up, cleared outputs
    and the held-note update (the MIDI kernel's part); the transport to the voice container and the
    arpeggiator stage; every ramp into its per-sample buffer (the voices' private copies refilled
    from it in every block, so modulation never carries over); the arpeggiator stage, whose output
    notes then drive the voice while it is on; the voice container's control-rate work; the voices'
    sum × `voiceGain`; the "Volume" gain; the peak meter (while an editor is open); the copy of the
    mono signal to every other output channel; the display values.

    A change of the whole sound (a preset or a host state loaded) under a held, sounding note is not
    ramped, as a single parameter is: many parameters moving together pass through settings that
    belong to neither sound, and some of them burst. The output fades out over
    `soundChangeFadeSeconds` with the old settings while the change waits, the voice is silenced,
    every new setting is taken up at once and the held keys strike again, so that the note then
    sounds as the new sound's own note. Any other change is taken up in one block, ramped as a
    parameter is.

    The engine is mono: it renders channel 0 and copies it to the other channels bit for bit. One
    call renders at most maxBlockSamples; a longer call is rendered in pieces of that size.

    Threads: as `DSPKernel` and `MidiKernel`. `parameterChanged` and every MIDI hook run on the
    audio thread (or in the constructor), so the voice container and the arpeggiator stage are
    changed by the audio thread alone.
*/
class OrlanDSPKernel : public InstrumentDSPKernel
{
public:
    OrlanDSPKernel();
    ~OrlanDSPKernel() override;

    void resetSound() override;

    /** Keeps randomised patches playable: "Volume" at −6 dB, no detune, the plain filter, a cutoff
        of at least 1500 Hz and modest times, depths and arpeggiator settings (see the table in the
        implementation).
    */
    float adjustRandomValue (std::map<int, float> chosenSoFar, int id, float value) override;

    /** Drops the held notes and prepares the arpeggiator stage and the voice container at the
        kernel's sample rate.
    */
    void prepare() override;

    void process (uint32_t numSamples, uint64_t startSample, int32_t continuation) override;

    void parameterChanged (int id, float value) override;

    void pitchBendChanged() override;
    void channelPitchBendChanged() override;
    void slideChanged() override;
    void pressureChanged() override;
    void modWheelChanged() override;

    /** Hands the voice its notes for the next block: the arpeggiator's while it is on (restarting
        it when notes arrive after a silence), the held keys otherwise. Only once prepared.
    */
    void notesChanged() override;

    /** How long what plays fades out before a change of the whole sound takes effect under it. */
    static constexpr double soundChangeFadeSeconds = 0.01;

    /** The channel count given to the voice container: the engine renders one channel. */
    int32_t engineChannelCount = 1;

    ParameterBufferList buffers;
    std::unique_ptr<ArpStage> arpStage;
    std::unique_ptr<OrlanPolySynth> polySynth;
    std::unique_ptr<PeakMeter> peakMeter;
    std::unique_ptr<Gain> outputGain;

    /** Set by the first `prepare`; `notesChanged` does nothing before it. */
    bool prepared = false;

    /** No note is held: the next held notes restart the arpeggiator. */
    bool awaitingFirstNote = true;

private:
    void renderPiece (uint64_t numSamples, uint64_t startSample, int32_t continuation);

    /** Where a change of the whole sound under a sounding voice stands: the old sound fading out,
        then muted until the change has ended and is taken up.
    */
    enum class SoundChange
    {
        none,
        fadingOut,
        muted
    };

    /** Moves the change on at the start of a piece: starts the fade when a change arrives under a
        sounding voice, and once the fade is over and the change complete, silences the voice and
        lets the piece take every setting up at once.
    */
    void followSoundChange();

    /** Scales the piece's output channels (second may be null) by the fade, or mutes them. */
    void fadeOutPiece (float* first, float* second, uint64_t n) noexcept;

    SoundChange soundChange = SoundChange::none;
    uint64_t fadeOutLength = 1;
    uint64_t fadeOutLeft = 0;
    /** Set for the piece that takes a change up: the held keys strike again. */
    bool restriking = false;

    void renderParameterBuffers (uint64_t numSamples) noexcept;

    /** A ramped parameter's ramp and its entry in `buffers`, found once at construction. */
    struct RampedParameter
    {
        ValueRamp* ramp = nullptr;
        ParameterBuffer* entry = nullptr;
        bool heldStill = false; // rendering it again at the same length would change nothing
    };

    std::vector<RampedParameter> rampedParameters;
    uint32_t renderedRampScan = 0;
    uint64_t renderedLength = 0;
    size_t movingRamps = 0;   // ramps that did not hold still when they were last rendered
    bool meterRunning = true; // the peak meter measured the last block

    /** The ids whose modulated values are published, kept here so that no block copies the list. */
    std::vector<ModulatableParameterId> modulatableIds;

    /** The voices' running sum for the block; the block's output too when the host gives no channel. */
    ScratchBuffer mix;
};
