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
