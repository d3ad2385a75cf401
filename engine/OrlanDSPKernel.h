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

    A change of the whole sound (a preset or a host state loaded) keeps the voice sounding. A change
    that moves nothing audible does nothing, and one that moves a single parameter is taken as
    automation of it. A silent voice takes every new setting at once, so the next note is the new
    sound's own. Under a sounding or releasing voice, many parameters moving together would pass
    through settings that belong to neither sound, and some of them burst: the output fades out over
    `soundChangeFadeSeconds` with the old settings, every new setting is taken at once while it is
    muted, and it fades in again over as long, the voice not struck again: its envelopes and LFO run
    on from where they stood, and a note it starts meanwhile brings no glide.

    The engine is mono: it renders channel 0 and copies it to the other channels bit for bit. One
    call renders at most maxBlockSamples; a longer call is rendered in pieces of that size.

    Threads: as `DSPKernel` and `MidiKernel`. `parameterChanged` and every MIDI hook run on the
    audio thread (or in the constructor), so the voice container and the arpeggiator stage are
    changed by the audio thread alone.
*/
class OrlanDSPKernel : public InstrumentDSPKernel
{
    /** Claims every scratch buffer the kernel's parts create, from its first member to the end of
        its constructor, so that `prepare` can make them resident. Declared first for that.
    */
    ScratchBuffer::Claim scratchClaim { this };

public:
    OrlanDSPKernel();
    ~OrlanDSPKernel() override;

    void resetSound() override;

    /** Keeps randomised patches playable: "Volume" at −6 dB, no detune, the plain filter, a cutoff
        of at least 1500 Hz and modest times, depths and arpeggiator settings (see the table in the
        implementation).
    */
    float adjustRandomValue (std::map<int, float> chosenSoFar, int id, float value) override;

    /** Drops the held notes, prepares the arpeggiator stage and the voice container at the
        kernel's sample rate and makes the scratch memory of every part resident for blocks of
        `preparedBlockSamples`.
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

    /** How long what plays fades out before a change of the whole sound takes effect under it, and
        in again after.
    */
    static constexpr double soundChangeFadeSeconds = 0.008;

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
        muted until the change is complete and taken, the new one fading in.
    */
    enum class SoundChange
    {
        none,
        fadingOut,
        muted,
        fadingIn
    };

    /** Decides at the start of a piece how a change of the whole sound is taken (see the class
        notes): starts the fade out, and once it is over and the change complete, lets the piece
        take every setting at once and starts the fade in.
    */
    void followSoundChange();

    bool anyVoiceSounding();

    /** Scales the piece's output channels (second may be null) by the fade, or mutes them. */
    void fadePiece (float* first, float* second, uint64_t n) noexcept;

    SoundChange soundChange = SoundChange::none;
    /** The fade's length and where it stands, in samples: the output's gain is fadeLevel / fadeLength. */
    uint64_t fadeLength = 1;
    uint64_t fadeLevel = 1;
    /** Set for the piece that takes a change up under a muted voice. */
    bool swapping = false;
    bool arpeggiatorWasOn = false;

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
