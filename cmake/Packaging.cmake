# What `cmake --install` puts in place, and the Debian and RPM packages that CPack makes of it.
# The version is the project's; the release date and the package changelogs come from
# CHANGELOG.md, whose newest section must be that version.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/Changelog.cmake)

set(BENZENE_PACKAGE_MAINTAINER "The benzene viewer developers <benzene-viewer@example.org>"
    CACHE STRING "Maintainer of the packages, as Name <address>: packagers set their own")
set(BENZENE_HOMEPAGE "https://example.org/benzene"
    CACHE STRING "Where the project and its pictures are published (docs/*.png below it)")
# The reverse-DNS identity that software centres know the program by; the desktop entry bears it.
set(BENZENE_APP_ID org.benzeneviewer.benzene)

# The packages' own revision of a release: a new package of the same sources counts it up.
set(BENZENE_PACKAGE_RELEASE 1)

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
benzene_read_changelog(${PROJECT_SOURCE_DIR}/CHANGELOG.md "${BENZENE_PACKAGE_MAINTAINER}"
                       ${BENZENE_PACKAGE_RELEASE}
                       changelog_version BENZENE_RELEASE_DATE debian_changelog rpm_changelog)
if(NOT changelog_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md's newest release is ${changelog_version}, "
                      "the project's version ${PROJECT_VERSION}: give the release its section")
endif()

set(CPACK_PACKAGE_NAME benzene)
set(CPACK_PACKAGE_VENDOR "The benzene viewer developers")
set(CPACK_PACKAGE_CONTACT "${BENZENE_PACKAGE_MAINTAINER}")

if(WIN32)
  # A zip to unpack anywhere: the program, what it is and how to run it, and the licence, side by
  # side in one folder.
  install(TARGETS benzene RUNTIME DESTINATION .)
  configure_file(packaging/README-windows.txt.in ${PROJECT_BINARY_DIR}/README.txt @ONLY
                 NEWLINE_STYLE CRLF)
  configure_file(LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME benzene-${PROJECT_VERSION}-win64)
  set(CPACK_STRIP_FILES ON)
  include(CPack)
  return()
endif()

install(TARGETS benzene RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(packaging_out ${PROJECT_BINARY_DIR}/packaging)
configure_file(packaging/benzene.1.in ${packaging_out}/benzene.1 @ONLY)
configure_file(packaging/benzene.metainfo.xml.in ${packaging_out}/${BENZENE_APP_ID}.metainfo.xml
               @ONLY)
file(WRITE ${packaging_out}/changelog.Debian "${debian_changelog}")
file(WRITE ${packaging_out}/changelog.rpm "${rpm_changelog}")

# Debian wants its changelog and man pages compressed at the highest level, without the time
# stamp that gzip would otherwise write, so that the same sources give the same package.
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(
  OUTPUT ${packaging_out}/changelog.gz ${packaging_out}/benzene.1.gz
  COMMAND ${GZIP_PROGRAM} -9n -c ${packaging_out}/changelog.Debian > ${packaging_out}/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9n -c ${packaging_out}/benzene.1 > ${packaging_out}/benzene.1.gz
  DEPENDS ${packaging_out}/changelog.Debian ${packaging_out}/benzene.1
  COMMENT "Compressing the changelog and the man page")
add_custom_target(packaging_files ALL
                  DEPENDS ${packaging_out}/changelog.gz ${packaging_out}/benzene.1.gz)

install(FILES ${packaging_out}/benzene.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/copyright ${packaging_out}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES packaging/${BENZENE_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging_out}/${BENZENE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES packaging/benzene.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive viewer of a lit benzene molecule")
# Debian and RPM show the description as it stands: lines under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Une molecule de benzene eclairee: a ball-and-stick model of benzene, six
carbons and their hydrogens, lit by four fixed-function OpenGL lights. The
keyboard turns it, switches between filled and wireframe drawing, switches
three coloured lights and shows uniform or alternating ring bonds.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY benzene)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${BENZENE_HOMEPAGE}")
# The dependencies are the shared libraries the binary loads, as dpkg-shlibdeps finds them:
# freeglut, GLU, GL and the C and C++ runtimes; nothing of the build.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELEASE ${BENZENE_PACKAGE_RELEASE})
set(CPACK_RPM_PACKAGE_SUMMARY "Interactive viewer of a lit benzene molecule")
set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${BENZENE_PACKAGE_MAINTAINER}")
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_GROUP "Applications/Engineering")
set(CPACK_RPM_PACKAGE_URL "${BENZENE_HOMEPAGE}")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RPM_CHANGELOG_FILE ${packaging_out}/changelog.rpm)
# rpm finds the shared libraries the binary needs by itself; the folders that every system has
# are not the package's own.
set(CPACK_RPM_PACKAGE_AUTOREQ ON)
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
    /usr/share/man /usr/share/man/man1 /usr/share/applications /usr/share/metainfo /usr/share/icons /usr/share/icons/hicolor
    /usr/share/icons/hicolor/scalable /usr/share/icons/hicolor/scalable/apps)
include(CPack)
