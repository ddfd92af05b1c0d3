#pragma once
// How every fuzz target reports a broken promise.
#include <cstdio>
#include <cstdlib>

// A broken promise is a finding: say which one, then stop like a crash.
#define check(condition)                                                                   \
    do {                                                                                   \
        if (!(condition)) {                                                                \
            std::fprintf(stderr, "broken promise at line %d: %s\n", __LINE__, #condition); \
            std::abort();                                                                  \
        }                                                                                  \
    } while (false)
