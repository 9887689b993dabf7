# Cross build for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64).
#
# tovrin.exe has to be one file that a user drops into a folder, so everything the compiler brings
# along (libstdc++, libgcc, winpthread) is linked in statically: the executable imports system DLLs
# only. Test programs run through Wine (scripts/wine-run.sh), so ctest works as in a native build.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TOVRIN_MINGW_TRIPLE x86_64-w64-mingw32)
# The "posix" flavour has the complete C++ thread support library; its winpthread goes in
# statically like the rest.
find_program(CMAKE_C_COMPILER NAMES ${TOVRIN_MINGW_TRIPLE}-gcc-posix ${TOVRIN_MINGW_TRIPLE}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${TOVRIN_MINGW_TRIPLE}-g++-posix ${TOVRIN_MINGW_TRIPLE}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${TOVRIN_MINGW_TRIPLE}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${TOVRIN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Packages under the compiler's root first, then where CMAKE_PREFIX_PATH (or <Package>_DIR) says:
# a project that builds for Windows finds the Windows build of Tovrin in the prefix it was
# installed to. ONLY would look for that prefix inside the compiler's root and find nothing.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# GCC 12 warns falsely about overlapping copies inside std::string once it inlines deeply (GCC bug
# 105329); Debian's mingw-w64 compiler is GCC 12, and the warning points into libstdc++ only.
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# The release executable is what users download: no symbols.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")

# Windows programs of the build (tests, a tool run by hand) run under Wine: in Tovrin's own tree
# through its Wine environment (scripts/wine-run.sh), elsewhere (this file installed with the
# package) through wine itself.
if(EXISTS "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh")
  set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh")
else()
  find_program(TOVRIN_WINE wine)
  if(TOVRIN_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${TOVRIN_WINE}")
  endif()
endif()
