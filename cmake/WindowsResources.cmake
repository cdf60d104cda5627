# SPDX-License-Identifier: MIT
# quorvel_windows_program_resources(<target> DESCRIPTION <text> [ORIGINAL_FILENAME <name>] [ICON]):
# gives a Windows program its version resource, from res/win32/ProgramVersion.rc.in and the
# project's version, and with ICON the project's icon. The original file name is <target>.exe
# unless given.
function(quorvel_windows_program_resources target)
  cmake_parse_arguments(ARG "ICON" "DESCRIPTION;ORIGINAL_FILENAME" "" ${ARGN})
  set(QUORVEL_PROGRAM_NAME ${target})
  set(QUORVEL_PROGRAM_DESCRIPTION "${ARG_DESCRIPTION}")
  set(QUORVEL_PROGRAM_FILE ${target}.exe)
  if(ARG_ORIGINAL_FILENAME)
    set(QUORVEL_PROGRAM_FILE ${ARG_ORIGINAL_FILENAME})
  endif()
  string(REPLACE "." "," QUORVEL_VERSION_COMMAS "${PROJECT_VERSION}")
  string(REPLACE "." ", " QUORVEL_VERSION_TEXT "${PROJECT_VERSION}")
  set(resource ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
  configure_file(${CMAKE_SOURCE_DIR}/res/win32/ProgramVersion.rc.in ${resource} @ONLY)
  target_sources(${target} PRIVATE ${resource})
  if(ARG_ICON)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:quorvel_program_icon_win32>)
  endif()
endfunction()
