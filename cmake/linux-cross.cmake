# The common part of the Linux cross builds (cmake/linux-<arch>.cmake set the target first):
# Debian's cross compilers, and the test programs run under QEMU in user mode through
# scripts/qemu-run.sh, so that ctest works as in a native build.
#
# These builds exist to run the tests on machines unlike the one we develop on: 32-bit ARM
# (char unsigned, long double as wide as double), 32-bit x86 (a C library on the x87, our code on
# SSE2) and big-endian s390x.
# What they need besides the compilers (the target's C library with its iconv code pages) is
# installed by scripts/setup.sh cross.
set(CMAKE_SYSTEM_NAME Linux)

find_program(CMAKE_C_COMPILER NAMES ${TOVRIN_CROSS_TRIPLE}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${TOVRIN_CROSS_TRIPLE}-g++ REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${TOVRIN_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs run on the target's own C library from its Debian package (loader, libc and the
# iconv modules of one build), which brings no C++ runtime: the cross compiler's is linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libstdc++ -static-libgcc")

set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/qemu-run.sh;${TOVRIN_CROSS_ARCH}")
