# The Debian package: `cpack -G DEB` in the build folder (scripts/package.sh)
# makes ofx-analyzer_VERSION_ARCH.deb of what `cmake --install` lays out,
# under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ofx-analyzer)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Tallora)
set(CPACK_PACKAGE_CONTACT "Tallora OFX Analyzer developers <ofx-analyzer@tallora.example>")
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
# The libraries the programs link (Qt, the C++ runtime, the C library) come
# from dpkg-shlibdeps; the component layer's library is the package's own.
# Qt loads its window-system plugins at run time, so their package is named
# here: without it the dialog could not open a window.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Packaged programs and libraries carry no symbols, as Debian's do.
set(CPACK_STRIP_FILES ON)

include(CPack)
