#pragma once

#include "dsp/Random15.h"
#include "engine/ParameterList.h"
#include "engine/ParameterTypes.h"
#include "engine/TransportState.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ParameterBufferList;

/** The audio engine as the plug-in processor sees it: it owns the parameter table, turns parameter
    changes into immediate settings or per-sample ramps, renders blocks and publishes display values
    for the editor. The instrument derives from it (through `MidiKernel`).

    Threads
    - Audio thread: `process`, `applyPendingParameterChanges`, `startPendingRamps`,
      `publishFeedback`, `prepare` and `allNotesOff`; `resetSound` and `parameterChanged` are called
      only from there.
    - Any thread (host automation, the audio thread, the message thread for editor gestures, preset
      loads and randomising): `setParameter`. It never writes engine state. An immediate change is
      posted (a per-parameter atomic pending value and dirty flag) and applied by the audio thread at
      the start of its next block, where it reaches `parameterChanged`; several changes of one
      parameter between two blocks collapse to the last. A ramped change is handed to the
      parameter's `ValueRamp`, whose atomic hand-off the audio thread takes up at the start of its
      next block. While a change of the whole sound is under way or waits to be taken, every change
      is staged with it instead (`beginSoundChange`).
    - `getParameterValue` may be read from any thread; it shows an immediate change once the audio
      thread has applied it.
    - Message thread: `randomizeParameters` (it owns the kernel's random generator) and `editorOpen`.
    - Construction thread, before any audio: `bindParameterList`. A derived constructor that sets
      parameters calls `applyPendingParameterChanges` itself before the audio thread starts.
    - The editor reads `feedbackValues` and `liveFlags` with relaxed atomic loads while the audio
      thread writes them; a stale display value is acceptable.
*/
class DSPKernel
{
public:
    DSPKernel();
    virtual ~DSPKernel();

    DSPKernel (const DSPKernel&) = delete;
    DSPKernel& operator= (const DSPKernel&) = delete;

    // Virtual interface, in slot order.

    /** Resets the sound: at the start of a block when asked (`needsReset`), and at all notes off. */
    virtual void resetSound() = 0;

    /** Lets a product adjust a randomised value; `chosenSoFar` holds the values chosen for the
        parameters before this one.
    */
    virtual float adjustRandomValue (std::map<int, float> chosenSoFar, int id, float value);

    /** The parameter ID a destination entry's name refers to. */
    virtual std::string mapDestinationName (std::string name);

    virtual void prepare();
    virtual void allNotesOff();

    /** Renders numSamples (at most maxBlockSamples) from startSample of `outputChannels`. The base
        applies the pending parameter changes, takes up a complete change of the whole sound (see
        `beginSoundChange`), resets the sound when asked (after the change it came with) and, on the
        first piece of a host span (continuation 0) or with a change of the whole sound, takes up
        the ramps' targets.
    */
    virtual void process (uint32_t numSamples, uint64_t startSample, int32_t continuation);

    /** One complete MIDI message of numBytes bytes, status byte first. Host MIDI, audio thread. */
    virtual void handleMidiMessage (const uint8_t* bytes, std::size_t numBytes, int64_t timestamp);

    /** An immediate parameter changed: its unscaled, unclamped value (a sync rate's ratio value).
        Audio thread.
    */
    virtual void parameterChanged (int id, float value) = 0;

    virtual int getLatencySamples();

    /** Changes a parameter, from any thread. Immediate parameters are posted for the next block;
        continuous ones ramp over max(rampSamples, `smoothingSamples`) samples, frequencies in the
        note domain unless flagged linear. Does nothing for a display value or a value that is not
        finite; an id beyond the table throws std::out_of_range.
    */
    virtual void setParameter (int id, float value, uint64_t rampSamples);

    // Non-virtual interface.

    /** Takes ownership of the table, creates the feedback arrays and live flags and binds each
        destination entry to this instance's parameter of that name. Does nothing when already bound.
    */
    void bindParameterList (std::unique_ptr<ParameterList> list);

    /** The parameter's current setting in user units; a sync rate's chosen index, a note-domain
        frequency in Hz. 0 for a display value; an id beyond the table throws std::out_of_range.
    */
    float getParameterValue (int id) const;

    /** A random value for every host parameter that the table does not exclude, in declaration
        order and always inside its range. The caller sets them as one change of the whole sound
        (`SoundChangeScope`), as a preset is loaded. Message thread.
    */
    std::vector<std::pair<Parameter*, float>> randomizeParameters();

    /** Writes the display value of each listed id that has a feedback array (the value after
        modulation at the start of the block, normalised unless the parameter is `feedbackPlain`),
        then marks the targets of the chosen modulation destinations live. Only while `editorOpen`.
        Ids outside the table are skipped. Audio thread; allocates nothing.
    */
    void publishFeedback (ParameterBufferList& buffers, const std::vector<ModulatableParameterId>& ids);

    /** Applies every immediate change posted since the last call, in id order, each with the last
        value posted for it. The audio thread calls this first in every `process`.
    */
    void applyPendingParameterChanges();

    /** Takes up the targets handed to the parameters' ramps, over `ParameterList::smoothingSamples`
        where a change did not give its own length. Audio thread, at the start of a host span.
    */
    void startPendingRamps();

    /** Moves every time `startPendingRamps` looks at the ramps; between two moves no ramp took a
        request, so a ramp changes only by being rendered.
    */
    uint32_t getRampScanCount() const noexcept { return rampScans; }

    /** Mark the start and the end of a change of the whole sound (a preset or a host state loaded,
        randomise, an undo or redo step: every change of many parameters at once), from the thread
        that makes it; changes may overlap. The parameters set while any change is under way are
        staged, never taken up piecemeal: `process` takes what is staged only once every change
        begun has ended, all of it in one block, and never a change begun while it looked (see
        `pollSoundChange`). Use `SoundChangeScope`, so that a change always ends.
        The hand-off, its writer's and reader's steps and why each stands, is described in one place
        in the implementation, before these two.
    */
    void beginSoundChange() noexcept;
    void endSoundChange() noexcept;

    /** A change of the whole sound for as long as it lives: it ends however the scope is left. */
    class SoundChangeScope
    {
    public:
        explicit SoundChangeScope (DSPKernel& k) noexcept
            : kernel (k)
        {
            kernel.beginSoundChange();
        }
        ~SoundChangeScope() { kernel.endSoundChange(); }

        SoundChangeScope (const SoundChangeScope&) = delete;
        SoundChangeScope& operator= (const SoundChangeScope&) = delete;

    private:
        DSPKernel& kernel;
    };

    /** Seeds the generator that randomising draws from. */
    void seedRandom (uint32_t seed) noexcept { randomSource.seed (seed); }

    TransportState transport;

    /** The host's output channels for the current call, set by the processor before `process`. */
    float** outputChannels = nullptr;

    float inverseNyquist = 0.0f; // 2 / sample rate
    float nyquist = 0.0f;        // sample rate / 2

    /** The minimum ramp length, the same value as `ParameterList::smoothingSamples`. Atomic: the
        processor sets it while preparing, and a host may change a parameter on another thread.
    */
    std::atomic<uint64_t> smoothingSamples { 0 };

    double sampleRate = 44100.0;
    int32_t outputChannelCount = 2;

    /** The longest call of `process` to come (at most maxBlockSamples), set by whoever prepares the
        kernel before `prepare`: the memory that blocks write is made resident to that length while
        preparing, so that no first note or first change pays for it on the audio thread. 0: not
        said, and nothing is made resident ahead.
    */
    uint64_t preparedBlockSamples = 0;

    /** Per id: null, or `feedbackCount` display values the engine writes and the editor reads. The
        arrays live as long as the kernel. A parameter's values are NaN until the engine first
        publishes them (a display shows nothing for them meanwhile); display-only entries start at 0.
    */
    std::vector<std::unique_ptr<std::atomic<float>[]>> feedbackValues;

    /** Per id: 1 while the parameter is a current modulation target or always live. */
    std::vector<std::unique_ptr<std::atomic<uint8_t>>> liveFlags;

    /** Set while an editor is open; display values are published only then. */
    std::atomic<bool> editorOpen { true };

    std::unique_ptr<ParameterList> parameterList;
    bool parameterListBound = false;

    /** Set by the instrument's constructor once every default has been applied. */
    bool defaultsApplied = false;

    /** Asks the next `process` to reset the sound. No change of parameters asks it: a change of the
        whole sound keeps the voices sounding.
    */
    std::atomic<bool> needsReset { false };

protected:
    /** The generator that randomising (and a product's `adjustRandomValue`) draws from. */
    QuorinDSP::Random15 randomSource;

    /** How the block takes up a staged change of the whole sound. */
    enum class SoundChangeTake
    {
        none,   // not in this block
        ramped, // as automation: every ramp over its usual length
        atOnce  // every ramp arrives at its target in the block's first sample
    };

    /** Looks for a complete change of the whole sound that is staged and not taken yet. When there
        is one, copies it (as it stands, with no change begun while it was copied) for `process` to
        take up and returns how many parameters it moves audibly; otherwise returns −1. Audio thread.
    */
    int pollSoundChange() noexcept;

    /** Set by an instrument that decides itself, with `pollSoundChange`, how and when each change
        is taken (`soundChangeTake`); otherwise `process` takes each as it completes, ramped.
    */
    bool followsSoundChanges = false;

    /** What the next `process` does with the change found by the last `pollSoundChange`; it is
        reset to none by that `process`. Audio thread.
    */
    SoundChangeTake soundChangeTake = SoundChangeTake::none;

private:
    /** The parameter at id, or null for a display value; throws std::out_of_range beyond the table. */
    Parameter* parameterAt (int id) const;

    void applyImmediate (Parameter& parameter, float value);

    struct PendingChange
    {
        std::atomic<float> value { 0.0f };
        std::atomic<bool> dirty { false };
    };

    /** A destination choice and, per entry of its list, this instance's target parameter (or null). */
    struct DestinationBinding
    {
        Parameter* choice = nullptr;
        std::vector<Parameter*> targets;
    };

    /** The last display value computed per id and the buffer sample it came from: a sample that
        did not change gives the same value, which is then not computed again.
    */
    struct PublishedValue
    {
        uint32_t sampleBits = 0;
        float value = 0.0f;
        bool valid = false;
    };

    /** Bumped by every request to a ramp of the table; `startPendingRamps` looks at the ramps only
        when it moved since the last time it did.
    */
    std::atomic<uint32_t> rampRequests { 0 };

    /** Bumped by every immediate change posted; `applyPendingParameterChanges` looks at the flags
        only when it moved since the last time it did.
    */
    std::atomic<uint32_t> immediateRequests { 0 };
    uint32_t immediateRequestsTaken = 0;
    uint32_t rampRequestsTaken = 0;
    bool rampsScanned = false;
    uint32_t rampScans = 0;

    std::vector<PublishedValue> publishedValues; // by id
    std::vector<Parameter*> parameterLookup;     // by id; null for display values
    std::vector<Parameter*> immediateParameters;
    std::unique_ptr<PendingChange[]> pendingChanges;

    /** Posts a change for the audio thread as it comes (immediate or ramped). */
    void post (Parameter& parameter, float value, uint64_t rampSamples) noexcept;

    /** Posts what the last `pollSoundChange` copied. Audio thread. */
    void postSoundChange() noexcept;

    /** Whether a change of the whole sound is under way or staged and not taken yet. */
    bool soundChangeWaiting() const noexcept;

    /** Changes of the whole sound begun and ended by the threads that make them. */
    std::atomic<uint32_t> soundChangesBegun { 0 };
    std::atomic<uint32_t> soundChangesEnded { 0 };

    /** Per id: a value set while a change was under way, and a count that each such value moves
        once the value is stored. The audio thread keeps the count it last took per id.
    */
    struct StagedChange
    {
        std::atomic<float> value { 0.0f };
        std::atomic<uint32_t> stamp { 0 };
    };
    std::unique_ptr<StagedChange[]> staged;
    std::vector<uint32_t> stampsTaken; // by id
    /** Bumped after every staged value, as `immediateRequests` is, and the count the audio thread
        last took (which the threads that set values read).
    */
    std::atomic<uint32_t> stagedRequests { 0 };
    std::atomic<uint32_t> stagedRequestsTaken { 0 };

    /** The last value posted per id, as set: what a staged value is compared with. */
    std::unique_ptr<std::atomic<float>[]> postedValues;

    /** What `pollSoundChange` copied: ids, values and stamps, and the request count it saw. */
    struct CopiedChange
    {
        int id = 0;
        float value = 0.0f;
        uint32_t stamp = 0;
    };
    std::vector<CopiedChange> copiedChange;
    size_t copiedCount = 0;
    uint32_t copiedRequests = 0;
    std::vector<Parameter*> stageableParameters;

    std::vector<DestinationBinding> destinationBindings;
};
