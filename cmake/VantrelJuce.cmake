# The JUCE modules the product uses, compiled once into one static library that the plug-in,
# the tools and the plug-in tests link (the pattern JUCE documents for shared code).

add_library(vantrel_juce_modules STATIC)
target_link_libraries(vantrel_juce_modules
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_gui_extra
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

target_compile_definitions(vantrel_juce_modules
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_MODAL_LOOPS_PERMITTED=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1
    INTERFACE
        $<TARGET_PROPERTY:vantrel_juce_modules,COMPILE_DEFINITIONS>)

target_include_directories(vantrel_juce_modules
    INTERFACE
        $<TARGET_PROPERTY:vantrel_juce_modules,INCLUDE_DIRECTORIES>)

set_target_properties(vantrel_juce_modules PROPERTIES
    POSITION_INDEPENDENT_CODE TRUE
    VISIBILITY_INLINES_HIDDEN TRUE
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)

# Debian's JUCE leaves out the bundled codecs: link the system's own.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VANTREL_SYSTEM_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisfile vorbisenc ogg libpng libjpeg zlib)
target_link_libraries(vantrel_juce_modules PUBLIC PkgConfig::VANTREL_SYSTEM_CODECS)

# g++ 12 reports a false dangling-pointer warning inside JUCE 7's ListenerList.
target_compile_options(vantrel_juce_modules PUBLIC $<$<CXX_COMPILER_ID:GNU>:-Wno-dangling-pointer>)
