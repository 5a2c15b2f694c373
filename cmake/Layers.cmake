# Each library is a layer, and a target sees the headers only of the
# libraries it links: a library's headers are reached through a folder of its
# own in the build tree, holding a link to each header it lists among its
# sources, under its source folder's name. An include of a library the target
# does not link fails to build, also when two libraries share a source folder.
function(ofx_layer target)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  get_target_property(sources ${target} SOURCES)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  ofx_link_headers(${root}/${folder} ${CMAKE_CURRENT_SOURCE_DIR} ${sources})
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
  target_compile_features(${target} PUBLIC cxx_std_20)
endfunction()

# Makes folder hold a link to each header among the files (of from_folder),
# and nothing else: a header no longer listed goes with the next configure.
function(ofx_link_headers folder from_folder)
  file(REMOVE_RECURSE ${folder})
  file(MAKE_DIRECTORY ${folder})
  foreach(file ${ARGN})
    if(file MATCHES "\\.(h|inc)$")
      get_filename_component(name ${file} NAME)
      file(CREATE_LINK ${from_folder}/${file} ${folder}/${name} SYMBOLIC)
    endif()
  endforeach()
endfunction()

# The root through which a library's headers are seen, for a target that
# needs only a header of it and links nothing of it (the component's byte
# scans tested on their own).
function(ofx_layer_root target out)
  set(${out} ${CMAKE_BINARY_DIR}/layers/${target} PARENT_SCOPE)
endfunction()

# A root through which only the named headers of the source folder folder
# are seen, for a target that needs just those (the parser component
# implements the interface its bridge declares, and sees no other header of
# the bridge).
function(ofx_headers_root target folder out)
  set(root ${CMAKE_BINARY_DIR}/layers/${target}-headers)
  ofx_link_headers(${root}/${folder} ${PROJECT_SOURCE_DIR}/src/${folder} ${ARGN})
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# Calculated totals are one double operation at a time, never fused, so that
# they come out the same to the bit on every compiler and processor.
function(ofx_exact_arithmetic target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -ffp-contract=off)
  endif()
endfunction()
