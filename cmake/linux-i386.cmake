# Cross build for 32-bit x86 (Debian i386): x87 arithmetic with its 64-bit mantissa, and no SSE2,
# so the plain twins of the fast paths. Debian's g++-i686-linux-gnu; the tests run under QEMU
# (cmake/linux-cross.cmake).
set(TOVRIN_CROSS_ARCH i386)
set(TOVRIN_CROSS_TRIPLE i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
