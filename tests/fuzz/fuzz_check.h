#pragma once

#include <cstdio>
#include <cstdlib>

// A property a harness checks on every input: when it does not hold, the run stops
// with the message, which libFuzzer (or the replay driver) reports as a finding with
// the input that caused it.
#define FUZZ_CHECK(condition)                                                              \
  do {                                                                                     \
    if (!(condition)) {                                                                    \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                        \
    }                                                                                      \
  } while (0)
