# SPDX-License-Identifier: MIT
# Who makes Quorvel and where it lives on the web: named alike by the Debian package, the AppStream
# data, the Windows programs' version resources and the Windows installer.
set(QUORVEL_HOMEPAGE "https://c-seed-32152c31.example/quorvel"
  CACHE STRING "The project's home page, named in the AppStream data and the Windows installer")
set(QUORVEL_PUBLISHER "Quorvel")
# The notice as LICENSE states it, "Copyright (c) <year> <holder>".
file(READ ${CMAKE_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) [^\n]+" QUORVEL_COPYRIGHT_NOTICE "${licence}")
