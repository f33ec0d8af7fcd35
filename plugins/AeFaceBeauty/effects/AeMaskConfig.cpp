/*
 * Reads an effect folder's mask.json into texture coordinates, triangle indices for the cutout
 * mesh and a list of pictures or picture sequences. Everything is gathered in a local config and
 * moved to out at the end, so a refused file leaves out untouched. Wrong mesh numbers refuse the
 * whole file, while a bad picture only loses its name. The path builder also serves the reader, as
 * its test of each picture.
 */
#include "effects/AeMaskConfig.h"

#include "effects/AeFaceMesh.h"
#include "engine/AeFrameData.h"
#include "engine/AeJson.h"
#include "engine/AeLog.h"
#include "timeline/AeAssetKind.h"
#include "timeline/AeJsonText.h"

#include <cstdio>

namespace AE_TL {

namespace {

constexpr int kContourUvNumbers = 2 * AeFaceMesh::UvPairs;
constexpr int kCutoutUvNumbers = 2 * AeFaceMesh::CutoutPoints;

} // namespace

std::string maskPicturePath(const std::string &folder, const AeMaskSequenceConfig &picture,
                            int frame)
{
    // Without frames the name is used as it stands, so it has to carry its own extension.
    if (picture.frames <= 0) {
        return resolveTemplatePath(folder, picture.name);
    }
    char number[16];
    // Name "hat", frame 7 and extension "png" give "hat/007.png". Sixteen bytes hold any int with
    // the slash and the dot.
    std::snprintf(number, sizeof number, "/%03d.", frame);
    return resolveTemplatePath(folder, picture.name + number + picture.extension);
}

bool readMaskConfig(const std::string &folder, AeMaskMesh mesh, AeMaskConfig &out)
{
    const AeJsonText file = AeJsonText::FromTemplateFile(folder, "mask.json", false);
    const cJSON *document = file.Document();
    if (!cJSON_IsObject(document)) {
        return false;
    }
    AeMaskConfig config;
    const cJSON *uv = cJSON_GetObjectItem(document, "uvpoints");
    const int wanted = mesh == AeMaskMesh::Contour ? kContourUvNumbers : kCutoutUvNumbers;
    for (const cJSON *e = cJSON_IsArray(uv) ? uv->child : nullptr; e != nullptr; e = e->next) {
        // The contour mesh ignores surplus numbers, while the cutout mesh keeps them all.
        if (mesh == AeMaskMesh::Contour && int(config.uvPoints.size()) == kContourUvNumbers) {
            break;
        }
        // An entry that is not a number becomes 0 and is not skipped, so the pairs after it stay
        // aligned.
        config.uvPoints.push_back(cJSON_IsNumber(e) ? static_cast<float>(e->valuedouble) : 0.0f);
    }
    if (int(config.uvPoints.size()) < wanted) {
        outputLog("mask.json refused: \"uvpoints\" holds %d numbers, the mesh needs %d\n",
                  int(config.uvPoints.size()), wanted);
        return false;
    }
    if (mesh == AeMaskMesh::Cutout) {
        const cJSON *idx = cJSON_GetObjectItem(document, "idx");
        for (const cJSON *e = cJSON_IsArray(idx) ? idx->child : nullptr; e != nullptr;
             e = e->next) {
            const double k = cJSON_IsNumber(e) ? e->valuedouble : -1.0;
            // Written as a negated range so that NaN fails as well; a non-number arrives as -1 and
            // is refused. A fraction is cut off below, 1.9 naming point 1.
            if (!(k >= 0.0 && k < AeFaceMesh::CutoutPoints)) {
                outputLog("mask.json refused: \"idx\" names point %.0f, the mesh has %d\n", k,
                          AeFaceMesh::CutoutPoints);
                return false;
            }
            config.indices.push_back(static_cast<uint16_t>(k));
        }
        // A last triangle left incomplete is not drawn.
        config.indices.resize(config.indices.size() / 3 * 3);
    }
    const cJSON *paths = cJSON_GetObjectItem(document, "path");
    for (const cJSON *e = cJSON_IsArray(paths) ? paths->child : nullptr;
         e != nullptr && int(config.pictures.size()) < AeMaskConfig::MaxPictures; e = e->next) {
        AeMaskSequenceConfig picture;
        const char *name = jsonGetString(e, "p");
        const char *extension = jsonGetString(e, "ext");
        picture.name = name != nullptr ? name : "";
        picture.extension = extension != nullptr ? extension : "";
        picture.frames = jsonGetInt(e, "s", 0);
        // A timescale of 1 means 24 frames a second, about 41.67 ms each; 2 halves that to about
        // 20.83 ms.
        picture.frameMs = static_cast<float>(1000.0 / (jsonGetDouble(e, "timescale", 1.0) * 24.0));
        // The path test in the other branch tries frame 0 only, since the frames of a sequence
        // differ in nothing but their digits.
        if (picture.frames > kAeMaxSequencePictures) {
            outputLog("mask.json: picture \"%.200s\" of %d frames refused, at most %d\n",
                      picture.name.c_str(), picture.frames, kAeMaxSequencePictures);
            picture.name.clear();
            picture.frames = 0;
        } else if (maskPicturePath(folder, picture, 0).empty()) {
            outputLog("mask.json: picture \"%.200s\" refused, it must lie inside the effect "
                      "folder\n",
                      picture.name.c_str());
            picture.name.clear();
            picture.frames = 0;
        }
        // A refused picture is still added, with an empty name, so the ones after it keep their
        // positions.
        config.pictures.push_back(picture);
    }
    out = std::move(config);
    return true;
}

} // namespace AE_TL
