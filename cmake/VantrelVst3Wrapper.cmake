# JUCE 7.0.5's VST3 wrapper, and the VST3 SDK classes it builds on, trust what a host hands them
# (plugin/Vst3WrapperGuards.h lists what and why). The plug-in's VST3 format compiles a copy of the
# wrapper's source, in place of the module's own, with our guards inserted at twenty-one places, one
# vantrel_replace_once or vantrel_insert_after_once each, in this order:
# - the guards' header (and the background reading's) after the wrapper's includes;
# - the controller's getParameterInfo, setParamNormalized and getParamStringByValue refuse an index
#   out of range (the SDK's container would throw) and a value that is not finite (it would be
#   stored, saved and shown), and the text of a value is that of the value clamped into 0..1 (the
#   SDK prints a large one past its buffer); getMidiControllerAssignment refuses one outside its
#   table;
# - setupProcessing refuses a block size or sample rate the engine cannot prepare for, and it and
#   setActive wait for a block in progress before they prepare (they free what the block writes);
# - setBusArrangements refuses negative counts and missing arrays;
# - process refuses negative or missing buses and plays silence while a preparation runs; it hands
#   JUCE's conversion to MIDI a bounded list of the host's events without data events, reads a
#   bounded number of parameter queues and of controller points whatever the host counts, drops
#   parameter changes that are not finite and clamps the others into 0..1 (JUCE scales those of
#   controllers into integers unchecked), stops making MIDI from controller changes when the
#   prepared buffer is full, and plays a block longer than prepared through
#   Vst3WrapperGuards::BlockPieces;
# - preparePlugin sizes the MIDI buffer for a full block and tells the pieces the prepared length;
# - the component holds the pieces, the bounded event list and the gate between preparing and
#   processing;
# - setState reads the whole stream, continuing after short reads, up to a size cap, and answers
#   kResultFalse when the processor did not take the state; getState writes until the stream holds
#   it all, continuing after short writes, or answers kResultFalse;
# - setStateInformation reads the private data only when Vst3WrapperGuards::hasSafePrivateData
#   holds; otherwise the whole state goes to the processor.
# - the module's exit stops and joins the instances' background reading (plugin/BackgroundReading.h):
#   an instance a host never let go would read on while the process ends.
# Each anchor must appear exactly once, so that another JUCE fails here instead of building a
# wrapper without its guards. The source has CRLF line ends; the anchors are written with "\n"
# alone because file(READ) drops the carriage returns.

# The anchors below were written for this JUCE and no other.
set(vantrel_wrapper_juce_version 7.0.5)

# Replaces the one occurrence of `old` in the variable with `new`.
function(vantrel_replace_once variable old new)
    string(FIND "${${variable}}" "${old}" first)
    string(FIND "${${variable}}" "${old}" last REVERSE)

    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR "The VST3 wrapper of this JUCE does not hold exactly one:\n${old}")
    endif()

    string(REPLACE "${old}" "${new}" result "${${variable}}")
    set(${variable} "${result}" PARENT_SCOPE)
endfunction()

# Inserts `text` after the one occurrence of `anchor` in the variable.
function(vantrel_insert_after_once variable anchor text)
    set(source "${${variable}}")
    vantrel_replace_once(source "${anchor}" "${anchor}${text}")
    set(${variable} "${source}" PARENT_SCOPE)
endfunction()

# vantrel_guard_vst3_wrapper(<plug-in target>)
function(vantrel_guard_vst3_wrapper plugin_target)
    if(NOT JUCE_VERSION VERSION_EQUAL vantrel_wrapper_juce_version)
        message(FATAL_ERROR "The VST3 wrapper's guards are written for JUCE ${vantrel_wrapper_juce_version}, "
            "not ${JUCE_VERSION}")
    endif()

    get_target_property(module_path juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(wrapper "${module_path}/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp")
    # A new JUCE package reconfigures, so that the copy is never older than the source.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${wrapper}")
    file(READ "${wrapper}" source)

    # Its neighbours by their path below the modules folder, which is on the include path.
    string(REPLACE "#include \"../utility/" "#include \"juce_audio_plugin_client/utility/" source "${source}")

    vantrel_insert_after_once(source
        "#include <juce_audio_processors/format_types/juce_VST3Common.h>\n"
        "#include \"plugin/Vst3WrapperGuards.h\"\n#include \"plugin/BackgroundReading.h\"\n")

    # The controller.
    vantrel_insert_after_once(source [=[
    // Converts an incoming parameter index to a MIDI controller:
]=] [=[
    tresult PLUGIN_API getParameterInfo (Steinberg::int32 paramIndex, Vst::ParameterInfo& info) override
    {
        if (! Vst3WrapperGuards::isIndexBelow (paramIndex, getParameterCount()))
            return kInvalidArgument;

        return EditController::getParameterInfo (paramIndex, info);
    }

    tresult PLUGIN_API setParamNormalized (Vst::ParamID tag, Vst::ParamValue value) override
    {
        if (! Vst3WrapperGuards::isValueUsable (value))
            return kInvalidArgument;

        return EditController::setParamNormalized (tag, value);
    }

    tresult PLUGIN_API getParamStringByValue (Vst::ParamID tag, Vst::ParamValue value, Vst::String128 text) override
    {
        if (! Vst3WrapperGuards::isValueUsable (value))
            return kInvalidArgument;

        return EditController::getParamStringByValue (tag, Vst3WrapperGuards::normalised (value), text);
    }

]=])

    vantrel_insert_after_once(source [=[
                                                    [[maybe_unused]] Vst::ParamID& resultID) override
    {
]=] [=[
        if (! Vst3WrapperGuards::isControllerAssignmentAsked (busIndex, channel, midiControllerNumber))
            return kInvalidArgument;

]=])

    # The component's setup and activation.
    vantrel_insert_after_once(source [=[
    tresult PLUGIN_API setupProcessing (Vst::ProcessSetup& newSetup) override
    {
]=] [=[
        if (! Vst3WrapperGuards::isSetupUsable (newSetup))
            return kInvalidArgument;

        const auto preparing = processingGate.prepare();
]=])

    vantrel_insert_after_once(source [=[
    tresult PLUGIN_API setActive (TBool state) override
    {
]=] [=[
        const auto preparing = processingGate.prepare();
]=])

    vantrel_insert_after_once(source [=[
    tresult PLUGIN_API setBusArrangements (Vst::SpeakerArrangement* inputs, Steinberg::int32 numIns,
                                           Vst::SpeakerArrangement* outputs, Steinberg::int32 numOuts) override
    {
]=] [=[
        if (! Vst3WrapperGuards::areArrangementsGiven (inputs, numIns, outputs, numOuts))
            return kInvalidArgument;

]=])

    # Processing.
    vantrel_insert_after_once(source [=[
    tresult PLUGIN_API process (Vst::ProcessData& data) override
    {
]=] [=[
        if (! Vst3WrapperGuards::areBusesUsable (data))
            return kInvalidArgument;

        const Vst3WrapperGuards::ProcessingGate::Block block { processingGate };

        if (! block)
        {
            Vst3WrapperGuards::silenceOutputs (data, processSetup.symbolicSampleSize == Vst::kSample64);
            return kResultTrue;
        }

]=])

    vantrel_replace_once(source
        "            MidiEventList::toMidiBuffer (midiBuffer, *data.inputEvents);\n"
        "            MidiEventList::toMidiBuffer (midiBuffer, hostEvents.use (*data.inputEvents, midiBuffer));\n")

    vantrel_replace_once(source [=[
            return queue->getPoint (index, result.offsetSamples, result.value) == kResultTrue
]=] [=[
            return queue->getPoint (index, result.offsetSamples, result.value) == kResultTrue
                       && Vst3WrapperGuards::takeNormalised (result.value)
]=])

    # A host's counts of parameter queues and of a controller's points bound the work of a block no
    # more than its own events do: the queues read are capped, and a block reads at most as many
    # controller points as it has room for events.
    vantrel_replace_once(source
        "        const auto numParamsChanged = paramChanges.getParameterCount();\n"
        "        const auto numParamsChanged = std::min (paramChanges.getParameterCount(), (Steinberg::int32) Vst3WrapperGuards::maxParameterQueues);\n        auto controllerPointsLeft = Vst3WrapperGuards::maxEventsPerBlock;\n")

    vantrel_replace_once(source
        "                    for (Steinberg::int32 point = 0; point < numPoints; ++point)\n"
        "                    for (Steinberg::int32 point = 0; point < numPoints && controllerPointsLeft-- > 0; ++point)\n")

    vantrel_insert_after_once(source [=[
    void addParameterChangeToMidiBuffer (const Steinberg::int32 offsetSamples, const Vst::ParamID id, const double value)
    {
]=] [=[
        if (! Vst3WrapperGuards::hasRoomForEvent (midiBuffer))
            return;

]=])

    vantrel_replace_once(source [=[
            if      (processSetup.symbolicSampleSize == Vst::kSample32) processAudio<float>  (data);
            else if (processSetup.symbolicSampleSize == Vst::kSample64) processAudio<double> (data);
]=] [=[
            const auto playFloats  = [this] (Vst::ProcessData& piece) { processAudio<float>  (piece); };
            const auto playDoubles = [this] (Vst::ProcessData& piece) { processAudio<double> (piece); };

            if      (processSetup.symbolicSampleSize == Vst::kSample32) blockPieces.process<float>  (data, processContext, midiBuffer, playFloats);
            else if (processSetup.symbolicSampleSize == Vst::kSample64) blockPieces.process<double> (data, processContext, midiBuffer, playDoubles);
]=])

    vantrel_replace_once(source
        "        midiBuffer.ensureSize (2048);\n"
        "        midiBuffer.ensureSize (Vst3WrapperGuards::midiBytesPerBlock);\n")

    vantrel_insert_after_once(source
        "        bufferMapper.prepare (bufferSize);\n"
        "        blockPieces.prepare (bufferSize);\n")

    vantrel_insert_after_once(source [=[
    MidiBuffer midiBuffer;
    ClientBufferMapper bufferMapper;
]=] [=[
    Vst3WrapperGuards::BlockPieces<Vst::AudioBusBuffers> blockPieces;
    Vst3WrapperGuards::HostEvents hostEvents;
    Vst3WrapperGuards::ProcessingGate processingGate;
]=])

    # The state.
    vantrel_replace_once(source [=[
            if (! getHostType().isFruityLoops() && readFromMemoryStream (state))
                return kResultTrue;

            if (readFromUnknownStream (state))
                return kResultTrue;
]=] [=[
            MemoryBlock whole;

            if (! Vst3WrapperGuards::readWholeStream (*state, whole, getHostType().isWavelab()) || whole.isEmpty())
                return kResultFalse;

            // Adobe Audition CS6 hands over corrupted streams that start so.
            if (getHostType().isAdobeAudition() && whole.getSize() >= 5 && memcmp (whole.getData(), "VC2!E", 5) == 0)
                return kResultFalse;

            const Vst3WrapperGuards::StateTaking taking { *pluginInstance };
            loadStateData (whole.getData(), (int) whole.getSize());
            return taking.succeeded() ? kResultTrue : kResultFalse;
]=])

    vantrel_replace_once(source
        "        return state->write (mem.getData(), (Steinberg::int32) mem.getSize());\n"
        "        return Vst3WrapperGuards::writeWholeStream (*state, mem.getData(), mem.getSize()) ? kResultOk : kResultFalse;\n")

    vantrel_replace_once(source
        "            if (magic == kJucePrivateDataIdentifier)\n"
        "            if (magic == kJucePrivateDataIdentifier && Vst3WrapperGuards::hasSafePrivateData (data, (size_t) size))\n")

    # The module's exit.
    vantrel_replace_once(source [=[
bool shutdownModule()
{
    return true;
}
]=] [=[
bool shutdownModule()
{
    BackgroundReading::stopAll();
    return true;
}
]=])

    # Written only when it changed, so that a new configure does not rebuild it.
    set(guarded "${CMAKE_CURRENT_BINARY_DIR}/vst3-wrapper/juce_audio_plugin_client_VST3.cpp")
    file(WRITE "${guarded}.new" "${source}")
    configure_file("${guarded}.new" "${guarded}" COPYONLY)

    get_target_property(sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
    list(FILTER sources EXCLUDE REGEX "/juce_audio_plugin_client_VST3\\.cpp$")
    list(APPEND sources "${guarded}")
    set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES ${sources})
    target_include_directories(${plugin_target}_VST3 PRIVATE "${PROJECT_SOURCE_DIR}")
endfunction()
