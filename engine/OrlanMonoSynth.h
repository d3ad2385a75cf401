#pragma once

#include "dsp/ADSR.h"
#include "dsp/DcBlocker.h"
#include "dsp/FilterStage.h"
#include "dsp/Gain.h"
#include "dsp/Lfo.h"
#include "dsp/LinearFade.h"
#include "dsp/MultitimbralOscillator.h"
#include "dsp/OscillatorBank.h"
#include "dsp/ScratchBuffer.h"
#include "engine/ModulationDestinationList.h"
#include "engine/ModulationSlot.h"
#include "engine/MonoSynth.h"
#include "engine/OrlanParameterList.h"
#include "engine/ParameterBufferList.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

class ParameterList;

/** The instrument's voice: oscillator 1 (triangle, saw, pulse and noise on one phase, each at its
    own level), oscillator 2 and an FM oscillator that morph between cosine, triangle, saw and a
    symmetric square, up to 7 detuned unison copies of both oscillators, an amplitude envelope, a
    modulation envelope, a filter stage with its own envelope and key tracking, an LFO and ten
    modulation slots.

    Per block, after `processNoteEvents`: `applyModulation` (n), `prepareVoice` (n), then `render`.
    Pitch is in note numbers until each lane converts it to Hz (notesToHz).
    Unison lane i ≥ 1 is detuned by ±0.5 × "UnisonDetune" / ceil(i / 2) semitones, alternating
    up and down; all lanes of a stacked oscillator are scaled by 10^((−3 − 1.5 (count − 1)) / 20).

    The settings below (`unisonCount`, `unisonTarget`, `fmDestination`, the slots' destination
    indices, the velocity levels) are written by the voice container; out-of-range counts and
    indices are clamped where they are used. Audio thread; nothing allocates after `prepare`.
*/
class OrlanMonoSynth : public MonoSynth
{
public:
    static constexpr uint64_t maxUnisonLanes = 7;

    /** The voice's two sounding oscillators, and the ones that the unison or the FM reaches: both,
        or one of them alone.
    */
    enum class VoiceOscillator
    {
        osc1,
        osc2
    };
    enum class OscillatorTarget : int32_t
    {
        both,
        osc1Only,
        osc2Only
    };

    static constexpr bool reaches (OscillatorTarget target, VoiceOscillator oscillator) noexcept
    {
        return target !=
               (oscillator == VoiceOscillator::osc1 ? OscillatorTarget::osc2Only : OscillatorTarget::osc1Only);
    }

    /** The target of a setting's value (0 both, 1 oscillator 1 only, 2 oscillator 2 only), a value
        out of range clamped into it.
    */
    static OscillatorTarget targetOf (int32_t setting) noexcept
    {
        return static_cast<OscillatorTarget> (std::clamp (setting, 0, 2));
    }

    OrlanMonoSynth();
    ~OrlanMonoSynth() override;

    /** Prepares every block (numChannels × 7 oscillator lanes) and binds the destinations once a
        parameter list and buffer list are set.
    */
    void prepare (int32_t newNumChannels, double newSampleRate) override;

    /** Resets every block and the note state, then updates the active state. */
    void reset() override;

    /** Writes n samples of the voice to out; its oscillators use the lanes of laneOffset. */
    void render (float* out, uint64_t n, uint64_t laneOffset) override;

    void setTransport (const TransportState& transport, bool playing, uint64_t startSample) override;
    void applyRetrigger() override;
    bool isActive() override;

    /** The controller, envelope and LFO slots, with the modulation envelope and the LFO they need. */
    void applyModulation (uint64_t n);

    /** Whether adding the vibrato changes this block's pitch: false when the voice is inactive, or
        when the vibrato amount holds exactly 0 and no pitch is −0 (the one pitch that adding ±0 can change).
    */
    bool vibratoMovesPitch (uint64_t n) noexcept;

    /** Vibrato, velocity scaling, the filter and amplitude envelopes, the lane frequencies and the
        FM oscillator's lanes, in the steps below.
    */
    void prepareVoice (uint64_t n);

    /** Links the voice's own destination lists to its buffers. */
    void bindDestinations();

    /** Switches move under a sounding voice without a step of their own. A move of the unison lanes
        (their count or the oscillators they stack) or of the FM destination fades over
        switchEaseSeconds: the lanes of both layouts are drawn, the mix moves from what the old
        layout's lanes add up to to what the new one's do, and the FM into each oscillator from its
        old depth to its new. The filter's switches fade by themselves (setFilterType, setFilterStages,
        and its on and off switch between its two signals), and a slot whose destination moves fades
        its modulation from the old destination into the new (ModulationSlot::fadeAmounts). Every
        other switch moves a control (the LFO, a velocity level), which reaches the sound as that
        control does.
        A switch that moves nothing audible leaves the sound as it was. Notes and envelopes are not
        eased: an attack or release of 0 ms stays as sharp. A setting written without this call
        takes effect at once.
    */
    void easeSwitch() noexcept { switchMoved = true; }

    /** Gives the filter another response (0 to 3). A sounding voice keeps the old response while
        the parameters' ramp (ParameterList::smoothingSamples) moves the cutoff, resonance, drive and
        volume that change with it (a preset), so that the new response never plays with the old
        settings, and then fades from the one response to the other over switchEaseSeconds: the two
        share the state-variable filter behind them, so the output moves between what each puts out.
    */
    void setFilterType (int32_t type) noexcept;

    /** Runs the filter with 1 or 2 sections. A sounding voice fades from the output of the one
        count to that of the other over switchEaseSeconds, with the sections of both following the
        signal, so that switching back and forth stays between what the two put out.
    */
    void setFilterStages (int32_t stages) noexcept;

    static constexpr double switchEaseSeconds = 0.01;

    /** Lets the settings that arrive next take effect at once, as on a voice that has not sounded:
        no switch fades, the oscillators, the filter and the DC blockers start again as for a note,
        and a glide under way arrives, while the envelopes and the LFO run on from where they stand.
        For a change of the whole sound taken while the voice is silent or its output muted.
    */
    void takeNextSettingsAtOnce() noexcept;

    /** Set by the kernel for the one block that takes a change of the whole sound under the muted
        voice, and for no other: that block brings each envelope (amplitude, modulation and filter)
        down to the peak the new settings give the note, where it stood higher (the note's velocity
        counts for more or less in them), so that it plays no louder than their own notes, and
        has them take up the new attack times, so that a note started before the next block (an
        arpeggio's next step) rises as their own notes do. A silent voice's envelopes stand at 0,
        which no cap moves.
    */
    bool capEnvelopes = false;

    /** How long each note of the arpeggiator that drives the voice holds its gate, in ms (step
        length × gate), set by the kernel for every block; 0 while no arpeggiator plays. A cap
        taken under an arpeggio is also held to the level the envelope's attack reaches in that
        time, the most the new settings' own arpeggiated notes rise to in their first step.
    */
    float arpeggioGateMs = 0.0f;

    /** The kernel's parameter table, for binding destinations by name. */
    ParameterList* parameterList = nullptr;

    /** The container's vibrato oscillator and mod-wheel ramp output for the block; null reads 0. */
    const float* vibrato = nullptr;
    const float* modWheelBuffer = nullptr;
    /** Set with `modWheelBuffer` when it is known to be 0 over the block; false means not known. */
    bool modWheelRests = false;

    FilterStage filterStage;
    Lfo lfo;

    /** Velocity sensitivity in percent of the amplitude and of the two other envelopes, with the
        scaled velocities of the block.
    */
    float ampVelocityLevel = 0.0f;
    ScratchBuffer ampVelocity;
    float envelopeVelocityLevel = 0.0f;
    ScratchBuffer envelopeVelocity;

    std::array<ModulationSlot, 2> envelopeSlots;
    std::array<ModulationSlot, 2> lfoSlots;
    std::array<ModulationSlot, 6> controllerSlots;

    ScratchBuffer lfoOut;

    /** The oscillators that the unison lanes stack, and those that the FM oscillator reaches. */
    OscillatorTarget unisonTarget = OscillatorTarget::both;
    OscillatorTarget fmDestination = OscillatorTarget::both;
    /** Active unison lanes, 1 ... 7. */
    uint64_t unisonCount = 1;
    float detuneSpread = 0.5f;

    QuorinDSP::OscillatorBank osc1;
    QuorinDSP::MultitimbralOscillator osc2;
    Gain osc2Gain;
    QuorinDSP::MultitimbralOscillator fmOscillator;
    QuorinDSP::ADSR ampEnvelope;
    QuorinDSP::ADSR modEnvelope;
    Gain driveGain;

    /** Takes the oscillators' direct current off their mix before the amplitude envelope, as a
        coupling capacitor would: a pulse away from half width, or FM whose modulator shares the
        carrier's period, has a mean that would eat headroom and thump as the envelope opens and
        closes. A Butterworth high-pass far below the lowest note, so the waveforms keep their shape.
    */
    static constexpr double mixDcCutoffHz = 5.0;
    QuorinDSP::DcBlocker mixDcBlocker { mixDcCutoffHz };

    /** The same after the filter's saturation, whose curve turns an uneven waveform driven hard
        into one with a mean of its own. It follows the amplitude envelope, so it is quicker: what it
        holds when a note ends dies away soon after.
    */
    static constexpr double saturationDcCutoffHz = 10.0;
    QuorinDSP::DcBlocker saturationDcBlocker { saturationDcCutoffHz };

    bool activeState = false;
    /** Whether this block's FM amount is +0 throughout, so that the FM lanes hold zeros. */
    bool fmIsOff = false;

    /** The FM oscillator's lanes of the block, scaled by the FM amount: the phase offsets of the
        oscillators' lanes.
    */
    std::array<ScratchBuffer, maxUnisonLanes> fmLanes;

    ScratchBuffer osc1Out;
    ScratchBuffer osc2Out;
    ScratchBuffer mix;
    ScratchBuffer ampEnvelopeOut;
    ScratchBuffer modEnvelopeOut;

    /** The block length for which the filter envelope renders alike the modulation envelope, which
        reads the same inputs: it then takes a copy of that envelope's output and state. 0 otherwise.
    */
    uint64_t filterEnvelopeFollowsFor = 0;
    ScratchBuffer zeros;

    bool destinationsBound = false;

    /** 0 for the LFO slots, 1 for the envelope slots, 2 for the controller slots. */
    std::array<ModulationDestinationList, 3> destinationLists;

    /** The envelope list's entry for "FilterCutoff": the slot sending there drives the filter envelope. */
    const int envelopeCutoffIndex;

private:
    /** The steps of `prepareVoice`: the filter and amplitude envelopes (with the cutoff's offsets),
        the three oscillators' base notes (returns whether they hold one value over the block), each
        unison lane's frequencies, kept from the block before while their inputs hold, and the FM
        oscillator's lanes drawn and scaled by the FM amount. Every block takes each of them:
        `prepareVoice` takes them in, rather than call them.
    */
    [[gnu::always_inline]] inline void renderEnvelopes (const float* pitch, uint64_t n);
    [[gnu::always_inline]] inline bool findBaseNotes (const float* pitch, uint64_t n) noexcept;
    [[gnu::always_inline]] inline void findLaneFrequencies (uint64_t n, bool notesHold) noexcept;
    [[gnu::always_inline]] inline void drawFmLanes (uint64_t n) noexcept;

    /** Applies each slot that has a source (null: the slot is skipped) and a destination in the
        list of that index (DestinationLists), with its amount parameter from `amountIds`.
    */
    template <size_t count>
    [[gnu::always_inline]] inline void applySlots (std::array<ModulationSlot, count>& slots, int list,
                                                   const std::array<int, count>& amountIds,
                                                   const std::array<const float*, count>& sources, uint64_t n) noexcept;

    /** Triangle, saw, square and noise levels of oscillator 1, in dB. */
    std::array<float*, 4> osc1Gains {};
    std::array<bool, 4> osc1GainsHold {};

    std::array<ScratchBuffer, maxUnisonLanes> osc1LaneFrequencies;
    std::array<ScratchBuffer, maxUnisonLanes> osc2LaneFrequencies;
    /** Each lane's frequencies as the oscillators read them: the lane's buffer, and whether it holds
        one value for the block.
    */
    std::array<ControlValue, maxUnisonLanes> osc1LaneControls {};
    std::array<ControlValue, maxUnisonLanes> osc2LaneControls {};
    std::array<ControlValue, maxUnisonLanes> fmLaneControls {};
    /** What the three oscillators' lane frequencies were last worked out from, while every one of
        them held one value over `length` samples: the notes and the detune as bits, the lane layout,
        and whether the FM oscillator's notes were oscillator 1's.
    */
    struct HeldLaneInputs
    {
        uint32_t osc1Note = 0;
        uint32_t osc2Note = 0;
        uint32_t fmNote = 0;
        uint32_t detune = 0;
        uint32_t spread = 0;
        uint64_t lanes = 0;
        OscillatorTarget target = OscillatorTarget::both;
        bool fmSharesOsc1 = false;
        uint64_t length = 0; // 0 while the frequencies hold nothing to reuse

        bool operator== (const HeldLaneInputs& other) const noexcept
        {
            return osc1Note == other.osc1Note && osc2Note == other.osc2Note && fmNote == other.fmNote &&
                   detune == other.detune && spread == other.spread && lanes == other.lanes && target == other.target &&
                   fmSharesOsc1 == other.fmSharesOsc1;
        }
    };
    HeldLaneInputs heldLanes;

    /** What a block's lane frequencies are worked out from: the lane layout and the detune, which
        oscillators' notes are oscillator 1's, whether the FM oscillator's notes and the detune each
        hold one value, and, when every input holds one value (`inputsHold`), those values.
    */
    struct LaneSources
    {
        uint64_t lanes = 0;
        OscillatorTarget target = OscillatorTarget::both;
        const float* detune = nullptr;
        bool osc2SharesOsc1 = false;
        bool fmSharesOsc1 = false;
        bool fmNotesHold = false;
        bool inputsHold = false;
        HeldLaneInputs inputs;
    };

    /** The steps of `findLaneFrequencies`: its sources, then each lane of the three oscillators
        (returns whether all of the lane's frequencies hold one value), the FM oscillator's taken
        from oscillator 1's (`fromOsc1`), as one value, or worked out per sample.
    */
    [[gnu::always_inline]] inline LaneSources findLaneSources (uint64_t n, bool notesHold) noexcept;
    [[gnu::always_inline]] inline bool findLane (uint64_t i, uint64_t n, const LaneSources& sources) noexcept;
    [[gnu::always_inline]] inline bool findFmLane (uint64_t i, uint64_t n, float factor, bool fromOsc1,
                                                   const LaneSources& sources) noexcept;

    /** The voice's buffer of a parameter for this block, or the zero buffer when it has none. */
    float* parameterBuffer (int id) noexcept;
    /** As `parameterBuffer`; `holds` is set when every sample of the block is known to be one value. */
    float* parameterBuffer (int id, bool& holds) noexcept;
    /** The parameter's buffer as a per-sample control, marked as holding when it is known to. */
    ControlValue parameterControl (int id) noexcept;
    /** The level a capped envelope is brought down to: `peak`, or under an arpeggio the part of it
        that the attack (parameter `attackId`) covers in one note's gate, if that is less.
    */
    float envelopeCap (float peak, int attackId) noexcept;
    uint64_t activeUnisonLanes() const noexcept;
    void scaleVelocity (float level, float* scaled, uint64_t n) noexcept;
    /** Whether the channel control of `kind` rests at zero over the block, scanned again only
        once its buffer was written into or the block length moved.
    */
    bool channelControlRests (ChannelControlRamps::Kind kind, const float* samples, uint64_t n) noexcept;
    void resetBlocks();
    /** What a reset and a change of the whole sound taken at once both start again: the switch
        fades end, the oscillators and the DC blockers restart; the envelopes and gains stand.
    */
    void restartSoundBlocks() noexcept;

    /** Finds every parameter's place in `bufferList` (none without a list). */
    void findParameterPlaces();
    /** Finds the places again once the list is another one or its layout moved: called once at the
        start of each entry point of the block, so that a fetch needs no test of its own.
    */
    void updateParameterPlaces();

    /** Where the voice reads each parameter in `bufferList`, found when the destinations are bound
        rather than in every fetch, and again once the list is another one or its layout moved.
    */
    std::array<ParameterBufferList::Place, OrlanParameterList::numIds> parameterPlaces {};
    const ParameterBufferList* placesList = nullptr;
    uint64_t placesLayout = 0;

    /** Per kind of channel control, the last scan for `channelControlRests`: the buffer's write
        count and the block length then, and its answer.
    */
    struct RestScan
    {
        uint64_t writes = 0;
        uint64_t length = std::numeric_limits<uint64_t>::max();
        bool rests = false;
    };
    std::array<RestScan, 3> restScans {};

    ScratchBuffer modulationScratch;
    /** The slots' faded amounts while a slot's destination moves (ModulationSlot::fadeAmounts). */
    ScratchBuffer slotFadeAmounts;
    ScratchBuffer osc1Notes;
    ScratchBuffer osc2Notes;
    ScratchBuffer fmPitch;
    std::array<ScratchBuffer, maxUnisonLanes> fmLaneFrequencies;
    ScratchBuffer fmOut;
    ScratchBuffer cutoffFallback;

    /** The copy of the signal that the saturation and the filter follow while the filter is off. */
    ScratchBuffer filterShadow;

    /** switchEaseSeconds at the prepared rate, in samples. */
    uint64_t switchEaseSamples() const noexcept { return static_cast<uint64_t> (sampleRate * switchEaseSeconds); }
    /** The length of the parameters' ramp (ParameterList::smoothingSamples); 0 without a parameter list. */
    uint64_t parameterRampSamples() const noexcept
    {
        return parameterList != nullptr ? parameterList->smoothingSamples.load() : 0;
    }

    /** Whether the voice has put out a block since its blocks were last reset: only a sounding voice fades a switch. */
    bool sounded = false;
    /** Set by easeSwitch until the end of the next block. */
    bool switchMoved = false;

    /** The unison lanes and the FM destination as the mix plays them: lanes 1 … 7, the unison target
        and the FM destination.
    */
    struct LaneLayout
    {
        uint64_t lanes = 1;
        OscillatorTarget target = OscillatorTarget::both;
        OscillatorTarget fmTarget = OscillatorTarget::both;

        bool operator== (const LaneLayout& other) const noexcept
        {
            return lanes == other.lanes && target == other.target && fmTarget == other.fmTarget;
        }
    };

    /** The layout `from` which the mix fades, while `fade` runs, to `to` (the settings as last taken up). */
    struct LayoutFade
    {
        LaneLayout from;
        LaneLayout to;
        QuorinDSP::LinearFade fade;
    };
    LayoutFade layouts;

    /** Takes up the settings of the lanes and FM destination before the block's lanes are found:
        after easeSwitch, a sounding voice starts a fade from what it played (turning back from where
        a fade under way stands when the settings return to where it started).
    */
    void followLaneLayout() noexcept;
    /** The unison target whose lanes are drawn: both oscillators' while a fade moves the target. */
    OscillatorTarget drawnUnisonTarget() const noexcept;
    /** During a fade of the FM destination, points the lanes of an oscillator whose FM moves at the
        FM lanes scaled by its depth, moving from the old to the new.
    */
    void fadeFmDepths (uint64_t lanes, uint64_t channels, uint64_t laneOffset, uint64_t n) noexcept;

    /** The steps of `render`: the oscillators' FM phase offsets for the block's lanes, the
        oscillators' lanes drawn into the mix of each layout, the two layouts' mixes faded into one
        while the layout moves, and the drive, the saturation and the filter, whose output takes its
        share (`filterFade`) of what the voice puts out.
    */
    [[gnu::always_inline]] inline void followPhaseOffsets (uint64_t channels, uint64_t laneOffset, uint64_t n) noexcept;
    [[gnu::always_inline]] inline void drawOscillators (uint64_t channels, uint64_t laneOffset, uint64_t n) noexcept;
    [[gnu::always_inline]] inline void mixLayouts (uint64_t n) noexcept;
    [[gnu::always_inline]] inline void filterWithShare (float* out, uint64_t n, uint64_t laneOffset) noexcept;

    /** Lanes that an oscillator has just drawn, one after the other from `samples`: `count` of them
        from lane `first`, oscillator 2's at its level (the factors `levelFactors`, or the one
        `levelFactor` when null).
    */
    struct DrawnLanes
    {
        const float* samples = nullptr;
        uint64_t first = 0;
        uint64_t count = 0;
        VoiceOscillator oscillator = VoiceOscillator::osc1;
        const float* levelFactors = nullptr;
        float levelFactor = 0.0f;
    };

    /** Adds drawn lanes into the mix of each layout that plays them: the new layout's, and while a
        layout fade runs the old one's (`fadeMix`).
    */
    [[gnu::always_inline]] inline void addDrawnLanes (const DrawnLanes& drawn, uint64_t n) noexcept;

    /** Calls f (slot) for each of the voice's modulation slots. */
    template <typename F>
    void forEachSlot (F f)
    {
        for (auto& slot : controllerSlots)
            f (slot);
        for (auto& slot : envelopeSlots)
            f (slot);
        for (auto& slot : lfoSlots)
            f (slot);
    }

    /** The mix of the old layout's lanes while a layout fade runs. */
    ScratchBuffer fadeMix;
    /** Per oscillator, the FM lanes scaled by its moving depth while a fade of the FM destination runs. */
    std::array<std::array<ScratchBuffer, maxUnisonLanes>, 2> fadedFmLanes;

    /** Whether the filter's signal is the one the voice puts out (or, while `filterFade` runs, the
        one it fades to): a switch on or off fades between the filtered and the unfiltered signal over
        switchEaseSeconds while the voice sounds.
    */
    bool filterHeard = true;
    QuorinDSP::LinearFade filterFade;

    /** Per oscillator lane, the FM phase offsets that lane receives this block (null: none). */
    std::vector<float*> osc1PhaseOffsets;
    std::vector<float*> osc2PhaseOffsets;

    /** What the entries of the phase offsets were last set for; lanes 0 while none are set. */
    struct PhaseOffsetLayout
    {
        uint64_t lanes = 0;
        uint64_t channels = 0;
        uint64_t laneOffset = 0;
        OscillatorTarget fmTarget = OscillatorTarget::both;
        bool fmIsOff = false;

        bool operator== (const PhaseOffsetLayout& other) const noexcept
        {
            return lanes == other.lanes && channels == other.channels && laneOffset == other.laneOffset &&
                   fmTarget == other.fmTarget && fmIsOff == other.fmIsOff;
        }
    };
    PhaseOffsetLayout phaseOffsetLayout;

    /** Sets the phase offsets' entries of the layout's lanes, which only a change of the layout moves. */
    void setPhaseOffsets (const PhaseOffsetLayout& layout) noexcept;

    /** The oscillators' parameter records: the fixed fields are set on construction, the phase
        offsets where `prepare` places them, and the fields read from the block's buffers in each block.
    */
    QuorinDSP::OscillatorBankParameters osc1Parameters;
    QuorinDSP::MultitimbralOscillatorParameters osc2Parameters;
    QuorinDSP::MultitimbralOscillatorParameters fmParameters;

    /** The rare work of a block, kept out of the functions whose every block runs through them: the
        filter envelope rendered on its own (until it renders alike the modulation envelope), and
        velocities that move in a block.
    */
    void renderFilterEnvelope (float* out, uint64_t n);
    void scaleVelocityPerSample (float x, float* scaled, uint64_t n) noexcept;
};
