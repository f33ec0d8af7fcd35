#pragma once

#include <cstdio>
#include <cstdlib>

// For the GoogleTest programs, which start no Qt: a path their CMake file hands over in
// the environment (tarvin_add_test ENV), so that no build path is compiled in.  A test
// started without it stops at once with a message naming the variable.
inline const char *requiredEnvPath(const char *variable)
{
    const char *value = std::getenv(variable);
    if (!value || !*value) {
        std::fprintf(stderr, "%s is not set: run the test through ctest, which sets it\n",
                     variable);
        std::exit(2);
    }
    return value;
}
