# tovrin_add_registration(<tool> <source.bat.in>...)
#
# Makes the registration files of <tool>, an executable target of yours, at build time: each
# source, kept in UTF-8 with LF, becomes the batch file that the host reads (code page 932,
# CR LF, no byte-order mark) beside the tool's executable, under the source's name without ".in".
# Building <tool> makes them; a source that the host could not read fails the build with its line
# and the reason (tovrin-host make). Installed with the package: find_package(Tovrin) brings it.
#
# The sources are made by tovrin-host, which has to run on the building machine:
#   - TOVRIN_HOST_COMMAND, when set (a cache entry: the path of a tovrin-host);
#   - else, in a build for this machine, the package's own (or, inside Tovrin's build, the one it
#     builds);
#   - else (a cross build, such as one with Tovrin's Windows toolchain file) a tovrin-host found on
#     this machine: on the PATH, or under a prefix of CMAKE_PROGRAM_PATH.
# Inside Tovrin's own cross build, TOVRIN_HOST_COMMAND_TARGET names the target that builds the
# command for this machine first.
function(tovrin_add_registration tool)
  if(NOT TARGET ${tool})
    message(FATAL_ERROR "tovrin_add_registration: ${tool} is no target")
  endif()
  set(sources ${ARGN})
  if(NOT sources)
    message(FATAL_ERROR "tovrin_add_registration: name the registration sources (*.bat.in) of ${tool}")
  endif()

  set(depends)
  if(TOVRIN_HOST_COMMAND)
    set(command "${TOVRIN_HOST_COMMAND}")
    if(TOVRIN_HOST_COMMAND_TARGET)
      list(APPEND depends ${TOVRIN_HOST_COMMAND_TARGET})
    endif()
  elseif(NOT CMAKE_CROSSCOMPILING AND TARGET tovrin-host)
    set(command "$<TARGET_FILE:tovrin-host>")
    list(APPEND depends tovrin-host)
  elseif(NOT CMAKE_CROSSCOMPILING AND TARGET Tovrin::tovrin-host)
    set(command "$<TARGET_FILE:Tovrin::tovrin-host>")
  else()
    find_program(TOVRIN_HOST_COMMAND tovrin-host
                 DOC "tovrin-host for this machine, which makes registration files at build time")
    if(NOT TOVRIN_HOST_COMMAND)
      message(FATAL_ERROR
        "tovrin_add_registration: no tovrin-host runs on this machine. A cross build needs one "
        "built for the building machine: install Tovrin for it too and put its bin folder on the "
        "PATH, or set TOVRIN_HOST_COMMAND to its tovrin-host.")
    endif()
    set(command "${TOVRIN_HOST_COMMAND}")
  endif()

  # Beside the tool's executable: where the build puts it (a multi-configuration generator in a
  # folder per configuration). The folder is known here, without asking the target at build time,
  # so that building the tool can make its registration files first.
  get_target_property(folder ${tool} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT folder)
    get_target_property(folder ${tool} BINARY_DIR)
    get_property(multi GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
    if(multi)
      set(folder "${folder}/$<CONFIG>")
    endif()
  endif()

  set(outputs)
  set(absolute)
  foreach(source IN LISTS sources)
    get_filename_component(path "${source}" ABSOLUTE)
    get_filename_component(name "${source}" NAME)
    if(NOT name MATCHES "\\.[bB][aA][tT]\\.in$")
      message(FATAL_ERROR "tovrin_add_registration: ${source} is no registration source (name.bat.in)")
    endif()
    string(REGEX REPLACE "\\.in$" "" made "${name}")
    list(APPEND outputs "${folder}/${made}")
    list(APPEND absolute "${path}")
  endforeach()

  add_custom_command(
    OUTPUT ${outputs}
    COMMAND "${command}" make ${absolute} -o "${folder}"
    DEPENDS ${absolute} ${depends}
    COMMENT "Registration files of ${tool}, in the host's form"
    VERBATIM)
  add_custom_target(${tool}_registration ALL DEPENDS ${outputs})
  add_dependencies(${tool} ${tool}_registration)
endfunction()
