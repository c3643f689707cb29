# Installation of the manual page and documents, and the Debian package (cpack -G DEB).
#
# `cmake --install <build>` puts basify into bin/ (see src/CMakeLists.txt), the manual
# page basify(1) gzipped into share/man/man1/, the copyright file, the changelogs and
# the user's guide into share/doc/basify/, with the examples in examples/ there, and the
# bash completion into share/bash-completion/completions/.

# Installs SOURCE into DESTINATION gzipped, as Debian wants manual pages and changelogs
# (plain where there is no gzip); -n keeps the archive free of a time stamp, so the same
# file always gives the same bytes. TARGET names the build step, WHAT says what it packs.
find_program(BASIFY_GZIP gzip)
function(basify_install_gzipped source gzipped destination target what)
  if(BASIFY_GZIP)
    set(output ${PROJECT_BINARY_DIR}/${gzipped})
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${BASIFY_GZIP} -9 -n -c ${source} > ${output}
      DEPENDS ${source}
      COMMENT "Compressing ${what}"
      VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${output})
    install(FILES ${output} DESTINATION ${destination})
  else()
    install(FILES ${source} DESTINATION ${destination})
  endif()
endfunction()

basify_install_gzipped(${PROJECT_SOURCE_DIR}/basify.1 basify.1.gz
  ${CMAKE_INSTALL_MANDIR}/man1 basify_man_page "the manual page")

# Who answers for the package, in the form Debian wants: a name and a mail address.
set(BASIFY_CONTACT "basify developers <basify@example.org>")

# The copyright file, in Debian's machine-readable form, made from LICENSE so that the
# two never differ: its copyright line, and its text from "Permission" on, every line
# indented by one blank and every empty line written as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE basify_license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" basify_copyright_line "${basify_license}")
set(basify_copyright_holder ${CMAKE_MATCH_1})
string(FIND "${basify_license}" "Permission" basify_permission_at)
if(NOT basify_copyright_line OR basify_permission_at LESS 0)
  message(FATAL_ERROR "LICENSE lacks its copyright line or its permission text")
endif()
string(SUBSTRING "${basify_license}" ${basify_permission_at} -1 basify_license_text)
string(STRIP "${basify_license_text}" basify_license_text)
string(REPLACE "\n\n" "\n.\n" basify_license_text "${basify_license_text}")
string(REPLACE "\n" "\n " basify_license_text "${basify_license_text}")
file(WRITE ${PROJECT_BINARY_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: basify
Upstream-Contact: ${BASIFY_CONTACT}

Files: *
Copyright: ${basify_copyright_holder}
License: Expat
 ${basify_license_text}
")

# The Debian changelog (cmake/debian/changelog) sums up each version for the package;
# CHANGELOG.md tells the changes in full. Its newest entry must be this version.
set(basify_debian_changelog ${PROJECT_SOURCE_DIR}/cmake/debian/changelog)
file(STRINGS ${basify_debian_changelog} basify_changelog_top LIMIT_COUNT 1)
if(NOT basify_changelog_top MATCHES "^basify \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/debian/changelog begins with \"${basify_changelog_top}\", "
                      "not with an entry for basify ${PROJECT_VERSION}")
endif()
basify_install_gzipped(${basify_debian_changelog} changelog.gz ${CMAKE_INSTALL_DOCDIR}
  basify_changelog "the Debian changelog")

install(FILES ${PROJECT_BINARY_DIR}/copyright ${PROJECT_SOURCE_DIR}/README.md
              ${PROJECT_SOURCE_DIR}/CHANGELOG.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# The bash completion of the options and names, where bash-completion looks for it.
install(FILES ${PROJECT_SOURCE_DIR}/completion/basify.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME basify)

# The Debian package.
set(CPACK_PACKAGE_NAME basify)
set(CPACK_PACKAGE_VENDOR "the basify developers")
set(CPACK_PACKAGE_CONTACT ${BASIFY_CONTACT})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn a plain text file into a BASIC program")
# Debian shows these lines as they are, after one blank: each at most 79 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "basify asks for a text file and writes a BASIC program that, when it is run,
clears the screen, prints the text one line per PRINT statement, waits for a
key after every page and waits for a last key at the end. It is a full-screen
program with an 80 x 25 dialogue in a double-line frame, for people who keep
old machines and old BASIC alive, and it works on today's terminals, over SSH
and in pipes. basify SOURCE LISTING converts without the dialogue, for scripts,
make and cron.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${BASIFY_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_GENERATOR DEB)

# A source archive holds the tree without build output or version-control data.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/\\\\.cache/")

include(CPack)
