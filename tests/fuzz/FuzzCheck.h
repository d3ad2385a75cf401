#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

/** The entry points libFuzzer calls: once at start (optional), then with each input. */
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

/** An invariant of a fuzz harness: when it fails, the harness prints what broke and aborts, so
    that libFuzzer keeps the input that broke it as a finding.
*/
#define VANTREL_FUZZ_CHECK(condition, what)                                                                            \
    do                                                                                                                 \
    {                                                                                                                  \
        if (! (condition))                                                                                             \
        {                                                                                                              \
            std::fprintf (stderr, "invariant broken: %s (%s) at %s:%d\n", what, #condition, __FILE__, __LINE__);       \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)
