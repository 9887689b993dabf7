# Cross build for 32-bit x86 (Debian i386): 32-bit words, and a C library built for the x87. Our own
# code gets -msse2 -mfpmath=sse from CMakeLists.txt, so its doubles are computed as on x86-64 and
# the SSE2 fast paths are on (shared/Simd.h); long double stays the x87's, and so does the
# distance's x87 path. Debian's g++-i686-linux-gnu; the tests run under QEMU
# (cmake/linux-cross.cmake).
set(TOVRIN_CROSS_ARCH i386)
set(TOVRIN_CROSS_TRIPLE i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
