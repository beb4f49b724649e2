# What `cmake --install` puts under the prefix, and the Debian package made of it
# (`cpack -G DEB` in the build folder). The installed binary finds its content in
# ../share/sandcrest beside its own folder, wherever the prefix is.
#
# Install components: `common` is everything but the binary and the desktop entry;
# `prefix` puts the binary in bin/ (what `cmake --install` does); `deb`, left out
# of a plain install, puts it in games/ as Debian keeps games, with a desktop
# entry that starts it from there. The package is made of `common` and `deb`.
include(GNUInstallDirs)

set(SANDCREST_APP_ID org.sandcrest.Sandcrest)
set(SANDCREST_DOCDIR share/doc/sandcrest)
set(SANDCREST_PACKAGE_BINDIR games)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "The Sandcrest developers <developers@sandcrest.example>")
find_program(GZIP gzip REQUIRED)

# The package's desktop entry: the committed one with Exec pointing into games/.
set(desktop_entry ${CMAKE_SOURCE_DIR}/packaging/${SANDCREST_APP_ID}.desktop)
set(SANDCREST_DEB_DESKTOP_ENTRY ${CMAKE_BINARY_DIR}/packaging/deb/${SANDCREST_APP_ID}.desktop)
file(READ ${desktop_entry} entry)
string(REPLACE "\nExec=sandcrest " "\nExec=${CPACK_PACKAGING_INSTALL_PREFIX}/${SANDCREST_PACKAGE_BINDIR}/sandcrest "
       deb_entry "${entry}")
if(deb_entry STREQUAL entry)
  message(FATAL_ERROR "${desktop_entry}: no \"Exec=sandcrest ...\" line to point into ${SANDCREST_PACKAGE_BINDIR}/")
endif()
file(CONFIGURE OUTPUT ${SANDCREST_DEB_DESKTOP_ENTRY} CONTENT "${deb_entry}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${desktop_entry})

# The man page and the changelog (written from NEWS.md), gzipped as Debian keeps them.
set(man_gz ${CMAKE_BINARY_DIR}/packaging/sandcrest.6.gz)
set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog)
set(metainfo ${CMAKE_SOURCE_DIR}/packaging/${SANDCREST_APP_ID}.metainfo.xml)
add_custom_command(OUTPUT ${man_gz}
  COMMAND ${CMAKE_COMMAND} -DGZIP=${GZIP} -DIN=${CMAKE_SOURCE_DIR}/packaging/sandcrest.6 -DOUT=${man_gz}
          -P ${CMAKE_SOURCE_DIR}/cmake/Gzip.cmake
  DEPENDS packaging/sandcrest.6 cmake/Gzip.cmake
  COMMENT "Compressing the man page" VERBATIM)
add_custom_command(OUTPUT ${changelog}.gz
  COMMAND ${CMAKE_COMMAND} -DNEWS=${CMAKE_SOURCE_DIR}/NEWS.md -DMETAINFO=${metainfo} -DVERSION=${PROJECT_VERSION}
          -DPACKAGE=sandcrest "-DMAINTAINER=${CPACK_PACKAGE_CONTACT}" -DOUT=${changelog}
          -P ${CMAKE_SOURCE_DIR}/cmake/Changelog.cmake
  COMMAND ${CMAKE_COMMAND} -DGZIP=${GZIP} -DIN=${changelog} -DOUT=${changelog}.gz -P ${CMAKE_SOURCE_DIR}/cmake/Gzip.cmake
  DEPENDS NEWS.md ${metainfo} cmake/Changelog.cmake cmake/Gzip.cmake
  COMMENT "Writing the changelog from NEWS.md" VERBATIM)
add_custom_target(package_docs ALL DEPENDS ${man_gz} ${changelog}.gz)

install(TARGETS sandcrest RUNTIME DESTINATION bin COMPONENT prefix)
install(FILES ${desktop_entry} DESTINATION share/applications COMPONENT prefix)
install(TARGETS sandcrest RUNTIME DESTINATION ${SANDCREST_PACKAGE_BINDIR} COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${SANDCREST_DEB_DESKTOP_ENTRY} DESTINATION share/applications COMPONENT deb EXCLUDE_FROM_ALL)

install(DIRECTORY content/ DESTINATION share/sandcrest COMPONENT common PATTERN "*.py" EXCLUDE)
install(FILES ${metainfo} DESTINATION share/metainfo COMPONENT common)
# The icons are drawn by tools/gen_icons.py.
install(DIRECTORY packaging/icons/hicolor DESTINATION share/icons COMPONENT common)
install(FILES ${man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT common)
install(FILES packaging/copyright ${changelog}.gz DESTINATION ${SANDCREST_DOCDIR} COMPONENT common)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sandcrest)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Sandcrest developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "off-road driving game")
set(CPACK_PACKAGE_DESCRIPTION "Sandcrest is a single-player off-road driving game. Race a countdown
along a chain of checkpoints to the finish in fifteen arena levels, by day
or on a rainy night, buy vehicles with the coins the levels pay, or haul
cargo to a drop zone without losing it. Keyboard, mouse and game
controller; progress and settings are saved.")
set(CPACK_STRIP_FILES ON)
# One package of the components that make the Debian layout.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL common deb)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries' packages, worked out by dpkg-shlibdeps from the binary.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# `sandcrest adlab --report` puts Debian's chart library inside the page it writes;
# the window's text and titles are in DejaVu Sans (without it: the built-in font).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libjs-chart.js, fonts-dejavu-core")
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)
