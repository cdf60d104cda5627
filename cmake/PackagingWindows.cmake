# SPDX-License-Identifier: MIT
# The Windows installer, made with NSIS: `cmake --build build/windows --target windows_installer`
# (scripts/package-windows) writes build/windows/Quorvel-<version>-setup.exe.
find_program(QUORVEL_MAKENSIS makensis)
if(NOT QUORVEL_MAKENSIS)
  message(STATUS "makensis not found: no Windows installer")
  return()
endif()

set(QUORVEL_INSTALLER ${CMAKE_BINARY_DIR}/Quorvel-${PROJECT_VERSION}-setup.exe)
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/installer.nsh.in
  ${CMAKE_BINARY_DIR}/packaging/installer.nsh @ONLY)
add_custom_command(OUTPUT ${QUORVEL_INSTALLER}
  COMMAND ${QUORVEL_MAKENSIS} -V2 -NOCD "-X!addincludedir ${CMAKE_BINARY_DIR}/packaging"
    ${CMAKE_SOURCE_DIR}/packaging/windows/Quorvel.nsi
  DEPENDS zr715-sim zr715ctl
    ${CMAKE_SOURCE_DIR}/packaging/windows/Quorvel.nsi
    ${CMAKE_BINARY_DIR}/packaging/installer.nsh
    ${CMAKE_SOURCE_DIR}/docs/help/index.html
    ${CMAKE_SOURCE_DIR}/LICENSE
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  VERBATIM)
add_custom_target(windows_installer ALL DEPENDS ${QUORVEL_INSTALLER})

if(BUILD_TESTING)
  # Installs into a Wine prefix of its own, silently, and uninstalls again.
  add_test(NAME windows_installer_test
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/packaging/windows-installer-test.sh ${QUORVEL_INSTALLER})
  set_tests_properties(windows_installer_test PROPERTIES TIMEOUT 300)
endif()
