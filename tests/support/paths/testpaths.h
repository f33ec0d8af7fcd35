#pragma once

#include <QString>

// The folders a test reads from, as ctest hands them over in the environment
// (TARVIN_SOURCE_DIR, TARVIN_BINARY_DIR, TARVIN_TEST_DATA_DIR).  A test started without
// them stops at once with a message naming the variable.
namespace TestPaths {

// The root of the checkout.
QString sourceDir();
// The root of the build tree (programs under "bin/").
QString binaryDir();
// "data/" beside the test's source.
QString dataDir();
// A program or library the test starts or loads, built beside it; its CMake file hands
// the path over in the named variable (tarvin_add_test ENV).
QString builtPath(const char *variable);

} // namespace TestPaths
