# SPDX-License-Identifier: MIT
# The hardening Debian builds its packages with (what `dpkg-buildflags` gives with
# hardening=+all): fortified C library calls, a strong stack protector, format-string
# checks, position-independent executables, and relocations made read-only at start
# (relro with bind-now). Spelled out here so that every compiler and every build gets them.
option(QUORVEL_HARDENING "Build with the distribution's hardening flags" ON)
# These are ELF flags; the Windows linker already marks its programs for address-space layout
# randomisation and no-execute data by default.
if(NOT QUORVEL_HARDENING OR WIN32)
  return()
endif()

include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security -Wdate-time)
add_link_options(LINKER:-z,relro LINKER:-z,now)

# Fortify works only with the optimiser on, and the sanitizers check the same calls
# themselves: a sanitized or fuzzing build goes without it.
if(NOT QUORVEL_SANITIZE AND NOT QUORVEL_FUZZ)
  add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
endif()
