# Shared part of the MinGW-w64 toolchain files; the including file sets
# GLOWBENCH_MINGW_TRIPLET. Everything is linked statically, so the program
# is one .exe that needs no DLL beyond the system's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_VERSION 10)
if(GLOWBENCH_MINGW_TRIPLET MATCHES "^x86_64")
  set(CMAKE_SYSTEM_PROCESSOR AMD64)
else()
  set(CMAKE_SYSTEM_PROCESSOR X86)
endif()

set(CMAKE_C_COMPILER ${GLOWBENCH_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GLOWBENCH_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${GLOWBENCH_MINGW_TRIPLET}-windres)
# Resource scripts are UTF-8.
set(CMAKE_RC_FLAGS_INIT "-c 65001")

set(CMAKE_FIND_ROOT_PATH /usr/${GLOWBENCH_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthreads all linked in: with the -posix compilers
# -static-libgcc -static-libstdc++ alone would still import libwinpthread-1.dll.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Programs built here run on this machine through Wine (tests, CTest).
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(GLOWBENCH_WINE wine)
  if(GLOWBENCH_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run)
  endif()
endif()
