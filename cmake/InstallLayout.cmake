# SPDX-License-Identifier: MIT
# Where installed files go, for the rules that install them and for the programs that look
# for them at run time.
include(GNUInstallDirs)

# AppStream names a program by a reversed domain, that of the project's address; the
# metadata file bears the name.
set(QUORVEL_APP_ID example.c_seed_32152c31.quorvel)

set(QUORVEL_HELP_DIR ${CMAKE_INSTALL_DATADIR}/quorvel/help)
# The panel finds its help page from its own folder, so an installation works under any prefix.
file(RELATIVE_PATH QUORVEL_HELP_PAGE_FROM_BINDIR
  ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${QUORVEL_HELP_DIR}/index.html)
