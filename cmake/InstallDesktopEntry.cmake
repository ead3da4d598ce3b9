# Runs inside cmake --install (see Install.cmake, which sets the BRAWL_* variables): writes the
# launcher with the absolute paths of the installed executable and icon, for the prefix being
# installed to.
set(BRAWL_INSTALLED_EXECUTABLE "${CMAKE_INSTALL_PREFIX}/${BRAWL_BINDIR}/brawl-isle")
set(BRAWL_INSTALLED_ICON "${CMAKE_INSTALL_PREFIX}/${BRAWL_ICON_DESTINATION}/brawl-isle.png")
# The desktop entry format wants an argument with spaces in double quotes.
if(BRAWL_INSTALLED_EXECUTABLE MATCHES " ")
  set(BRAWL_INSTALLED_EXECUTABLE "\"${BRAWL_INSTALLED_EXECUTABLE}\"")
endif()
set(desktop "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${BRAWL_DATADIR}/applications/brawl-isle.desktop")
message(STATUS "Installing: ${desktop}")
configure_file("${BRAWL_DESKTOP_TEMPLATE}" "${desktop}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${desktop}")
