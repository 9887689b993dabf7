// The one place that decides which processor-specific fast paths are compiled.
//
// x86-64 always has SSE2, and 32-bit x86 has it when the compiler is told so (CMakeLists.txt tells
// it, for the sake of its arithmetic). Every such path has a plain twin in the same file that gives
// the same results on every machine; the portable build (TOVRIN_PORTABLE, the CMake option and
// preset of that name) compiles the twins everywhere, so that CI tests them, and the cross builds
// for other machines (CMakePresets.json) test them there.
//
// Each family of fast paths can also be left out on its own, to measure what it gains
// (bench/fast_paths.sh, docs/performance.md): TOVRIN_PLAIN_TEXT (finding lines and widening ASCII
// in the text layer), TOVRIN_PLAIN_NUMBERS (reading decimal numbers), TOVRIN_PLAIN_TOKENS (cutting
// plain lines into tokens). Huge pages are decided in HugePages.cpp (TOVRIN_PLAIN_PAGES).
//
// TOVRIN_X87: the distance of the plane geometry in the x87's own extended arithmetic, where long
// double is that format (x86 with GCC or Clang, not MSVC) and the compiler keeps it exact (no
// -ffast-math); Geometry.cpp still asks the x87's control word at each call. TOVRIN_PLAIN_X87
// leaves it out.
#pragma once

#include <cfloat>

#if defined(TOVRIN_PORTABLE) && !defined(TOVRIN_PLAIN_PAGES)
#define TOVRIN_PLAIN_PAGES 1
#endif

#if !defined(TOVRIN_PORTABLE) && \
    (defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2))
#include <emmintrin.h>
#define TOVRIN_SSE2 1
#if !defined(TOVRIN_PLAIN_TEXT)
#define TOVRIN_SSE2_TEXT 1
#endif
#if !defined(TOVRIN_PLAIN_NUMBERS)
#define TOVRIN_SSE2_NUMBERS 1
#endif
#if !defined(TOVRIN_PLAIN_TOKENS)
#define TOVRIN_SSE2_TOKENS 1
#endif
#endif

#if !defined(TOVRIN_PORTABLE) && !defined(TOVRIN_PLAIN_X87) && defined(__GNUC__) && \
    (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64 && !defined(__FAST_MATH__)
#define TOVRIN_X87 1
#endif
