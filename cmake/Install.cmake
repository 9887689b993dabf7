# Install rules and the package config: after `cmake --install`, another project finds the library
# with find_package(Tovrin) and links Tovrin::JwwGaibu (which brings Tovrin::MyFunc along).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(TOVRIN_CONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Tovrin)

# The targets name include/tovrin as their include folder once installed, so the headers go there.
install(TARGETS tovrin_myfunc tovrin_jwwgaibu
  EXPORT TovrinTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES
  ${PROJECT_SOURCE_DIR}/shared/MyFunc.h
  ${PROJECT_SOURCE_DIR}/shared/TextFile.h
  ${PROJECT_SOURCE_DIR}/exchange/JwwGaibu.h
  ${PROJECT_SOURCE_DIR}/exchange/Records.h
  DESTINATION include/tovrin)

# The commands come with the library, for whoever writes a tool on it: tovrin-picture looks at an
# exchange file (what the host sent, what the tool wrote), tovrin-host makes, checks and runs the
# tool's registration files; both are exported (Tovrin::tovrin-picture, Tovrin::tovrin-host), so
# that tovrin_add_registration finds the command of the package.
foreach(command tovrin-picture tovrin-host)
  if(TARGET ${command})
    install(TARGETS ${command} EXPORT TovrinTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

install(EXPORT TovrinTargets
  NAMESPACE Tovrin::
  DESTINATION ${TOVRIN_CONFIG_DIR})

# The function that makes a tool's registration files at build time, and the toolchain file of the
# Windows build, so that a tool's project builds for Windows as this one does.
install(FILES
  ${PROJECT_SOURCE_DIR}/cmake/TovrinRegistration.cmake
  ${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
  DESTINATION ${TOVRIN_CONFIG_DIR})

# MyFunc is a static library that links iconv privately (the ANSI code page outside Windows); its
# users link iconv in its place, so the package config has to find it for them.
get_target_property(_tovrin_myfunc_links tovrin_myfunc LINK_LIBRARIES)
if("Iconv::Iconv" IN_LIST _tovrin_myfunc_links)
  set(TOVRIN_NEEDS_ICONV ON)
else()
  set(TOVRIN_NEEDS_ICONV OFF)
endif()

configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/TovrinConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/TovrinConfig.cmake
  INSTALL_DESTINATION ${TOVRIN_CONFIG_DIR})
write_basic_package_version_file(
  ${CMAKE_CURRENT_BINARY_DIR}/TovrinConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMinorVersion)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/TovrinConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/TovrinConfigVersion.cmake
  DESTINATION ${TOVRIN_CONFIG_DIR})
