# cmake --install of a build (scripts/play's release build, or any): the game, its content, a
# desktop launcher and its icon, in the usual places under the prefix:
#
#   <prefix>/bin/brawl-isle
#   <prefix>/share/brawl-isle/content/                    the built content, without build inputs
#   <prefix>/share/applications/brawl-isle.desktop
#   <prefix>/share/icons/hicolor/256x256/apps/brawl-isle.png
#
# The game finds its content from where its executable is (bin/../share/brawl-isle/content), so an
# installed prefix can be moved or used from anywhere. The launcher names the executable and the icon
# by absolute path, written at install time for the prefix actually installed to (cmake --install
# --prefix DIR works; DESTDIR stages without changing those paths).
include(GNUInstallDirs)

install(TARGETS brawl-isle RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${BRAWL_CONTENT_OUTPUT_DIR}/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/brawl-isle/content
  # The sound recipes are inputs of the build; a file being written has a .partial name.
  PATTERN "recipes" EXCLUDE
  PATTERN "*.partial" EXCLUDE)

set(BRAWL_ICON_DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
if(TARGET brawl_icon)
  install(FILES ${CMAKE_BINARY_DIR}/icons/brawl-isle.png DESTINATION ${BRAWL_ICON_DESTINATION})
endif()

# Written at install time, when the prefix is known (cmake/InstallDesktopEntry.cmake).
install(CODE "
  set(BRAWL_DESKTOP_TEMPLATE \"${CMAKE_SOURCE_DIR}/app/desktop/brawl-isle.desktop.in\")
  set(BRAWL_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(BRAWL_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  set(BRAWL_ICON_DESTINATION \"${BRAWL_ICON_DESTINATION}\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/InstallDesktopEntry.cmake\")
")
