// The one place that decides whether the SSE2 fast paths are compiled.
//
// x86-64 always has SSE2, and 32-bit x86 has it when the compiler is told so. Every such path has
// a plain twin in the same file that gives the same results; the portable build (TOVRIN_PORTABLE,
// the CMake option and preset of that name) compiles the twins everywhere, so that CI tests them.
#pragma once

#if !defined(TOVRIN_PORTABLE) && \
    (defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2))
#include <emmintrin.h>
#define TOVRIN_SSE2 1
#endif
