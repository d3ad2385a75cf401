#pragma once

/** Marks a function whose loops the compiler vectorises to be compiled twice: for the baseline
    x86-64 instruction set and for AVX2, with the processor's choice made once when the program
    loads. AVX2 works on eight floats at a time instead of four and has blends and integer
    multiplies, so these loops run in about half the instructions. The results are the same: both
    versions do the same single operations on each element in the same order, and neither may fuse
    a multiply and an add (AVX2 does not include FMA). Elsewhere, or with VANTREL_NO_VECTOR_CLONES
    defined, the macro is empty.
*/
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && defined(__linux__) &&                          \
    ! defined(VANTREL_NO_VECTOR_CLONES)
#define VANTREL_VECTOR_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
#define VANTREL_VECTOR_CLONES
#endif

/** Marks a helper whose loops run inside cloned functions: always inlined, so that each clone compiles
    them for its own instruction set (a helper the compiler calls instead has only the baseline's).
*/
#if defined(__GNUC__)
#define VANTREL_INLINE_IN_CLONES inline __attribute__ ((always_inline))
#else
#define VANTREL_INLINE_IN_CLONES inline
#endif
