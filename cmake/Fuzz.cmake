# libFuzzer builds: every target of the tree is compiled with coverage
# instrumentation and AddressSanitizer + UndefinedBehaviorSanitizer, and the
# fuzz targets under tests/fuzz link libFuzzer's driver. Needs clang.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "GLOWBENCH_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                    -fno-omit-frame-pointer -g)
add_link_options(-fsanitize=address,undefined)
