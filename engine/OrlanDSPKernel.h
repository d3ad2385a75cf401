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

    A change of the whole sound (a preset or a host state loaded, randomise, an undo or redo step)
    keeps the voice sounding. A change that moves nothing audible does nothing, and one that moves a
    single parameter is taken as automation of it. A silent voice takes every new setting at once,
    so the next note is the new sound's own. Under a sounding or releasing voice, many parameters
    moving together would pass through settings that belong to neither sound, and some of them
    burst: the output fades out over `soundChangeFadeSeconds` with the old settings, every new
    setting is taken at once while it is muted, and it fades in again over as long, the voice not
    struck again: its envelopes and LFO run on from where they stood, and a note it starts meanwhile
    brings no glide.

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
    /** What a piece does with a change of the whole sound: nothing of its own, or `swap`, taking
        every new setting at once under the muted voice.
    */
    enum class PieceChange
    {
        none,
        swap
    };

    /** One piece of at most maxBlockSamples, in the steps below. */
    void renderPiece (uint64_t numSamples, uint64_t startSample, int32_t continuation, PieceChange piece);

    /** The base's part (posted changes, ramps, the change of the whole sound), the voices' marks
        for the piece (`markVoices`), and the held notes: a swap hands them to the voice again, so
        that an arpeggiator the change switches on or off is followed at once.
    */
    void takeChangesAndNotes (uint64_t numSamples, uint64_t startSample, int32_t continuation, PieceChange piece);

    /** The transport, the parameters' per-sample buffers, the arpeggiator and the voice container's
        control-rate work, which also updates the LFO meter.
    */
    void renderControls (uint64_t numSamples, uint64_t startSample);

    /** The active voices' output: the sum of all but the last (null when none) and the last one's
        own buffer, which the piece's finish adds; and the volume's factors for the piece.
    */
    struct VoiceSum
    {
        const float* sum = nullptr;
        const float* last = nullptr;
        const float* volumeFactors = nullptr; // null: volumeFactor for the whole piece
        float volumeFactor = 0.0f;
    };
    VoiceSum sumVoices (uint64_t numSamples);

    /** The host's first two output channels at the piece's start (either may be null) and the
        index from which the others get copies of the first.
    */
    struct OutputChannels
    {
        float* first = nullptr;
        float* second = nullptr;
        int32_t more = 0;
    };
    OutputChannels findOutputChannels (uint64_t startSample) const noexcept;

    /** The peak meter over the piece's output, while an editor can show it. */
    void meterPiece (float* result, uint64_t numSamples);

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
        notes): starts the fade out, and once it is over and the change complete, takes every
        setting at once in this piece (`PieceChange::swap`) and starts the fade in.
    */
    PieceChange followSoundChange();

    /** Marks each voice for one piece, after its parameters are taken: `capEnvelopes` in the piece
        that swaps, `jumpToNotes` while the new sound fades in.
    */
    void markVoices (PieceChange piece) noexcept;

    bool anyVoiceSounding();

    /** Scales the piece's output channels (second may be null) by the fade, or mutes them. */
    void fadePiece (float* first, float* second, uint64_t n) noexcept;

    SoundChange soundChange = SoundChange::none;
    /** The fade's length and where it stands, in samples: the output's gain is fadeLevel / fadeLength.
        Counted down from fadeLength while fading out, up from 0 from the swap on; fadeLength
        whenever no change is under way.
    */
    uint64_t fadeLength = 1;
    uint64_t fadeLevel = 1;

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
