# Desktop integration and the Debian package. The executables install themselves from their own
# folders; this adds what a desktop looks for and the package metadata.
include(GNUInstallDirs)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/quorvel.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/res/quorvel.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)

set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quorvel developers")
set(CPACK_PACKAGE_CONTACT "Quorvel developers <quorvel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Control panel and command-line tool for the ZR715 I/O module")
set(CPACK_PACKAGE_DESCRIPTION
  "Quorvel reads the eight inputs and pulse counters of a ZR715 networked digital I/O module, \
switches its eight outputs and resets its counters over the module's TCP line protocol. \
The package holds the desktop panel (Quorvel), a command-line companion for scripts and \
logging (zr715ctl), a bridge that puts many modules on an MQTT broker with a systemd unit \
(zr715-bridge) and a simulated module for trying them without hardware (zr715-sim).")
set(CPACK_PACKAGE_INSTALL_DIRECTORY quorvel)
set(CPACK_GENERATOR DEB)
# Debug information stays in the build tree; the package carries the programs only.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Qt 6 and C++ runtime dependencies come from the binaries themselves.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
