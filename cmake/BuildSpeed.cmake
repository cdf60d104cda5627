# SPDX-License-Identifier: MIT
# Most of a build is the compiler reading the same library headers and instantiating the same
# templates for every file. Unity builds compile a target's files in batches, each batch as one.
option(QUORVEL_UNITY_BUILD "Compile each target's files in batches" ON)
set(QUORVEL_UNITY_BATCH_SIZE 0 CACHE STRING "Files in one unity batch; 0 puts a target's files in one")
if(QUORVEL_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${QUORVEL_UNITY_BATCH_SIZE})
endif()

# ccache keeps what the compiler made, in the user's cache folder: another build of the same files,
# in this checkout or another one, takes it from there. Paths under the checkout count from it,
# and the build folder's own path is left out, so that a fresh clone anywhere finds the same.
find_program(QUORVEL_CCACHE ccache)
if(QUORVEL_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER /usr/bin/env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=true
    ${QUORVEL_CCACHE})
endif()

# mold links the test programs several times faster than ld.bfd; a warm build is mostly links.
# It makes ELF files only: the Windows build keeps the cross linker.
find_program(QUORVEL_MOLD mold)
if(QUORVEL_MOLD AND NOT CMAKE_CROSSCOMPILING)
  add_link_options(-fuse-ld=mold)
endif()
