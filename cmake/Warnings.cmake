# Strict warnings, treated as errors, for one of the project's own targets.
# The options are those GCC and clang share; another compiler builds with its
# own defaults.
function(ofx_set_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Werror)
  endif()
  # In code built with the sanitizers, GCC's flow analysis reports values as
  # possibly uninitialised that are not (in <regex>, among others); the
  # sanitizers themselves catch the real ones.
  if(OFX_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
endfunction()
