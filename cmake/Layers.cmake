# Each folder of src/ is one layer, and a target sees the headers only of
# the layers it links: every layer's headers are reached through a folder of
# its own in the build tree, holding just a link to that layer's sources. An
# include of a layer the target does not depend on fails to build.
function(ofx_layer target)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${CMAKE_BINARY_DIR}/layers/${folder})
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
  target_compile_features(${target} PUBLIC cxx_std_20)
endfunction()

# The root through which a layer's headers are seen, for a target that needs
# only a header of it (the parser component implements the interface its
# bridge declares).
function(ofx_layer_root folder out)
  set(${out} ${CMAKE_BINARY_DIR}/layers/${folder} PARENT_SCOPE)
endfunction()

# Calculated totals are one double operation at a time, never fused, so that
# they come out the same to the bit on every compiler and processor.
function(ofx_exact_arithmetic target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -ffp-contract=off)
  endif()
endfunction()
