# Cross build for 32-bit ARM with hardware floating point (Debian armhf): char is unsigned and
# long double is as wide as double. Debian's g++-arm-linux-gnueabihf; the tests run under QEMU
# (cmake/linux-cross.cmake).
set(TOVRIN_CROSS_ARCH armhf)
set(TOVRIN_CROSS_TRIPLE arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
