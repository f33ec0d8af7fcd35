// The dynamic symbols each plug-in library defines, as nm lists them: the two entry
// points only (and the face detection's face interface), so that plug-ins loaded into one
// process never bind to each other's code.
#include "support/paths/envpath.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {

// Runs nm through the shell and keeps the third field of each line, the symbol name, in a set, so
// order and repeats do not matter. Standard error joins the pipe, so that a complaint from nm
// reaches the set too and upsets the comparison.
std::set<std::string> definedDynamicSymbols(const std::string &path)
{
    std::set<std::string> symbols;
    const std::string command = "nm -D --defined-only '" + path + "' 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    // The empty set returned here matches neither expected list, so a failed start still fails the
    // calling test.
    if (!pipe)
        return symbols;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
        std::istringstream fields(line);
        std::string address, type, name;
        // A line with fewer than three fields is kept under a prefix instead of being dropped, so
        // it shows up in the failure message as an unexpected entry.
        if (fields >> address >> type >> name)
            symbols.insert(name);
        else
            symbols.insert(std::string("unreadable: ") + line);
    }
    // pclose hands back the exit status of the command. The check is not fatal, so the names read
    // so far are still returned.
    EXPECT_EQ(pclose(pipe), 0) << command;
    return symbols;
}

} // namespace

TEST(PluginExports, EveryPluginDefinesOnlyItsTwoEntryPoints)
{
    std::istringstream paths(requiredEnvPath("QV_EXPORT_PLUGINS"));
    std::string path;
    int libraries = 0;
    while (std::getline(paths, path, ':')) {
        ++libraries;
        const std::set<std::string> expected { "createOMXComponent", "destroyOMXComponent" };
        EXPECT_EQ(definedDynamicSymbols(path), expected) << path;
    }
    // An empty or shortened list would pass the loop with little or nothing compared; the count
    // catches that.
    EXPECT_EQ(libraries, 6);
}

TEST(PluginExports, TheFaceDetectionPluginAddsItsTwelveFaceFunctions)
{
    const std::set<std::string> expected {
        "createOMXComponent",
        "destroyOMXComponent",
        "AE_CreateFaceHandle",
        "AE_CreateFaceHandleFromMemory",
        "AE_DestroyFaceHandle",
        "AE_DetectFace",
        "AE_DetectFaceWithTexture",
        "AE_DetectFacePic",
        "AE_SetFaceInfo",
        "AE_ResetFaceInfo",
        "AE_SetMaxDetectedFaceCounts",
        "AE_EnableFaceByIdx",
        "AE_SetFaceParams",
        "AE_FaceAttrCheck",
    };
    EXPECT_EQ(definedDynamicSymbols(requiredEnvPath("QV_FACEDETECT_PLUGIN")), expected);
}
