# The hardening Debian's own packages have: checked buffer functions in
# optimised builds, and a read-only relocation table bound at start.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT OFX_SANITIZE AND NOT OFX_FUZZ AND NOT OFX_TSAN)
  add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
