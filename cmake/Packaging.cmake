# SPDX-License-Identifier: MIT
# Desktop integration, documentation and the Debian package. The programs install themselves
# from their own folders; this adds what a desktop, man and bash look for, the panel's help,
# and the package's metadata.
set(QUORVEL_MAINTAINER "Quorvel maintainers <maintainers@users.noreply.c-seed-32152c31.example>")
set(QUORVEL_SCREENSHOT_URL "${QUORVEL_HOMEPAGE}/docs/panel.png"
  CACHE STRING "Where the picture docs/panel.png is published, for the AppStream data")

set(packaging_source ${CMAKE_SOURCE_DIR}/packaging)
set(packaging_build ${CMAKE_BINARY_DIR}/packaging)
# Debian looks for a package's copyright and changelog under its package name.
set(package_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/quorvel)

# gzip -9n: the strongest compression, and no file name or time stamp in the header, so the
# output depends on the input alone.
function(quorvel_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND gzip -9n --stdout ${source} > ${output}
    DEPENDS ${source}
    VERBATIM)
endfunction()

# Manual pages, one per installed program: packaging/man/<program>.1.in. A new program adds
# its name here.
set(QUORVEL_MAN_PAGES Quorvel zr715ctl zr715-sim zr715-bridge)
set(compressed_pages)
foreach(page IN LISTS QUORVEL_MAN_PAGES)
  configure_file(${packaging_source}/man/${page}.1.in ${packaging_build}/man/${page}.1 @ONLY)
  quorvel_gzip(${packaging_build}/man/${page}.1 ${packaging_build}/man/${page}.1.gz)
  list(APPEND compressed_pages ${packaging_build}/man/${page}.1.gz)
endforeach()
install(FILES ${compressed_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Bash completion, loaded by bash-completion the first time the command is completed.
set(QUORVEL_COMPLETIONS zr715ctl zr715-sim zr715-bridge)
list(TRANSFORM QUORVEL_COMPLETIONS PREPEND ${packaging_source}/completion/
  OUTPUT_VARIABLE completion_files)
install(FILES ${completion_files}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The desktop entry, the icon in every size the icon theme has a folder for, and AppStream.
install(FILES ${packaging_source}/quorvel.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/res/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
configure_file(${packaging_source}/quorvel.metainfo.xml.in
  ${packaging_build}/${QUORVEL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${packaging_build}/${QUORVEL_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The panel's help page with the picture it shows. The build tree gets a copy where the
# built panel looks, so F1 works before an install too.
install(FILES ${QUORVEL_HELP_FILES} DESTINATION ${QUORVEL_HELP_DIR})
get_filename_component(built_help_dir
  ${CMAKE_BINARY_DIR}/shell/${QUORVEL_HELP_PAGE_FROM_BINDIR} DIRECTORY)
file(COPY ${QUORVEL_HELP_FILES} DESTINATION ${built_help_dir})

# copyright in Debian's machine-readable form, its licence text taken from LICENSE.
file(READ ${CMAKE_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" _ "${licence}")
set(QUORVEL_COPYRIGHT "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]+\n+" "" licence_terms "${licence}")
string(STRIP "${licence_terms}" licence_terms)
# Each line indented by one space; an empty line is written as " .".
string(REGEX REPLACE "\n\n" "\n.\n" licence_terms "${licence_terms}")
string(REGEX REPLACE "\n" "\n " QUORVEL_LICENSE_TEXT " ${licence_terms}")
configure_file(${packaging_source}/copyright.in ${packaging_build}/copyright @ONLY)
quorvel_gzip(${packaging_source}/changelog ${packaging_build}/changelog.Debian.gz)
install(FILES ${packaging_build}/copyright ${packaging_build}/changelog.Debian.gz
  DESTINATION ${package_doc_dir})
# What lintian reports that is right for this package, each with its reason.
install(FILES ${packaging_source}/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME quorvel)

add_custom_target(quorvel_packaging_files ALL
  DEPENDS ${compressed_pages} ${packaging_build}/changelog.Debian.gz)

# The Debian package: `cpack -G DEB` in a build tree.
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quorvel maintainers")
set(CPACK_PACKAGE_CONTACT "${QUORVEL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Control panel and command-line tool for the ZR715 I/O module")
# Shown as written: lines of at most 80 characters, as Debian asks, and "." for an empty line.
set(CPACK_PACKAGE_DESCRIPTION [=[
Quorvel reads the eight inputs and pulse counters of a ZR715 networked
digital I/O module, switches its eight outputs and resets its counters over
the module's TCP line protocol.
.
The package holds the desktop panel (Quorvel), a command-line companion for
scripts and logging (zr715ctl), a bridge that puts many modules on an MQTT
broker, with its systemd unit (zr715-bridge), and a simulated module for
trying them without hardware (zr715-sim).]=])
set(CPACK_PACKAGE_INSTALL_DIRECTORY quorvel)
set(CPACK_GENERATOR DEB)
# Debug information stays in the build tree; the package carries the programs only.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The first packaging of this version: its Debian revision, as the changelog names it.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUORVEL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUORVEL_HOMEPAGE}")
# The Qt 6 and C++ runtime dependencies come from the binaries themselves.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# F1 opens the help page through xdg-open; the completion scripts are loaded by bash-completion.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, bash-completion")
# The maintainer scripts reload systemd and restart, or stop, the running services, through
# deb-systemd-invoke, which asks policy-rc.d first; the version of Debian 11.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "init-system-helpers (>= 1.60)")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${packaging_source}/debian/postinst ${packaging_source}/debian/prerm
  ${packaging_source}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
