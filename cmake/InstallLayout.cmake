# Where an installation puts the program's files. The programs go to bin/;
# the component layer's library and the components, which the programs and
# the library for other programs load, go to the program's own library
# folder, lib/ofx-analyzer (the programs' help names it so). Each finds that
# folder by a path relative to its own, so an installation (or a package
# unpacked anywhere) works wherever it lies.
set(OFX_INSTALL_PROGRAM_LIBDIR lib/ofx-analyzer)
cmake_path(ABSOLUTE_PATH OFX_INSTALL_PROGRAM_LIBDIR BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX}
           OUTPUT_VARIABLE program_libdir_full)
file(RELATIVE_PATH OFX_PROGRAM_LIBDIR_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR} ${program_libdir_full})
file(RELATIVE_PATH OFX_PROGRAM_LIBDIR_FROM_LIBDIR ${CMAKE_INSTALL_FULL_LIBDIR} ${program_libdir_full})

# A program installed to bin/, finding the component layer's library in the
# program's library folder.
function(ofx_install_program target)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${OFX_PROGRAM_LIBDIR_FROM_BINDIR}")
  if(PROJECT_IS_TOP_LEVEL)
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endfunction()

# A shared library installed to the program's library folder, finding the
# libraries beside it. It is part of the library for other programs
# (component "library"), which the programs use too.
function(ofx_install_program_library target)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
  if(PROJECT_IS_TOP_LEVEL)
    install(TARGETS ${target} LIBRARY DESTINATION ${OFX_INSTALL_PROGRAM_LIBDIR} COMPONENT library)
  endif()
endfunction()
