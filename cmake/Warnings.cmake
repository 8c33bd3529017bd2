# One INTERFACE target carries the warning flags for every target of ours.
add_library(glowbench_warnings INTERFACE)
target_compile_options(glowbench_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(GLOWBENCH_WERROR)
  target_compile_options(glowbench_warnings INTERFACE -Werror)
endif()

# Hardening for what we ship: checked libc calls in optimised builds and a
# read-only, eagerly bound relocation table on ELF platforms.
if(NOT WIN32)
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  add_link_options(LINKER:-z,relro,-z,now)
endif()
