#pragma once

#include <cstdio>
#include <cstdlib>

// A property of the code under test that must hold for every input: a
// failure prints the property and aborts, which libFuzzer reports as a crash
// and keeps the input.
#define GB_FUZZ_CHECK(cond)                                                                        \
  do {                                                                                             \
    if (!(cond)) {                                                                                 \
      std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #cond);             \
      std::abort();                                                                                \
    }                                                                                              \
  } while (false)
