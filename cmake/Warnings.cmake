# One INTERFACE target carries the warning flags for every target of ours.
add_library(glowbench_warnings INTERFACE)
target_compile_options(glowbench_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(GLOWBENCH_WERROR)
  target_compile_options(glowbench_warnings INTERFACE -Werror)
endif()
