# Strict warnings, treated as errors, for one of the project's own targets.
function(ofx_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Werror)
  # In code built with the sanitizers, GCC's flow analysis reports values as
  # possibly uninitialised that are not (in <regex>, among others); the
  # sanitizers themselves catch the real ones.
  if(OFX_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
endfunction()
