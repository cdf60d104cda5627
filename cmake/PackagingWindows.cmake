# SPDX-License-Identifier: MIT
# The Windows installer, made with NSIS: `cmake --build build/windows --target windows_installer`
# (scripts/package-windows) writes build/windows/Quorvel-<version>-setup.exe.
find_program(QUORVEL_MAKENSIS makensis)
if(NOT QUORVEL_MAKENSIS)
  message(STATUS "makensis not found: no Windows installer")
  return()
endif()

set(QUORVEL_INSTALLER ${CMAKE_BINARY_DIR}/Quorvel-${PROJECT_VERSION}-setup.exe)
set(QUORVEL_INSTALLED_PROGRAMS Quorvel zr715-sim zr715ctl)
set(QUORVEL_HELP_FILE_COMMANDS "")
set(QUORVEL_HELP_DELETE_COMMANDS "")
foreach(file IN LISTS QUORVEL_HELP_FILES)
  get_filename_component(name ${file} NAME)
  string(APPEND QUORVEL_HELP_FILE_COMMANDS "  File \"${file}\"\n")
  string(APPEND QUORVEL_HELP_DELETE_COMMANDS "  Delete \"$INSTDIR\\help\\${name}\"\n")
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/installer.nsh.in
  ${CMAKE_BINARY_DIR}/packaging/installer.nsh.configured @ONLY)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/packaging/installer.nsh
  INPUT ${CMAKE_BINARY_DIR}/packaging/installer.nsh.configured)
add_custom_command(OUTPUT ${QUORVEL_INSTALLER}
  COMMAND ${QUORVEL_MAKENSIS} -V2 -NOCD "-X!addincludedir ${CMAKE_BINARY_DIR}/packaging"
    "-X!addincludedir ${CMAKE_SOURCE_DIR}/packaging/windows"
    ${CMAKE_SOURCE_DIR}/packaging/windows/Quorvel.nsi
  DEPENDS ${QUORVEL_INSTALLED_PROGRAMS}
    ${CMAKE_SOURCE_DIR}/packaging/windows/Quorvel.nsi
    ${CMAKE_SOURCE_DIR}/packaging/windows/PathEntry.nsh
    ${CMAKE_BINARY_DIR}/packaging/installer.nsh
    ${QUORVEL_HELP_FILES}
    ${CMAKE_SOURCE_DIR}/res/icon128.ico
    ${CMAKE_SOURCE_DIR}/LICENSE
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  VERBATIM)
add_custom_target(windows_installer ALL DEPENDS ${QUORVEL_INSTALLER})

if(BUILD_TESTING)
  # Installs into a Wine prefix of its own, silently, runs the installed panel and uninstalls
  # again. On a display of its own: the keys it types must reach its panel, not another test's.
  add_test(NAME windows_installer_test
    COMMAND xvfb-run -a -s "-screen 0 1280x1024x24"
      bash ${CMAKE_SOURCE_DIR}/tests/packaging/windows-installer-test.sh ${QUORVEL_INSTALLER}
      ${CMAKE_SOURCE_DIR}/docs/help/index.html ${QUORVEL_HOMEPAGE})
  set_tests_properties(windows_installer_test PROPERTIES TIMEOUT 300)
endif()
