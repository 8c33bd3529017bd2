# OSC packets read with oscpack. On Linux Debian's liboscpack-dev; in the
# MinGW builds the osc/ parsing sources of Debian's source package
# (scripts/mingw-oscpack fetches and unpacks them once per machine into
# GLOWBENCH_OSCPACK_SOURCE), compiled into the program statically; the
# libFuzzer tree compiles the same sources, so that the sanitizers and the
# fuzzer's coverage see inside oscpack too.
# Included from the top level: the core's tests and the fuzz targets read
# OSC too, in trees without the shells.
add_library(glowbench_osc_reading STATIC ${CMAKE_CURRENT_LIST_DIR}/osc_reading.cpp
                                         ${CMAKE_CURRENT_LIST_DIR}/osc_reading.h)
target_include_directories(glowbench_osc_reading PUBLIC ${PROJECT_SOURCE_DIR}/src)
if((CMAKE_CROSSCOMPILING AND WIN32) OR GLOWBENCH_FUZZ)
  set(GLOWBENCH_OSCPACK_SOURCE /var/cache/glowbench-mingw/oscpack-1.1.0
      CACHE PATH "Debian's oscpack sources, unpacked by scripts/mingw-oscpack")
  if(NOT EXISTS ${GLOWBENCH_OSCPACK_SOURCE}/osc/OscReceivedElements.cpp)
    message(FATAL_ERROR "oscpack sources not found in ${GLOWBENCH_OSCPACK_SOURCE}: "
                        "run scripts/mingw-oscpack")
  endif()
  add_library(glowbench_oscpack STATIC
              ${GLOWBENCH_OSCPACK_SOURCE}/osc/OscReceivedElements.cpp
              ${GLOWBENCH_OSCPACK_SOURCE}/osc/OscOutboundPacketStream.cpp
              ${GLOWBENCH_OSCPACK_SOURCE}/osc/OscTypes.cpp)
  target_include_directories(glowbench_oscpack SYSTEM PUBLIC ${GLOWBENCH_OSCPACK_SOURCE})
  target_compile_options(glowbench_oscpack PRIVATE -w)
  target_link_libraries(glowbench_osc_reading PUBLIC glowbench_oscpack)
else()
  find_path(GLOWBENCH_OSCPACK_INCLUDE osc/OscReceivedElements.h PATH_SUFFIXES oscpack REQUIRED)
  find_library(GLOWBENCH_OSCPACK_LIBRARY oscpack REQUIRED)
  target_include_directories(glowbench_osc_reading SYSTEM PUBLIC ${GLOWBENCH_OSCPACK_INCLUDE})
  target_link_libraries(glowbench_osc_reading PUBLIC ${GLOWBENCH_OSCPACK_LIBRARY})
endif()
target_link_libraries(glowbench_osc_reading PUBLIC glowbench_core PRIVATE glowbench_warnings)
