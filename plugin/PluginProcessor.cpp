#include "plugin/PluginProcessor.h"

#include "dsp/ProcessBlock.h"
#include "engine/MidiEventTiming.h"
#include "plugin/HostParameterLayout.h"
#include "plugin/HostState.h"
#include "plugin/Platform.h"
#include "plugin/PreparedPieces.h"
#include "plugin/SettingsFile.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <utility>

namespace
{
const juce::Identifier stateType { "Parameters" };
constexpr int timerIntervalMs = 16;

/** The ramp time constant in single precision, as the engine's ramps were tuned with it. */
constexpr float smoothingSeconds = 0.02f;

/** Host positions outside the block are taken as its first or last sample. */
int clampPosition (int samplePosition, int blockLength) noexcept
{
    return std::clamp (samplePosition, 0, std::max (blockLength - 1, 0));
}
} // namespace

PluginProcessor::PluginProcessor (const BusesProperties& buses, std::unique_ptr<DSPKernel> dspKernel,
                                  std::unique_ptr<PresetManager> manager, std::string product)
    : juce::AudioProcessor (buses)
    , kernel (std::move (dspKernel))
    , valueTreeState (*this, &undoManager, stateType, createHostParameterLayout (*kernel->parameterList))
    , presetManager (std::move (manager))
    , productId (std::move (product))
{
    settings = createSettingsFile();
    startTime = Platform::getMillisecondCounterHiRes() * 10.0;

    for (auto* parameter : kernel->parameterList->parametersInOrder)
    {
        const juce::String name (parameter->name);
        idsByName[name] = parameter->id;
        idsInStateOrder.add (name);
        valueTreeState.addParameterListener (name, this);
        kernel->setParameter (parameter->id, parameter->defaultValue, kernel->smoothingSamples);
    }

    idsInStateOrder.sort (false);

    // Until the timer sees an editor, no display values are computed.
    kernel->editorOpen.store (false, std::memory_order_relaxed);
    presetManager->initialise (this, kernel.get(), valueTreeState.copyState());

    // Started last: hosts on Linux construct the plug-in on a thread of their own while JUCE's
    // message thread runs the timers, and the timer must not sort a preset list still being built.
    startTimer (timerIntervalMs);
}

PluginProcessor::~PluginProcessor()
{
    holdMessageThreadForTeardown();
    presetManager->saveFavourites();

    // The preset manager stops its category task and may still call its delegate until then;
    // the kernel goes last because the host parameters refer to its parameter table.
    presetManager.reset();
    settings.reset();

    for (const auto& name : idsInStateOrder)
        valueTreeState.removeParameterListener (name, this);
}

void PluginProcessor::holdMessageThreadForTeardown()
{
    // JUCE calls a timer back without its own lock held, so stopping it alone does not wait for a
    // callback in progress; the message manager's lock does, and none starts while it is held.
    const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (! teardownLock.has_value() && messageManager != nullptr && ! messageManager->isThisTheMessageThread())
        teardownLock.emplace();

    stopTimer();
}

//==============================================================================
const juce::String PluginProcessor::getName() const { return "QUORIN Vantrel"; }

void PluginProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // A host that names no usable length is not held to one.
    preparedBlockSamples = std::max (maximumExpectedSamplesPerBlock, 0);
    pieceMidi.ensureSize (4096);

    if (auto* bus = getBus (false, 0))
        kernel->outputChannelCount = bus->getNumberOfChannels();
    else
        kernel->outputChannelCount = 0;

    kernel->seedRandom (static_cast<uint32_t> (std::time (nullptr)));

    // A host that reports no usable rate keeps the one the kernel has.
    if (std::isfinite (sampleRate) && sampleRate > 0.0)
    {
        const auto rate = static_cast<float> (sampleRate);
        kernel->sampleRate = static_cast<double> (rate);
        const auto nyquist = rate * 0.5f;

        if (nyquist != kernel->nyquist)
        {
            kernel->nyquist = nyquist;
            kernel->inverseNyquist = 1.0f / nyquist;
        }

        const auto smoothing =
            static_cast<uint64_t> (std::floor (kernel->sampleRate * static_cast<double> (smoothingSeconds)));
        kernel->smoothingSamples = smoothing;
        kernel->parameterList->smoothingSamples = smoothing;
    }

    // The kernel renders pieces of at most the prepared length, or of its buffers' size when the
    // host named none.
    kernel->preparedBlockSamples = preparedBlockSamples > 0
                                       ? std::min (static_cast<uint64_t> (preparedBlockSamples), maxBlockSamples)
                                       : maxBlockSamples;
    kernel->prepare();
    samplesPlayed = 0;
    bypassFade.prepare (kernel->sampleRate);
}

void PluginProcessor::releaseResources() {}

void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    playBlock (buffer, midiMessages, false);
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    playBlock (buffer, midiMessages, true);
}

void PluginProcessor::playBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages, bool bypassed)
{
    if (preparedBlockSamples > 0 && buffer.getNumSamples() > preparedBlockSamples)
    {
        processInPreparedPieces (buffer, midiMessages, bypassed);
        return;
    }

    juce::ScopedNoDenormals noDenormals;

    if (! transportGivenForPiece)
        readTransport();

    const auto latency = kernel->getLatencySamples();

    if (latency != getLatencySamples())
        setLatencySamples (latency);

    const auto blockLength = std::max (buffer.getNumSamples(), 0);
    MidiSubBlock current { 0, static_cast<uint64_t> (blockLength), midiMessages.begin(), midiMessages.begin(),
                           blockLength };

    for (auto it = midiMessages.begin(); it != midiMessages.end(); ++it)
    {
        const auto event = *it;
        const auto position = static_cast<uint64_t> (clampPosition (event.samplePosition, blockLength));
        const auto start =
            MidiEventTiming::takesEffectAt (event.data, static_cast<size_t> (std::max (event.numBytes, 0)), position,
                                            current.startSample, samplesPlayed);

        if (start > current.startSample)
        {
            current.endSample = start;
            current.endMessage = it;
            processSubBlock (current, buffer);
            current = { start, static_cast<uint64_t> (blockLength), it, it, blockLength };
        }

        current.endMessage = std::next (it);
    }

    processSubBlock (current, buffer);
    samplesPlayed += static_cast<uint64_t> (blockLength);
    bypassFade.apply (buffer, bypassed);

    // The host gets no MIDI back; clearing keeps the buffer's memory, so nothing is freed here.
    midiMessages.clear();
    fillMidiOutput (midiMessages);
}

void PluginProcessor::processInPreparedPieces (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages,
                                               bool bypassed)
{
    // The views refer to the host's channels. The host's transport is for the block's start: each
    // piece's is moved on by where it starts.
    readTransport();
    auto& transport = kernel->transport;
    const auto blockStart = transport;
    const auto sampleRate = kernel->sampleRate;
    transportGivenForPiece = true;

    playInPreparedPieces (
        buffer.getNumSamples(), preparedBlockSamples, midiMessages, pieceMidi,
        [&] (int start, int length)
        {
            transport.timeInSamples = blockStart.timeInSamples + start;
            if (sampleRate > 0.0)
                transport.ppqPosition = blockStart.ppqPosition + start / sampleRate * blockStart.bpm / 60.0;

            juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
            playBlock (piece, pieceMidi, bypassed);
        });

    transportGivenForPiece = false;
    transport = blockStart;

    // As after a block of the prepared length, the host gets no MIDI back.
    midiMessages.clear();
}

void PluginProcessor::processSubBlock (const MidiSubBlock& subBlock, juce::AudioBuffer<float>& buffer)
{
    handleMidi (subBlock);

    auto start = subBlock.startSample;

    while (start < subBlock.endSample)
    {
        const auto length = std::min (subBlock.endSample - start, maxBlockSamples);
        renderBlock (buffer, static_cast<int> (length), static_cast<int> (start));
        start += length;
    }
}

void PluginProcessor::readTransport()
{
    auto* hostPlayHead = getPlayHead();

    if (hostPlayHead == nullptr)
        return;

    const auto position = hostPlayHead->getPosition();

    if (! position.hasValue())
        return;

    auto& transport = kernel->transport;

    // A tempo of zero or below, and positions that are not finite, count as not given.
    if (const auto bpm = position->getBpm(); bpm.hasValue() && std::isfinite (*bpm) && *bpm > 0.0)
        transport.bpm = *bpm;

    if (const auto ppq = position->getPpqPosition(); ppq.hasValue() && std::isfinite (*ppq))
        transport.ppqPosition = *ppq;

    if (const auto signature = position->getTimeSignature(); signature.hasValue())
    {
        transport.timeSigNumerator = static_cast<double> (signature->numerator);
        transport.timeSigDenominator = signature->denominator;
    }

    transport.isPlaying = position->getIsPlaying();

    if (const auto samples = position->getTimeInSamples(); samples.hasValue())
        transport.timeInSamples = static_cast<double> (*samples);

    if (const auto loop = position->getLoopPoints();
        loop.hasValue() && std::isfinite (loop->ppqStart) && std::isfinite (loop->ppqEnd))
    {
        transport.ppqLoopStart = loop->ppqStart;
        transport.ppqLoopEnd = loop->ppqEnd;
    }
}

double PluginProcessor::getTailLengthSeconds() const { return 0.0; }

bool PluginProcessor::acceptsMidi() const { return true; }

bool PluginProcessor::producesMidi() const { return false; }

bool PluginProcessor::supportsMPE() const { return false; }

bool PluginProcessor::isMidiEffect() const { return false; }

bool PluginProcessor::hasEditor() const { return true; }

int PluginProcessor::getNumPrograms() { return 1; }

int PluginProcessor::getCurrentProgram() { return 0; }

void PluginProcessor::setCurrentProgram (int) {}

const juce::String PluginProcessor::getProgramName (int) { return "None"; }

void PluginProcessor::changeProgramName (int, const juce::String&) {}

bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}

//==============================================================================
void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The preset manager keeps a copy of the name for this: a concurrent save may destroy the
    // preset object itself.
    auto [name, file] = presetManager->getStateNames();

    if (name.isEmpty())
        name = "Default";

    auto copy = valueTreeState.copyState();
    presetManager->getParser().onSaveState (copy);
    copy.setProperty (HostState::presetNameProperty, HostState::withoutUnstorableCharacters (name), nullptr);

    if (file.isNotEmpty())
        copy.setProperty (HostState::presetFileProperty, HostState::withoutUnstorableCharacters (file), nullptr);
    else
        copy.removeProperty (HostState::presetFileProperty, nullptr);

    copy.setProperty (HostState::presetModifiedProperty, presetManager->presetModified.load(), nullptr);
    HostState::write (copy, destData);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = HostState::readXml (data, sizeInBytes);

    if (xml == nullptr)
        return;

    auto tree = HostState::makeRestorableTree (*xml, valueTreeState.state.getType(), getParameters());

    if (! tree.isValid())
        return;

    ++statesTaken;
    loadState (tree);

    // Hosts call this on their own thread, while a plug-in without an open editor runs its timer on
    // a message thread of its own (JUCE on Linux): the preset list must not be re-sorted meanwhile.
    const std::lock_guard<std::mutex> lock (presetManager->getListLock());
    presetManager->getParser().onLoadState (*xml);
    presetManager->presetModified = xml->getBoolAttribute (HostState::presetModifiedProperty, false);
    presetManager->selectStatePreset (xml->getStringAttribute (HostState::presetNameProperty),
                                      xml->getStringAttribute (HostState::presetFileProperty));

    // Also when no parameter changed: the header shows the restored name and mark.
    presetManager->presetDisplayChanged = true;
}

//==============================================================================
bool PluginProcessor::hasKeyboard() const { return false; }

void PluginProcessor::randomizeParameters()
{
    // The state writes parameter values into its tree (and so into the undo manager) on its own
    // timer: changes made just before belong to the step before this one, not to the randomise.
    valueTreeState.copyState();
    undoManager.beginNewTransaction();

    // A new sound at once, as a preset is: the kernel takes every value together.
    const DSPKernel::SoundChangeScope change (*kernel);

    for (const auto& [parameter, value] : kernel->randomizeParameters())
    {
        const juce::String name (parameter->name);
        auto* hostParameter = valueTreeState.getParameter (name);

        // As the value-tree state itself does: a value equal to the current one changes nothing,
        // and the host hears nothing of it.
        if (hostParameter == nullptr || valueTreeState.getRawParameterValue (name)->load() == value)
            continue;

        hostParameter->setValueNotifyingHost (hostParameter->convertTo0to1 (value));
    }

    // Writing the randomised values now keeps the whole randomise in this one transaction.
    valueTreeState.copyState();
    undoManager.beginNewTransaction();
}

bool PluginProcessor::undoLastChange() { return stepHistory (false); }

bool PluginProcessor::redoLastChange() { return stepHistory (true); }

bool PluginProcessor::stepHistory (bool forward)
{
    // A step may set many parameters (a randomise, a preset's values): the kernel takes them all
    // together, and a step of one parameter as that parameter's own ramp.
    const DSPKernel::SoundChangeScope change (*kernel);

    if (! (forward ? undoManager.redo() : undoManager.undo()))
        return false;

    writeParameterValuesWithoutUndo();
    return true;
}

void PluginProcessor::writeParameterValuesWithoutUndo()
{
    for (const auto& name : idsInStateOrder)
    {
        auto tree = valueTreeState.state.getChildWithProperty ("id", name);
        const auto* value = valueTreeState.getRawParameterValue (name);

        // The tree calls the state back, which finds the parameter already at this value.
        if (tree.isValid() && value != nullptr && static_cast<float> (tree.getProperty ("value")) != value->load())
            tree.setProperty ("value", value->load(), nullptr);
    }
}

void PluginProcessor::handleMidi (const MidiSubBlock& subBlock)
{
    // Most spans carry no message: the clock is read only for one that does.
    if (subBlock.firstMessage == subBlock.endMessage)
        return;

    const auto now = Platform::getMillisecondCounterHiRes();

    for (auto it = subBlock.firstMessage; it != subBlock.endMessage; ++it)
    {
        const auto event = *it;
        const auto position = clampPosition (event.samplePosition, subBlock.blockLength);
        kernel->handleMidiMessage (event.data, static_cast<std::size_t> (std::max (event.numBytes, 0)),
                                   makeMidiTimestamp (position, now));
    }
}

void PluginProcessor::allNotesOff() { kernel->allNotesOff(); }

void PluginProcessor::fillMidiOutput (juce::MidiBuffer&) {}

int64_t PluginProcessor::makeMidiTimestamp (double samplePosition, double nowMilliseconds) const noexcept
{
    return static_cast<int64_t> (samplePosition + (nowMilliseconds * 10.0 - startTime));
}

//==============================================================================
float PluginProcessor::getParameterValue (int id)
{
    const auto& entry = kernel->parameterList->parametersById.at (static_cast<size_t> (id));
    const auto* parameter = dynamic_cast<const Parameter*> (entry.get());

    if (parameter == nullptr)
        return 0.0f;

    if (const auto* value = valueTreeState.getRawParameterValue (juce::String (parameter->name)))
        return value->load();

    return 0.0f;
}

bool PluginProcessor::parameterIdMatches (const juce::String& parameterID, int id) const
{
    const auto& entry = kernel->parameterList->parametersById.at (static_cast<size_t> (id));
    return entry != nullptr && parameterID == juce::String (entry->name);
}

//==============================================================================
void PluginProcessor::loadState (juce::ValueTree state)
{
    // The kernel takes the state's parameters up together, never a block with only some of them;
    // the change ends even when the state throws halfway.
    const DSPKernel::SoundChangeScope change (*kernel);
    valueTreeState.replaceState (state);
}

void PluginProcessor::storeFavourites (juce::String text)
{
    // Every instance shares the stored favourites: only the marks this one changed since it last
    // read or stored them reach the file, over what the others stored meanwhile (also marks of
    // presets this one does not list yet). Unchanged marks, as when closing, write nothing.
    if (settings == nullptr || text == favouritesInMarks)
        return;

    // A change that cannot be written now stays pending in the settings, applied again over what
    // the file holds when it is next written or read.
    const auto before = std::exchange (favouritesInMarks, text);
    settings->changeValue (buildFavouritesKey(), [before, text] (const juce::String& onDisk)
                           { return mergeFavourites (onDisk, before, text); });
    presetManager->favouritesUnsaved = settings->hasUnwrittenChanges();
}

void PluginProcessor::reloadFavourites()
{
    if (settings == nullptr)
        return;

    // A file on disk that cannot be read safely leaves the values as they were. A stored empty
    // text (another instance unmarked the last favourite) clears the marks; no stored text at all
    // leaves them.
    settings->reload();

    if (settings->containsKey (buildFavouritesKey()))
        presetManager->applyFavourites (settings->getValue (buildFavouritesKey()));

    favouritesInMarks = presetManager->buildFavouritesText();
}

ParameterList& PluginProcessor::getParameterList() { return *kernel->parameterList; }

juce::ValueTree PluginProcessor::copyState() { return valueTreeState.copyState(); }

void PluginProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (const auto found = idsByName.find (parameterID); found != idsByName.end())
        kernel->setParameter (found->second, newValue, kernel->smoothingSamples);

    presetManager->presetModified = true;
    presetManager->presetDisplayChanged = true;
}

void PluginProcessor::timerCallback()
{
    if (! pendingParameterChanges.empty())
    {
        // The values of one tick reach the kernel together, as a preset's do.
        const DSPKernel::SoundChangeScope change (*kernel);

        for (const auto& [index, value] : pendingParameterChanges)
        {
            const auto& entry = kernel->parameterList->parametersById.at (static_cast<size_t> (index));

            if (entry == nullptr)
                continue;

            if (auto* parameter = valueTreeState.getParameter (juce::String (entry->name)))
            {
                parameter->beginChangeGesture();
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
                parameter->endChangeGesture();
            }
        }

        pendingParameterChanges.clear();
    }

    // The engine computes its display values only while an editor can show them.
    kernel->editorOpen.store (getActiveEditor() != nullptr, std::memory_order_relaxed);

    // The first sort of the preset list and the favourites' file happen here, never on the audio
    // thread.
    const std::lock_guard<std::mutex> lock (presetManager->getListLock());
    presetManager->updateOnMessageThread();

    // Another instance stored its favourites: the lists show them when next drawn.
    if (settings != nullptr && settings->hasChangedOnDisk())
    {
        reloadFavourites();
        presetManager->presetListChanged = true;
    }

    // What could not be written (a full disk, no free descriptor, the lock held) or read is tried
    // again now and then; the marks on screen hold every change meanwhile.
    if (const auto now = juce::Time::getMillisecondCounter();
        settings != nullptr && settings->needsRetry() && now - nextSettingsRetry < (1u << 31))
    {
        nextSettingsRetry = now + settingsRetryMilliseconds;
        const auto shown = favouritesInMarks;
        settings->saveIfNeeded();
        reloadFavourites();

        if (favouritesInMarks != shown)
            presetManager->presetListChanged = true;

        presetManager->favouritesUnsaved = settings->hasUnwrittenChanges();
    }
}
