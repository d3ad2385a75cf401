#pragma once

#include "engine/DSPKernel.h"
#include "plugin/BypassFade.h"
#include "plugin/PresetManager.h"
#include "plugin/PresetManagerDelegate.h"
#include "plugin/SettingsFile.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

/** A span of a host block that the kernel renders in one go: [startSample, endSample) and the
    host's MIDI events that precede it, a contiguous run [firstMessage, endMessage) of the block's
    MIDI buffer. Event positions are read clamped into the block.
*/
struct MidiSubBlock
{
    uint64_t startSample = 0;
    uint64_t endSample = 0;
    juce::MidiBufferIterator firstMessage;
    juce::MidiBufferIterator endMessage;
    int blockLength = 0;
};

/** The product-independent base of the plug-in: the host parameters in a value-tree state of type
    "Parameters", the kernel that renders them, the undo manager, the preset manager and the
    settings file.

    Block processing splits the host block where its MIDI events take effect
    (`MidiEventTiming::takesEffectAt`: a note at its own sample, any other event on a grid of
    32 samples), hands each span's MIDI to `handleMidi` and renders the span through `renderBlock`
    in pieces of at most `maxBlockSamples`, the size of every engine buffer. A block longer than the
    host prepared for is first cut into pieces of the prepared length, each played as if the host
    had sent it (with the host's transport moved on to the piece's start); before the first
    preparation a block of any length plays whole. A block the host plays bypassed
    (`processBlockBypassed`, the VST3 wrapper's bypass) is played all the same and faded out of
    the output (`BypassFade`): the instrument follows the keys underneath, and no note outlives
    its key.

    Threads
    - Audio thread: `processBlock`, `handleMidi`, `renderBlock`. It never allocates or locks.
    - Any thread that changes a host parameter: `parameterChanged`, which only posts to the kernel
      and sets the preset manager's atomic flags.
    - Message thread: construction, destruction, the 16 ms timer (host gestures, the preset list's
      first sort and the favourites), `randomizeParameters`, the preset manager and the editor.
    - The host's calling thread: `getStateInformation` and `setStateInformation`. They take the
      value-tree state's lock, and a restore also the preset manager's list lock, which the timer
      holds while it updates the list and the manager while it saves or deletes a preset: until an editor opens, JUCE on
   Linux runs the plug-in's timers on a message thread of its own, beside the host's thread.
*/
class PluginProcessor : public juce::AudioProcessor,
                        public PresetManagerDelegate,
                        public juce::AudioProcessorValueTreeState::Listener,
                        public juce::Timer
{
public:
    /** The product identifier the editor's header uses for its product page. */
    PluginProcessor (const BusesProperties& buses, std::unique_ptr<DSPKernel> dspKernel,
                     std::unique_ptr<PresetManager> manager, std::string product);
    ~PluginProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool supportsMPE() const override;
    bool isMidiEffect() const override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** How many states `setStateInformation` has taken; it refuses data that is unreadable or no
        state of this instrument, and the host is told so. The host's calling thread.
    */
    int getStatesTaken() const noexcept { return statesTaken; }

    //==============================================================================
    /** Whether the editor reserves a strip for the on-screen keyboard. */
    virtual bool hasKeyboard() const;

    /** Gives every parameter that the kernel does not exclude a random value, as one undo step
        and one change of the whole sound. Message thread.
    */
    virtual void randomizeParameters();

    /** Step the undo history back or forward when they can, and return whether they did. Message
        thread.

        A parameter takes a restored value as its range rounds it, which can differ from the tree's
        by a float step. The state's timer would record that difference as a new step and drop all
        there was to redo, so the values the parameters hold go into the tree outside the history.
        A step is one change of the whole sound (see `DSPKernel::beginSoundChange`): one that sets a
        single parameter is taken as that parameter's ramp.
    */
    bool undoLastChange();
    bool redoLastChange();

    /** Passes each message of the span to the kernel with its time stamp. */
    virtual void handleMidi (const MidiSubBlock& subBlock);

    /** Renders numSamples (at most `maxBlockSamples`) from startSample of the buffer. */
    virtual void renderBlock (juce::AudioBuffer<float>& buffer, int numSamples, int startSample) = 0;

    virtual void allNotesOff();

    /** Lets a product add MIDI output; the buffer arrives empty. */
    virtual void fillMidiOutput (juce::MidiBuffer& midiOutput);

    //==============================================================================
    /** The plain value of the host parameter with that id; 0 for a display value. Throws
        std::out_of_range for an id beyond the parameter list.
    */
    float getParameterValue (int id);

    /** Whether the parameter with that id has exactly this ID. Throws std::out_of_range for an id
        beyond the parameter list.
    */
    bool parameterIdMatches (const juce::String& parameterID, int id) const;

    /** The kernel's time stamp of a MIDI event: its sample position plus the tenths of milliseconds
        since construction, truncated. `nowMilliseconds` is the high-resolution counter now.
    */
    int64_t makeMidiTimestamp (double samplePosition, double nowMilliseconds) const noexcept;

    //==============================================================================
    // PresetManagerDelegate
    void loadState (juce::ValueTree state) override;
    void storeFavourites (juce::String text) override;
    void reloadFavourites() override;
    ParameterList& getParameterList() override;
    juce::ValueTree copyState() override;

    // juce::AudioProcessorValueTreeState::Listener
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // juce::Timer
    void timerCallback() override;

    //==============================================================================
    struct EditorSize
    {
        bool saved = false;
        float width = -1.0f;
        float height = -1.0f;
    };

protected:
    /** Called first by the destructor of the most derived processor, and by this one's. Hosts on
        Linux may destroy the instance on a thread of their own while JUCE's message thread runs
        its timers (this processor's, the value-tree state's): from any other thread, the message
        thread is held from here until the last member is gone, so that no callback runs on a
        half-destroyed instance; the timer is stopped meanwhile.
    */
    void holdMessageThreadForTeardown();

private:
    // Declared first, so released last.
    std::optional<juce::MessageManagerLock> teardownLock;

public:
    // Declared before the value-tree state: the host parameters refer to the kernel's parameter
    // table, and the state records its changes in the undo manager, so both outlive it.
    std::unique_ptr<DSPKernel> kernel;
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState valueTreeState;
    std::unique_ptr<PresetManager> presetManager;
    std::string productId;

    /** The editor page shown last, so that a new editor opens on it. */
    int currentPage = 0;
    EditorSize lastEditorSize;

    /** Shown by the editor's header once not empty; never fetched, so empty here. */
    juce::String helpAddress;
    juce::String latestVersion;

    /** Parameter index to plain value, sent to the host as gestures by the timer, all of one tick
        as one change of the whole sound. Message thread.
    */
    std::map<int, float> pendingParameterChanges;

    std::unique_ptr<SettingsFile> settings;

    /** How often the timer tries again what the settings file could not write or read. */
    static constexpr juce::uint32 settingsRetryMilliseconds = 3000;

    /** The high-resolution millisecond counter at construction, times 10. */
    double startTime = 0.0;

private:
    /** Writes the value each parameter holds into the state's tree, outside the undo history. */
    void writeParameterValuesWithoutUndo();

    /** One undo or redo step, taken by the kernel as one change of the whole sound. */
    bool stepHistory (bool forward);

    void readTransport();
    void playBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages, bool bypassed);
    void processSubBlock (const MidiSubBlock& subBlock, juce::AudioBuffer<float>& buffer);
    void processInPreparedPieces (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages, bool bypassed);

    int statesTaken = 0;

    /** The block length the host last prepared for; 0 until it prepares. */
    int preparedBlockSamples = 0;
    /** One piece's MIDI when a block longer than prepared is played in pieces; sized when prepared. */
    juce::MidiBuffer pieceMidi;
    /** Set while a long block's pieces play: each piece's transport is set by the split, not read. */
    bool transportGivenForPiece = false;

    /** Samples played since the last preparation: the grid on which controllers take effect counts
        from there, whatever the host's blocks.
    */
    uint64_t samplesPlayed = 0;

    BypassFade bypassFade;

    /** Parameter index by host parameter ID, for the parameter listener. */
    std::map<juce::String, int> idsByName;

    /** The favourites text that the presets' marks stood for when they were last read from or
        stored in the settings file.
    */
    juce::String favouritesInMarks;

    /** When the timer next tries again to write settings changes still pending, or to read a
        settings file that could not be read (`SettingsFile::needsRetry`).
    */
    juce::uint32 nextSettingsRetry = 0;

    /** Host parameter IDs in byte order: the order of a fresh state's children. */
    juce::StringArray idsInStateOrder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};
