# SPDX-License-Identifier: MIT
# The one place the programs learn the project's version: a header generated from
# PROJECT_VERSION, behind the interface target quorvel_version.
configure_file(${CMAKE_CURRENT_LIST_DIR}/QuorvelVersion.h.in
  ${CMAKE_BINARY_DIR}/generated/QuorvelVersion.h @ONLY)
add_library(quorvel_version INTERFACE)
target_include_directories(quorvel_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
