# SPDX-License-Identifier: MIT
# The Windows build (cmake/toolchains/mingw-w64.cmake): what exists for Windows so far, with no
# Qt, no libmosquitto and no bridge. The panel's window is native Win32 (platform/ui/win32).
enable_language(RC)
include(cmake/WindowsResources.cmake)
# ctest runs each test program under Wine with a Wine prefix and an X display of its own, so that
# the programs that open windows need not take turns on one desktop.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tests/support/wine-run
  ${CMAKE_BINARY_DIR}/wine-template)
# Winsock's headers before windows.h, std::min and std::max left alone, and the thread-safe
# time functions (gmtime_r) that mingw-w64 offers on request.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _POSIX_THREAD_SAFE_FUNCTIONS=200112L)

# Header-only libraries from the build machine's Debian packages, each through a folder of its
# own: putting /usr/include on the cross compiler's path would mix Linux headers in.
set(QUORVEL_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${QUORVEL_HOST_HEADERS})
foreach(folder CLI nlohmann)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing: install libcli11-dev and nlohmann-json3-dev")
  endif()
  file(CREATE_LINK /usr/include/${folder} ${QUORVEL_HOST_HEADERS}/${folder} SYMBOLIC)
endforeach()
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${QUORVEL_HOST_HEADERS})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${QUORVEL_HOST_HEADERS})

# Installed, the help page lies in help\ beside the programs.
set(QUORVEL_HELP_PAGE_FROM_BINDIR help/index.html)

add_subdirectory(platform/net)
add_subdirectory(platform/ui)
add_subdirectory(res)
add_subdirectory(text)
add_subdirectory(link)
add_subdirectory(cli)
add_subdirectory(history)
add_subdirectory(module)
add_subdirectory(sim)
add_subdirectory(panel)
add_subdirectory(shell)
add_subdirectory(ctl)
# Before the tests, which check the installer too.
include(cmake/PackagingWindows.cmake)

if(BUILD_TESTING)
  # GoogleTest from the source Debian ships (package googletest), built by the cross compiler.
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  add_subdirectory(tests/loopback)
  add_subdirectory(tests)
endif()
