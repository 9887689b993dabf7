# tovrin_add_registration(<tool> <source.bat.in>...)
# tovrin_add_host_test(<name> TOOL <tool> REGISTRATION <file.bat> EXPECTED <file>
#                      [DRAWING <file>] [ANSWERS <answer>...] [OPTIONS <option>...])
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

# The tovrin-host that runs on the building machine (see above), and the targets to build first.
function(_tovrin_host_command out_command out_depends)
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
        "Tovrin: no tovrin-host runs on this machine. A cross build needs one built for the "
        "building machine: install Tovrin for it too and put its bin folder on the PATH, or set "
        "TOVRIN_HOST_COMMAND to its tovrin-host.")
    endif()
    set(command "${TOVRIN_HOST_COMMAND}")
  endif()
  set(${out_command} "${command}" PARENT_SCOPE)
  set(${out_depends} "${depends}" PARENT_SCOPE)
endfunction()

# Beside the tool's executable: where the build puts it (a multi-configuration generator in a
# folder per configuration). The folder is known here, without asking the target at build time,
# so that building the tool can make its registration files first.
function(_tovrin_tool_folder tool out_folder)
  get_target_property(folder ${tool} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT folder)
    get_target_property(folder ${tool} BINARY_DIR)
    get_property(multi GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
    if(multi)
      set(folder "${folder}/$<CONFIG>")
    endif()
  endif()
  set(${out_folder} "${folder}" PARENT_SCOPE)
endfunction()

function(tovrin_add_registration tool)
  if(NOT TARGET ${tool})
    message(FATAL_ERROR "tovrin_add_registration: ${tool} is no target")
  endif()
  set(sources ${ARGN})
  if(NOT sources)
    message(FATAL_ERROR "tovrin_add_registration: name the registration sources (*.bat.in) of ${tool}")
  endif()
  _tovrin_host_command(command depends)
  _tovrin_tool_folder(${tool} folder)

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

# A test of the tool's run as the host runs it, for the tool's own CI: tovrin-host run plays the
# registration file (made by tovrin_add_registration beside the tool) with the answers, natively
# with the build for this machine, or under Wine (or cmd.exe on Windows) with a Windows build, and
# compares the exchange file after the run with EXPECTED, byte for byte. The test fails, with the
# first line that differs, when the file is not the expected one, and when the run could not be
# made, crashed or did not end within a minute (OPTIONS --timeout N sets another limit). DRAWING
# is an exchange file of entities for the host to hand over; ANSWERS are run's answers in the order
# the file asks (--select X1,Y1,X2,Y2, --point X,Y, --type TEXT, --menu N ...). Tests of one tool
# share its folder, and so its exchange file: they run one at a time.
function(tovrin_add_host_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TOOL;REGISTRATION;EXPECTED;DRAWING" "ANSWERS;OPTIONS")
  if(NOT arg_TOOL OR NOT TARGET ${arg_TOOL})
    message(FATAL_ERROR "tovrin_add_host_test: TOOL names the tool's target")
  endif()
  if(NOT arg_REGISTRATION OR NOT arg_EXPECTED)
    message(FATAL_ERROR "tovrin_add_host_test: name the REGISTRATION file and the EXPECTED file")
  endif()
  _tovrin_host_command(command depends)
  _tovrin_tool_folder(${arg_TOOL} folder)
  set(args run "${folder}/${arg_REGISTRATION}")
  if(NOT CMAKE_CROSSCOMPILING AND NOT WIN32)
    # The build for this machine: its programs through tovrin-host's own interpreter.
    list(APPEND args --native)
  endif()
  if(arg_DRAWING)
    get_filename_component(drawing "${arg_DRAWING}" ABSOLUTE)
    list(APPEND args --drawing "${drawing}")
  endif()
  get_filename_component(expected "${arg_EXPECTED}" ABSOLUTE)
  set(options ${arg_OPTIONS})
  if(NOT "--timeout" IN_LIST options)
    list(APPEND options --timeout 60)
  endif()
  list(APPEND args ${arg_ANSWERS} ${options} --expect "${expected}")
  add_test(NAME ${name} COMMAND "${command}" ${args})
  set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "tovrin-host:${arg_TOOL}")
endfunction()
