# JUCE 7.0.5's VST3 wrapper trusts what a host hands it: a state's trailing private-data size (a
# forged one makes it read far outside the state) and the block length (a block longer than the
# host prepared is copied into a scratch buffer of the prepared length). The plug-in's VST3 format
# compiles a copy of the wrapper's source with a call to our guards (plugin/Vst3WrapperGuards.h)
# inserted at three places, in place of the module's own source:
# - setStateInformation reads the private data only when Vst3WrapperGuards::hasSafePrivateData
#   holds; otherwise the whole state goes to the processor;
# - process plays a block longer than prepared through Vst3WrapperGuards::BlockPieces;
# - preparePlugin tells the pieces the prepared length.
# Each replaced text must appear exactly once, so that another JUCE fails here instead of building
# a wrapper without its guards.

function(vantrel_replace_once variable old new)
    string(FIND "${${variable}}" "${old}" first)
    string(FIND "${${variable}}" "${old}" last REVERSE)

    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR "The VST3 wrapper of this JUCE does not hold exactly one:\n${old}")
    endif()

    string(REPLACE "${old}" "${new}" result "${${variable}}")
    set(${variable} "${result}" PARENT_SCOPE)
endfunction()

# vantrel_guard_vst3_wrapper(<plug-in target>)
function(vantrel_guard_vst3_wrapper plugin_target)
    get_target_property(module_path juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(client "${module_path}/juce_audio_plugin_client")
    file(READ "${client}/VST3/juce_VST3_Wrapper.cpp" source)

    # Its neighbours by their path below the modules folder, which is on the include path.
    string(REPLACE "#include \"../utility/" "#include \"juce_audio_plugin_client/utility/" source "${source}")

    vantrel_replace_once(source
        "#include <juce_audio_processors/format_types/juce_VST3Common.h>\n"
        "#include <juce_audio_processors/format_types/juce_VST3Common.h>\n#include \"plugin/Vst3WrapperGuards.h\"\n")

    vantrel_replace_once(source
        "            if (magic == kJucePrivateDataIdentifier)\n"
        "            if (magic == kJucePrivateDataIdentifier && Vst3WrapperGuards::hasSafePrivateData (data, (size_t) size))\n")

    vantrel_replace_once(source
        "            if      (processSetup.symbolicSampleSize == Vst::kSample32) processAudio<float>  (data);\n            else if (processSetup.symbolicSampleSize == Vst::kSample64) processAudio<double> (data);\n"
        "            if      (processSetup.symbolicSampleSize == Vst::kSample32) blockPieces.process<float>  (data, processContext, midiBuffer, [this] (Vst::ProcessData& piece) { processAudio<float>  (piece); });\n            else if (processSetup.symbolicSampleSize == Vst::kSample64) blockPieces.process<double> (data, processContext, midiBuffer, [this] (Vst::ProcessData& piece) { processAudio<double> (piece); });\n")

    vantrel_replace_once(source
        "        bufferMapper.prepare (bufferSize);\n"
        "        bufferMapper.prepare (bufferSize);\n        blockPieces.prepare (bufferSize);\n")

    vantrel_replace_once(source
        "    MidiBuffer midiBuffer;\n    ClientBufferMapper bufferMapper;\n"
        "    MidiBuffer midiBuffer;\n    ClientBufferMapper bufferMapper;\n    Vst3WrapperGuards::BlockPieces<Vst::AudioBusBuffers> blockPieces;\n")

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
