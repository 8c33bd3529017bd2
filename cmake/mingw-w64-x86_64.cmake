# Cross build of the native Windows program with Debian's MinGW-w64 (64-bit).
# The -posix compilers are used: the default (win32) thread model has no
# std::mutex, which GoogleTest needs.
set(GLOWBENCH_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
