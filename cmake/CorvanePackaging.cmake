# The Debian package, built with CPack from the install rules (`scripts/package`): the programs
# in /usr/bin, the resource folders in /usr/share/corvane-pro, the launcher entry and the icons.
# Its dependencies come from the shared libraries the programs link (dpkg-shlibdeps); Qt's
# platform plugins come with libqt6gui6.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "corvane-pro")
set(CPACK_PACKAGE_VENDOR "Corvane")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Market intelligence and stock scanner for US-listed stocks")
set(CPACK_PACKAGE_DESCRIPTION "Corvane Pro scans a US exchange through the Alpaca market-data API with your own \
keys, keeps a local cache of daily bars and turns every scan into a morning briefing with ranked opportunities.")
set(CPACK_PACKAGE_CONTACT "${CORVANE_SUPPORT_EMAIL}")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/packages")
# The launcher entry names the installed program; with DESTDIR staging the prefix seen by the
# install step is the real one, /usr, not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_INSTALL_PREFIX "/usr")

set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")  # corvane-pro_{version}_amd64.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Corvane Pro <${CORVANE_SUPPORT_EMAIL}>")
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The keys live in the desktop's Secret Service; without one the app keeps them for the session.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring | kwalletmanager")

include(CPack)
