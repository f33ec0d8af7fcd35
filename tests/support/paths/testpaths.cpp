/*
 * Reads the environment afresh on every call and keeps nothing. The public lookups share one
 * helper, which ends the program through qFatal when the variable is unset or empty.
 */
#include "paths/testpaths.h"

#include <QtGlobal>

namespace {

QString folderFrom(const char *variable)
{
    const QString folder = qEnvironmentVariable(variable);
    if (folder.isEmpty())
        qFatal("%s is not set: run the test through ctest, which sets it", variable);
    return folder;
}

} // namespace

namespace TestPaths {

QString sourceDir()
{
    return folderFrom("TARVIN_SOURCE_DIR");
}

QString binaryDir()
{
    return folderFrom("TARVIN_BINARY_DIR");
}

QString dataDir()
{
    return folderFrom("TARVIN_TEST_DATA_DIR");
}

QString builtPath(const char *variable)
{
    return folderFrom(variable);
}

} // namespace TestPaths
