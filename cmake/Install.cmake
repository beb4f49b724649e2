# What `cmake --install` puts under the prefix, and the Debian package made of it
# (`cpack -G DEB` in the build folder). The installed binary finds its content in
# ../share/sandcrest beside its own bin/ folder, wherever the prefix is.
include(GNUInstallDirs)

set(SANDCREST_APP_ID org.sandcrest.Sandcrest)
install(TARGETS sandcrest RUNTIME DESTINATION bin)
install(DIRECTORY content/ DESTINATION share/sandcrest PATTERN "*.py" EXCLUDE)
install(FILES packaging/${SANDCREST_APP_ID}.desktop DESTINATION share/applications)
install(FILES packaging/${SANDCREST_APP_ID}.metainfo.xml DESTINATION share/metainfo)
# The icons are drawn by tools/gen_icons.py.
install(DIRECTORY packaging/icons/hicolor DESTINATION share/icons)
install(FILES packaging/sandcrest.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sandcrest)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Sandcrest developers")
set(CPACK_PACKAGE_CONTACT "The Sandcrest developers <developers@sandcrest.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "off-road driving game")
set(CPACK_PACKAGE_DESCRIPTION "Sandcrest is a single-player off-road driving game. Race a countdown
along a chain of checkpoints to the finish in fifteen arena levels, by day
or on a rainy night, buy vehicles with the coins the levels pay, or haul
cargo to a drop zone without losing it. Keyboard, mouse and game
controller; progress and settings are saved.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries' packages, worked out by dpkg-shlibdeps from the binary.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)
