# Strict warnings, treated as errors, for one of the project's own targets.
function(ofx_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Werror)
endfunction()
