# Compiler cache, warnings and sanitisers shared by every target of the project.

find_program(VANTREL_CCACHE ccache)
if(VANTREL_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER "${VANTREL_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${VANTREL_CCACHE}")
endif()

# Warnings for our own engine code. JUCE-facing targets use JUCE's recommended set instead.
add_library(vantrel_engine_warnings INTERFACE)
target_compile_options(vantrel_engine_warnings INTERFACE -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual)

# The engine never reads errno or floating-point exception flags. Without these two promises GCC
# keeps selects, conversions and sqrt out of vector loops; with them the loops vectorise and every
# result stays the same (this is not -ffast-math: no reassociation, no contraction, NaN kept).
add_library(vantrel_engine_math INTERFACE)
target_compile_options(vantrel_engine_math INTERFACE -fno-math-errno -fno-trapping-math)

# The loops marked VANTREL_VECTOR_CLONES are compiled for AVX2 as well, chosen when the program loads;
# OFF builds the baseline alone (CI checks that both render alike).
option(VANTREL_VECTOR_CLONES "Compile the marked loops for AVX2 as well as for the baseline" ON)
if(NOT VANTREL_VECTOR_CLONES)
    target_compile_definitions(vantrel_engine_math INTERFACE VANTREL_NO_VECTOR_CLONES)
endif()

# Warnings as errors in the project's own targets (CI turns it on for the release build).
option(VANTREL_WARNINGS_AS_ERRORS "Treat warnings in the project's own code as errors" OFF)

# Adds -Werror to every compiled target of the directory and those below it, except the ones that
# compile JUCE's own sources (its module libraries and the plug-in format targets) and the embedded data.
function(vantrel_apply_warnings_as_errors directory)
    get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY" OR target MATCHES "juce|^Vantrel|resources")
            continue()
        endif()
        target_compile_options(${target} PRIVATE -Werror)
    endforeach()

    get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        vantrel_apply_warnings_as_errors("${subdirectory}")
    endforeach()
endfunction()

add_library(vantrel_sanitizers INTERFACE)
if(VANTREL_SANITIZE)
    target_compile_options(vantrel_sanitizers INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(vantrel_sanitizers INTERFACE -fsanitize=address,undefined)
endif()

# ThreadSanitizer for the cross-thread tests, run locally: -DVANTREL_SANITIZE_THREAD=ON -DVANTREL_BUILD_PLUGIN=OFF
option(VANTREL_SANITIZE_THREAD "Build with ThreadSanitizer" OFF)
if(VANTREL_SANITIZE_THREAD)
    target_compile_options(vantrel_sanitizers INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(vantrel_sanitizers INTERFACE -fsanitize=thread)
endif()

# The fuzzing build instruments every target, JUCE included, for libFuzzer's coverage and runs
# it under AddressSanitizer and UndefinedBehaviorSanitizer; the harnesses link libFuzzer itself.
if(VANTREL_BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "VANTREL_BUILD_FUZZERS needs clang (CC=clang CXX=clang++)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
