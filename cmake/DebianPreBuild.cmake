# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) once every package's files are laid
# out in its staging folder (one folder per install component) and before
# the packages are made of them. For the programs and libraries there (ELF
# files):
# - removes the sections that a stripped file does not need (.comment, .note),
#   as Debian's own packaging does;
# - writes the library package's symbols file (dpkg-gensymbols);
# - adds the packages that provide the libraries they link to each package's
#   Depends, from dpkg-shlibdeps. CPack's own step for that is off (see
#   Packaging.cmake): it would also add ldconfig calls in maintainer scripts.
set(staging ${CPACK_TEMPORARY_DIRECTORY})
set(elf_components)
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  file(GLOB_RECURSE files LIST_DIRECTORIES false ${staging}/${component}/*)
  set(elf_files_${component})
  foreach(file IN LISTS files)
    if(NOT IS_SYMLINK ${file})
      file(READ ${file} magic LIMIT 4 HEX)
      if(magic STREQUAL "7f454c46")
        list(APPEND elf_files_${component} ${file})
      endif()
    endif()
  endforeach()
  if(elf_files_${component})
    list(APPEND elf_components ${component})
  endif()
endforeach()
if(NOT elf_components)
  return()
endif()

if(NOT CPACK_OFX_STRIP)
  message(FATAL_ERROR "No strip program was found when the build was configured")
endif()
foreach(component IN LISTS elf_components)
  execute_process(COMMAND ${CPACK_OFX_STRIP} --remove-section=.comment --remove-section=.note ${elf_files_${component}}
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CPACK_OFX_STRIP} failed on ${elf_files_${component}}")
  endif()
endforeach()

find_program(OFX_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(OFX_DPKG_GENSYMBOLS dpkg-gensymbols)
if(NOT OFX_DPKG_SHLIBDEPS OR NOT OFX_DPKG_GENSYMBOLS)
  message(FATAL_ERROR "dpkg-shlibdeps and dpkg-gensymbols (package dpkg-dev) are not installed")
endif()
# dpkg-gensymbols and dpkg-shlibdeps want a debian/control file in their
# working folder, and a DEBIAN folder at the root of each package's tree,
# from which dpkg-shlibdeps resolves $ORIGIN in the files' run paths. The
# DEBIAN folders must go again before the packages are made.
set(work ${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps)
set(library_tree ${staging}/${CPACK_OFX_LIBRARY_COMPONENT})
file(REMOVE_RECURSE ${work})
file(WRITE ${work}/debian/control "")
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  file(MAKE_DIRECTORY ${staging}/${component}/DEBIAN)
endforeach()
macro(remove_control_folders)
  foreach(tree IN LISTS CPACK_COMPONENTS_ALL)
    file(REMOVE_RECURSE ${staging}/${tree}/DEBIAN)
  endforeach()
  file(REMOVE_RECURSE ${work})
endmacro()

# The symbols file: every symbol the library exports, with the release that
# brought its version node. Any difference from the template stops the
# packing (-c4): a symbol of a node it does not list (a new node in the
# version script), a listed node that went away, a library more or less.
execute_process(COMMAND ${OFX_DPKG_GENSYMBOLS} -p${CPACK_OFX_LIBRARY_PACKAGE} -v${CPACK_PACKAGE_VERSION}
                        -P${library_tree} -I${CPACK_OFX_SYMBOLS_TEMPLATE} -O${CPACK_OFX_SYMBOLS_FILE} -c4
                        -e${library_tree}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_OFX_LIBRARY_FILE}
  WORKING_DIRECTORY ${work}
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  remove_control_folders()
  message(FATAL_ERROR "dpkg-gensymbols: the library's symbols differ from ${CPACK_OFX_SYMBOLS_SOURCE} (a version node of the library that it does not list?):\n${output}${errors}")
endif()

# A file that links the library depends on its package from the release
# that brought the symbols it uses: the library's tree is searched first
# (-S), with its symbols and shlibs files in its DEBIAN folder. The
# component layer, which the programs find in the library's package (-l),
# carries no version and needs no dependency of its own.
file(COPY ${CPACK_OFX_SYMBOLS_FILE} ${CPACK_OFX_SHLIBS_FILE} DESTINATION ${library_tree}/DEBIAN)
foreach(component IN LISTS elf_components)
  execute_process(COMMAND ${OFX_DPKG_SHLIBDEPS} -O -S${library_tree} -l${library_tree}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_OFX_PROGRAM_LIBDIR}
                          ${elf_files_${component}}
    WORKING_DIRECTORY ${work}
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors
    RESULT_VARIABLE status
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0 OR NOT output MATCHES "^shlibs:Depends=(.+)$")
    remove_control_folders()
    message(FATAL_ERROR "dpkg-shlibdeps failed for ${component}: ${errors}${output}")
  endif()
  set(library_depends "${CMAKE_MATCH_1}")
  # The private libraries carry no version in their names, which
  # dpkg-shlibdeps notes for each; any other message is shown.
  string(REGEX REPLACE "dpkg-shlibdeps: warning: can't extract name and version from library name '[^'\n]*'\n" ""
         errors "${errors}")
  if(NOT errors STREQUAL "")
    message(WARNING "dpkg-shlibdeps (${component}): ${errors}")
  endif()
  string(TOUPPER ${component} variable)
  set(variable CPACK_DEBIAN_${variable}_PACKAGE_DEPENDS)
  if(${variable})
    string(APPEND ${variable} ", ${library_depends}")
  else()
    set(${variable} "${library_depends}")
  endif()
endforeach()
remove_control_folders()
