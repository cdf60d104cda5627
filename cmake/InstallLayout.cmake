# SPDX-License-Identifier: MIT
# Where installed files go, for the rules that install them and for the programs that look
# for them at run time.
include(GNUInstallDirs)

# AppStream names a program by a reversed domain, that of the project's address; the
# metadata file bears the name.
set(QUORVEL_APP_ID example.c_seed_32152c31.quorvel)

set(QUORVEL_HELP_DIR ${CMAKE_INSTALL_DATADIR}/quorvel/help)
# The help page and every file it refers to, all installed into one folder.
set(QUORVEL_HELP_FILES ${CMAKE_SOURCE_DIR}/docs/help/index.html ${CMAKE_SOURCE_DIR}/docs/panel.png)
# The panel finds its help page from its own folder, so an installation works under any prefix.
file(RELATIVE_PATH QUORVEL_HELP_PAGE_FROM_BINDIR
  ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${QUORVEL_HELP_DIR}/index.html)

# Installs the systemd unit packaging/<unit>.in as lib/systemd/system/<unit>. A unit names
# installed paths, which depend on the prefix in force when installing (cpack's /usr, or what
# --prefix says), so it is written then, not at configure time. In the template @ZR715_BINDIR@ is
# the programs' folder and @ZR715_ETC@ the configuration folder: /etc under /usr, else
# <prefix>/etc.
function(quorvel_install_systemd_unit unit)
  install(CODE "
    set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
    if(prefix STREQUAL \"/usr\")
      set(ZR715_ETC \"/etc\")
    else()
      set(ZR715_ETC \"\${prefix}/etc\")
    endif()
    set(ZR715_BINDIR \"\${prefix}/${CMAKE_INSTALL_BINDIR}\")
    set(unitFile \"\$ENV{DESTDIR}\${prefix}/lib/systemd/system/${unit}\")
    message(STATUS \"Installing: \${unitFile}\")
    configure_file(\"${CMAKE_SOURCE_DIR}/packaging/${unit}.in\" \"\${unitFile}\" @ONLY)
  ")
endfunction()
