# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) once the package's files are laid
# out in its staging folder and before the package is made of them. For the
# programs and libraries there (ELF files):
# - removes the sections that a stripped file does not need (.comment, .note),
#   as Debian's own packaging does;
# - adds the packages that provide the libraries they link to the package's
#   Depends, from dpkg-shlibdeps. CPack's own step for that is off (see
#   Packaging.cmake): it would also add ldconfig calls in maintainer scripts.
set(staging ${CPACK_TEMPORARY_DIRECTORY})
file(GLOB_RECURSE files LIST_DIRECTORIES false ${staging}/*)
set(elf_files)
foreach(file IN LISTS files)
  if(NOT IS_SYMLINK ${file})
    file(READ ${file} magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
      list(APPEND elf_files ${file})
    endif()
  endif()
endforeach()
if(NOT elf_files)
  return()
endif()

if(NOT CPACK_OFX_STRIP)
  message(FATAL_ERROR "No strip program was found when the build was configured")
endif()
execute_process(COMMAND ${CPACK_OFX_STRIP} --remove-section=.comment --remove-section=.note ${elf_files}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${CPACK_OFX_STRIP} failed on ${elf_files}")
endif()

find_program(OFX_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT OFX_DPKG_SHLIBDEPS)
  message(FATAL_ERROR "dpkg-shlibdeps (package dpkg-dev) is not installed")
endif()
# dpkg-shlibdeps wants a debian/control file in its working folder, and a
# DEBIAN folder at the root of the package's tree, from which it resolves
# $ORIGIN in the files' run paths: the private libraries are then found in
# the package itself and need no dependency. The DEBIAN folder must go again
# before the package is made.
set(work ${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps)
file(REMOVE_RECURSE ${work})
file(WRITE ${work}/debian/control "")
file(MAKE_DIRECTORY ${staging}/DEBIAN)
execute_process(COMMAND ${OFX_DPKG_SHLIBDEPS} -O ${elf_files}
  WORKING_DIRECTORY ${work}
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
  OUTPUT_STRIP_TRAILING_WHITESPACE)
file(REMOVE_RECURSE ${staging}/DEBIAN ${work})
if(NOT status EQUAL 0 OR NOT output MATCHES "^shlibs:Depends=(.+)$")
  message(FATAL_ERROR "dpkg-shlibdeps failed: ${errors}${output}")
endif()
set(library_depends "${CMAKE_MATCH_1}")
# The private libraries carry no version in their names, which
# dpkg-shlibdeps notes for each; any other message is shown.
string(REGEX REPLACE "dpkg-shlibdeps: warning: can't extract name and version from library name '[^'\n]*'\n" ""
       errors "${errors}")
if(NOT errors STREQUAL "")
  message(WARNING "dpkg-shlibdeps: ${errors}")
endif()
if(CPACK_DEBIAN_PACKAGE_DEPENDS)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${library_depends}")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${library_depends}")
endif()
