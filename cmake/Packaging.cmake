# The Debian packages: `cpack -G DEB` in the build folder (scripts/package.sh)
# makes PACKAGE_VERSION_ARCH.deb of what `cmake --install` lays out, under
# /usr, one package per install component.
set(OFX_PACKAGE_MAINTAINER "Tallora OFX Analyzer Developers <ofx-analyzer@tallora.com>"
  CACHE STRING "Name and address of the Debian package's maintainer, as \"Name <address>\"")
if(NOT OFX_PACKAGE_MAINTAINER MATCHES "^[^<>]*[^<> ] <[^<> @]+@[^<> @]+>$")
  message(FATAL_ERROR "OFX_PACKAGE_MAINTAINER must read \"Name <address>\", not \"${OFX_PACKAGE_MAINTAINER}\"")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# One package per component, split as Debian splits a library:
#   ofx-analyzer            the programs (what is installed without a component)
#   libofx-analyzer1        the shared library, named after its SONAME, with
#                           the component layer and the parser component,
#                           which the library and the programs load
#   libofx-analyzer-dev     headers, the .so link, the CMake package and the
#                           pkg-config file
#   python3-ofx-analyzer    the Python module and its type stubs
# Every package is made from the one source package ofx-analyzer.
set(ofx_library_package libofx-analyzer${PROJECT_VERSION_MAJOR})
set(ofx_development_package libofx-analyzer-dev)
set(ofx_python_package python3-ofx-analyzer)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Unspecified library development)
if(TARGET ofx_analyzer_python)
  list(APPEND CPACK_COMPONENTS_ALL python)
endif()
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/")
set(CPACK_PACKAGE_NAME ofx-analyzer)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Tallora)
set(CPACK_PACKAGE_CONTACT "${OFX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${OFX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SOURCE ofx-analyzer)
# Each package's Description is its synopsis line and the text below it.
# CPack would put one summary before every package's text, so none is set.
set(ofx_description_intro
  "The Tallora OFX Data Analyzer syntax-checks an OFX statement file (OFX 1.x
SGML or 2.x XML), reads its securities, positions, investment and bank
transactions and payments, and runs a fixed series of content checks over
them (security types and uniqueness, FITID uniqueness, signs, totals and
accrued interest).")
set(CPACK_DEBIAN_UNSPECIFIED_DESCRIPTION "checks OFX statement files before they are imported
${ofx_description_intro} Every stage and finding goes into a text report.
.
The package holds the command line program ofx-analyzer, which analyses one
file or every OFX file of a directory, and the desktop dialog
ofx-analyzer-gui.")
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "checks OFX statement files - shared library
${ofx_description_intro}
.
The package holds the shared library libofx-analyzer.so.1, with which a
program that imports statements analyses a file in one call and gets the
parser's outcome, every finding with its place, message and hint, and the
statements, transactions, securities and positions read; and the OFX parser
component that the library and the programs load.")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "checks OFX statement files - development files
${ofx_description_intro}
.
The package holds what a C++20 program needs to use the library
libofx-analyzer: its headers, the CMake package OfxAnalyzer
(find_package(OfxAnalyzer)) and the pkg-config file ofx-analyzer.")
set(CPACK_DEBIAN_PYTHON_DESCRIPTION "checks OFX statement files - Python 3 module
${ofx_description_intro}
.
The package holds the Python 3 module ofx_analyzer and its type stubs:
ofx_analyzer.analyze() gives a file's findings as objects and its
transactions with datetime dates and Decimal amounts.")

set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME ofx-analyzer)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME ${ofx_library_package})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${ofx_development_package})
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME ${ofx_python_package})
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The packages' Depends. The programs load the component layer and the
# parser component of the library's package, whose interface between them
# carries no version: that package, of the same version. Qt loads its
# window-system plugins at run time, so their package is named too: without
# it the dialog could not open a window. The development files go with the
# library of their version, and the Python module with the interpreter it was
# built for. The libraries the files link (the library itself, Qt, the C++
# runtime, the C library) are added by DebianPreBuild.cmake from
# dpkg-shlibdeps. CPack's own dpkg-shlibdeps step stays off: with it, CPack
# also writes postinst and postrm scripts that call ldconfig, where Debian
# uses the ldconfig trigger (below).
set(ofx_exact_library "${ofx_library_package} (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_DEPENDS "${ofx_exact_library}, qt6-qpa-plugins")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${ofx_exact_library}")
if(TARGET ofx_analyzer_python)
  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  math(EXPR python_next_minor "${Python3_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
    "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}~), python3 (<< ${Python3_VERSION_MAJOR}.${python_next_minor})")
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
# Packaged programs and libraries carry no symbols, as Debian's do;
# DebianPreBuild.cmake also removes the sections they do not need.
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianPreBuild.cmake)
set(CPACK_OFX_STRIP ${CMAKE_STRIP})
set(CPACK_OFX_LIBRARY_COMPONENT library)

# The library package's control files: the symbols file, which names the
# release that brought each symbol of the library; the shlibs file, the
# release with the newest of them, for tools that read no symbols file; and
# the ldconfig trigger, which updates the linker's cache when the library
# comes or goes. libofx-analyzer.symbols.in gives one line for each version
# node of the library's version script (src/api/ofx-analyzer.map), with the
# release that brought it; DebianPreBuild.cmake lists the node's symbols
# from the library packed (dpkg-gensymbols) and stops when the library
# exports a symbol of no node listed there.
set(control_dir ${PROJECT_BINARY_DIR}/package-control)
set(OFX_SOVERSION ${PROJECT_VERSION_MAJOR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/libofx-analyzer.symbols.in ${control_dir}/symbols.in @ONLY)
file(STRINGS ${control_dir}/symbols.in symbol_lines REGEX "^ ")
set(newest_interface 0)
foreach(line IN LISTS symbol_lines)
  string(REGEX REPLACE ".* " "" since "${line}")
  if(since VERSION_GREATER newest_interface)
    set(newest_interface ${since})
  endif()
endforeach()
file(WRITE ${control_dir}/shlibs "libofx-analyzer ${OFX_SOVERSION} ${ofx_library_package} (>= ${newest_interface})\n")
file(WRITE ${control_dir}/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA ${control_dir}/shlibs ${control_dir}/symbols ${control_dir}/triggers)
set(CPACK_OFX_SYMBOLS_SOURCE ${CMAKE_CURRENT_LIST_DIR}/libofx-analyzer.symbols.in)
set(CPACK_OFX_SYMBOLS_TEMPLATE ${control_dir}/symbols.in)
set(CPACK_OFX_SYMBOLS_FILE ${control_dir}/symbols)
set(CPACK_OFX_SHLIBS_FILE ${control_dir}/shlibs)
set(CPACK_OFX_LIBRARY_PACKAGE ${ofx_library_package})
set(CPACK_OFX_LIBRARY_FILE ${CMAKE_INSTALL_LIBDIR}/libofx-analyzer.so.${OFX_SOVERSION})
set(CPACK_OFX_PROGRAM_LIBDIR ${OFX_INSTALL_PROGRAM_LIBDIR})

# The packages' copyright file, in Debian's machine-readable format, made
# from LICENSE: its copyright line and the licence text after it.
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
# Every package has both in its documentation folder.
set(ofx_components Unspecified library development python)
set(ofx_packages ofx-analyzer ${ofx_library_package} ${ofx_development_package} ${ofx_python_package})
foreach(component package IN ZIP_LISTS ofx_components ofx_packages)
  if(component IN_LIST CPACK_COMPONENTS_ALL)
    install(FILES ${PROJECT_BINARY_DIR}/package-docs/copyright ${changelog}.gz
      DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
  endif()
endforeach()

include(CPack)
