# The JUCE modules the product uses, compiled once into one static library that the plug-in,
# the tools and the plug-in tests link (the pattern JUCE documents for shared code).

# The fuzzing build compiles only what the processor and the preset system need.
if(VANTREL_BUILD_FUZZERS)
    set(vantrel_juce_module_targets juce::juce_audio_processors)
else()
    set(vantrel_juce_module_targets
        juce::juce_audio_utils juce::juce_audio_processors juce::juce_audio_formats juce::juce_gui_extra)
endif()

# vantrel_add_juce_modules(<target> [DEFINITIONS <definitions...>])
# A static library of the JUCE modules with the project's configuration; DEFINITIONS adds module
# options (a test host compiles its own copy with plug-in hosting switched on).
function(vantrel_add_juce_modules target)
    cmake_parse_arguments(ARG "" "" "DEFINITIONS" ${ARGN})
    add_library(${target} STATIC)
    target_link_libraries(${target}
        PRIVATE
            ${vantrel_juce_module_targets}
        PUBLIC
            juce::juce_recommended_config_flags
            juce::juce_recommended_warning_flags)

    target_compile_definitions(${target}
        PUBLIC
            JUCE_WEB_BROWSER=0
            JUCE_USE_CURL=0
            JUCE_VST3_CAN_REPLACE_VST2=0
            JUCE_DISPLAY_SPLASH_SCREEN=0
            JUCE_REPORT_APP_USAGE=0
            JUCE_MODAL_LOOPS_PERMITTED=0
            JUCE_STRICT_REFCOUNTEDPOINTER=1
            ${ARG_DEFINITIONS}
        INTERFACE
            $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)

    target_include_directories(${target}
        INTERFACE
            $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)

    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE TRUE
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)

    # Debian's JUCE leaves out the bundled codecs: link the system's own.
    target_link_libraries(${target} PUBLIC PkgConfig::VANTREL_SYSTEM_CODECS)

    # In the fuzzing build JUCE keeps its edge coverage but not the comparison tracing, which would
    # more than double the time of every string and value comparison inside the library.
    if(VANTREL_BUILD_FUZZERS)
        target_compile_options(${target} PRIVATE -fno-sanitize-coverage=trace-cmp)
    endif()

    # g++ 12 reports a false dangling-pointer warning inside JUCE 7's ListenerList.
    target_compile_options(${target} PUBLIC $<$<CXX_COMPILER_ID:GNU>:-Wno-dangling-pointer>)
endfunction()

find_package(PkgConfig REQUIRED)
pkg_check_modules(VANTREL_SYSTEM_CODECS REQUIRED IMPORTED_TARGET GLOBAL flac vorbis vorbisfile vorbisenc ogg libpng libjpeg zlib)

vantrel_add_juce_modules(vantrel_juce_modules)
