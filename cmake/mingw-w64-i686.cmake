# Cross build of the native Windows program with Debian's MinGW-w64 (32-bit).
set(GLOWBENCH_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
