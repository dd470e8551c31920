# Installs corvanta as a Linux desktop program: the program, a desktop entry and the packaging icons in
# the hicolor theme, all named by the application's identifier, which is also the program's Wayland app
# id and X11 WM_CLASS, so that the desktop matches its windows to the entry. `cpack -G DEB` in the build
# folder makes a Debian package of the same files.
include(GNUInstallDirs)

# The configuration's identity; a unit test keeps them equal to the built-in configuration.
set(CORVANTA_APP_ID "com.corvanta.desktop")
set(CORVANTA_PRODUCT_NAME "Corvanta")
set(CORVANTA_SUMMARY "The Velmo service in a desktop window, with sign-in, notifications and a tray icon")
if(NOT TARGET corvanta)
  return()
endif()

install(TARGETS corvanta RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS corvanta_web_extension LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/corvanta)

set(entry ${CMAKE_BINARY_DIR}/packaging/${CORVANTA_APP_ID}.desktop)
configure_file(${CMAKE_SOURCE_DIR}/packaging/linux/desktop-entry.in ${entry} @ONLY)
install(FILES ${entry} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The PNG icons of the configuration's bundle section, by the size they hold.
foreach(icon IN ITEMS "32x32.png:32x32" "128x128.png:128x128" "128x128@2x.png:256x256")
  string(REPLACE ":" ";" parts ${icon})
  list(GET parts 0 file)
  list(GET parts 1 size)
  install(FILES ${CMAKE_SOURCE_DIR}/icons/${file} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps
          RENAME ${CORVANTA_APP_ID}.png)
endforeach()

set(CPACK_PACKAGE_NAME corvanta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${CORVANTA_SUMMARY})
set(CPACK_PACKAGE_CONTACT "Corvanta maintainers <maintainers@corvanta.example>" CACHE STRING
    "Maintainer of the Debian package")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
