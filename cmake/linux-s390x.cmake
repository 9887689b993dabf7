# Cross build for 64-bit IBM Z (Debian s390x): big-endian, char unsigned, long double of 128 bits.
# Debian's g++-s390x-linux-gnu; the tests run under QEMU (cmake/linux-cross.cmake).
set(TOVRIN_CROSS_ARCH s390x)
set(TOVRIN_CROSS_TRIPLE s390x-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
