# The Debian package: `cpack -G DEB` in the build folder (scripts/package.sh)
# makes ofx-analyzer_VERSION_ARCH.deb of what `cmake --install` lays out,
# under /usr.
set(OFX_PACKAGE_MAINTAINER "Tallora OFX Analyzer Developers <ofx-analyzer@tallora.com>"
  CACHE STRING "Name and address of the Debian package's maintainer, as \"Name <address>\"")
if(NOT OFX_PACKAGE_MAINTAINER MATCHES "^[^<>]*[^<> ] <[^<> @]+@[^<> @]+>$")
  message(FATAL_ERROR "OFX_PACKAGE_MAINTAINER must read \"Name <address>\", not \"${OFX_PACKAGE_MAINTAINER}\"")
endif()

set(CPACK_GENERATOR DEB)
# The package holds the programs: what is installed without a component of
# its own. The library for other programs, its development files and the
# Python module are installed as components "library", "development" and
# "python".
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/")
set(CPACK_PACKAGE_NAME ofx-analyzer)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Tallora)
set(CPACK_PACKAGE_CONTACT "${OFX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${OFX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "checks OFX statement files before they are imported")
set(CPACK_PACKAGE_DESCRIPTION
  "The Tallora OFX Data Analyzer syntax-checks an OFX statement file (OFX 1.x
SGML or 2.x XML), reads its securities, positions, investment and bank
transactions and payments, and runs a fixed series of content checks over
them (security types and uniqueness, FITID uniqueness, signs, totals and
accrued interest). Every stage and finding goes into a text report.
.
The package holds the command line program ofx-analyzer, which analyses one
file or every OFX file of a directory, and the desktop dialog
ofx-analyzer-gui.")

set(CPACK_DEBIAN_PACKAGE_NAME ofx-analyzer)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Qt loads its window-system plugins at run time, so their package is named
# here: without it the dialog could not open a window. The libraries the
# programs link (Qt, the C++ runtime, the C library) are added by
# DebianPreBuild.cmake from dpkg-shlibdeps. CPack's own dpkg-shlibdeps step
# stays off: with it, CPack also writes postinst and postrm scripts that call
# ldconfig for any library under /usr/lib, and the package's libraries lie in
# its private folder, which ldconfig does not search.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
# Packaged programs and libraries carry no symbols, as Debian's do;
# DebianPreBuild.cmake also removes the sections they do not need.
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianPreBuild.cmake)
set(CPACK_OFX_STRIP ${CMAKE_STRIP})

# The package's copyright file, in Debian's machine-readable format, made
# from LICENSE: its copyright line and the licence text after it.
set(ofx_package_docdir ${CMAKE_INSTALL_DATADIR}/doc/ofx-analyzer)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence_text)
if(NOT licence_text MATCHES "^MIT License\n+Copyright \\(c\\) ([0-9-]+) ([^\n]+)\n+(.*[^\n])\n*$")
  message(FATAL_ERROR "LICENSE does not begin with \"MIT License\" and its copyright line")
endif()
set(copyright_years ${CMAKE_MATCH_1})
set(copyright_holder ${CMAKE_MATCH_2})
set(licence_body ${CMAKE_MATCH_3})
# A field's further lines begin with a space; an empty line is " .".
string(REPLACE "\n\n" "\n.\n" licence_body "${licence_body}")
string(REPLACE "\n" "\n " licence_body "${licence_body}")
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/package-docs/copyright CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ofx-analyzer
Upstream-Contact: \${OFX_PACKAGE_MAINTAINER}

Files: *
Copyright: \${copyright_years} \${copyright_holder}
License: Expat

License: Expat
 \${licence_body}
")

# changelog.gz: CHANGELOG.md as a Debian changelog, compressed as Debian
# keeps it. Its settings lie in a file of their own, rewritten only when they
# change, so that a new maintainer or version remakes it.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(changelog ${PROJECT_BINARY_DIR}/package-docs/changelog)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/package-docs/changelog-settings.cmake CONTENT
"set(PACKAGE ofx-analyzer)
set(VERSION [==[\${PROJECT_VERSION}]==])
set(MAINTAINER [==[\${OFX_PACKAGE_MAINTAINER}]==])
")
add_custom_command(OUTPUT ${changelog}.gz
  COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/CHANGELOG.md -DOUTPUT=${changelog}
          -DSETTINGS=${PROJECT_BINARY_DIR}/package-docs/changelog-settings.cmake
          -P ${CMAKE_CURRENT_LIST_DIR}/DebianChangelog.cmake
  COMMAND ${GZIP_PROGRAM} -9 -n -f ${changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${CMAKE_CURRENT_LIST_DIR}/DebianChangelog.cmake
          ${PROJECT_BINARY_DIR}/package-docs/changelog-settings.cmake
  COMMENT "Making the Debian changelog from CHANGELOG.md"
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${changelog}.gz)
install(FILES ${PROJECT_BINARY_DIR}/package-docs/copyright ${changelog}.gz DESTINATION ${ofx_package_docdir})

include(CPack)
