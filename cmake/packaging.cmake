# Installation of the manual page and documents, and the Debian package (cpack -G DEB).
#
# `cmake --install <build>` puts basify into bin/ (see src/CMakeLists.txt), the manual
# page basify(1) gzipped into share/man/man1/, and the licence and user's guide into
# share/doc/basify/.

# The manual page is compressed as Debian wants it; -n keeps the archive free of a
# time stamp, so the same page always gives the same bytes.
find_program(BASIFY_GZIP gzip)
set(basify_man_page ${PROJECT_SOURCE_DIR}/basify.1)
if(BASIFY_GZIP)
  set(basify_man_gz ${PROJECT_BINARY_DIR}/basify.1.gz)
  add_custom_command(
    OUTPUT ${basify_man_gz}
    COMMAND ${BASIFY_GZIP} -9 -n -c ${basify_man_page} > ${basify_man_gz}
    DEPENDS ${basify_man_page}
    COMMENT "Compressing the manual page"
    VERBATIM)
  add_custom_target(basify_man_page ALL DEPENDS ${basify_man_gz})
  install(FILES ${basify_man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  install(FILES ${basify_man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/README.md
              ${PROJECT_SOURCE_DIR}/CHANGELOG.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})


# The Debian package.
set(CPACK_PACKAGE_NAME basify)
set(CPACK_PACKAGE_VENDOR "the basify developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn a plain text file into a BASIC program")
set(CPACK_PACKAGE_DESCRIPTION
    "basify is a full-screen terminal program that asks for a text file and writes a
BASIC program that prints the text one line per PRINT statement, pausing after every
page and at the end. It keeps the 80 x 25 dialogue, the double-line frame and the
listing format of the DOS utility it rebuilds, and works over SSH and in pipes.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "basify developers")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_GENERATOR DEB)

# A source archive holds the tree without build output or version-control data.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/\\\\.cache/")

include(CPack)
