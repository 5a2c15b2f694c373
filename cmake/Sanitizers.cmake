# Instrumented builds. OFX_SANITIZE builds every target with AddressSanitizer
# (with its leak checker) and UndefinedBehaviorSanitizer; undefined behaviour
# stops the program, so that a test run fails on it. OFX_FUZZ adds libFuzzer's
# coverage instrumentation as well and builds the fuzz targets of fuzz/; it
# needs clang.
option(OFX_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(OFX_FUZZ "Build the libFuzzer targets in fuzz/ (clang), with the sanitizers" OFF)
# OFX_TSAN builds every target with ThreadSanitizer instead: a data race or a
# lock taken in two orders stops the program (scripts/test-threads.sh).
option(OFX_TSAN "Build with ThreadSanitizer" OFF)

if(OFX_TSAN AND (OFX_SANITIZE OR OFX_FUZZ))
  message(FATAL_ERROR "OFX_TSAN cannot be combined with OFX_SANITIZE or OFX_FUZZ")
endif()
if(OFX_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(OFX_SANITIZE OR OFX_FUZZ)
  set(ofx_sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer)
  add_compile_options(${ofx_sanitizer_flags})
  add_link_options(${ofx_sanitizer_flags})
endif()

if(OFX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "OFX_FUZZ needs clang (e.g. CXX=clang++-14)")
  endif()
  # The libraries are instrumented for coverage; only the fuzz targets link
  # libFuzzer's main (-fsanitize=fuzzer, set in fuzz/).
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
