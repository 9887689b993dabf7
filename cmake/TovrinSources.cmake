# tovrin_platform_sources(<var> <folder>)
#
# The .cpp files of a folder for the platform being built: a file ending in _win.cpp only on
# Windows, one ending in _posix.cpp only elsewhere, every other one on both. Platform code stays
# in those files, behind plain functions that the rest of the folder calls.
function(tovrin_platform_sources var folder)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_win\\.cpp$")
  endif()
  set(${var} ${sources} PARENT_SCOPE)
endfunction()
