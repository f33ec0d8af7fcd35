/*
 * Sorts media paths into kinds by their ending and decides which file a path written in a template
 * may name. The path checks work on the text alone and never touch the disk, so links inside the
 * folder are not followed. Both joining functions put root and relative together without adding a
 * separator, which is why the check has to know how root ends.
 */
#include "timeline/AeAssetKind.h"

#include "engine/AeLog.h"

#include <algorithm>
#include <cctype>

namespace AE_TL {

// Four characters are compared, so ".mpeg" is recognised by "mpeg" without its dot, and a path
// shorter than four is a picture.
AEAssetType assetKindFromPath(const std::string &path)
{
    if (path.size() < 4) {
        return AeAssetPicture;
    }
    std::string tail = path.substr(path.size() - 4);
    // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
    // above 127 can be in a plain char.
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (tail == ".mp4" || tail == ".mov" || tail == ".mpg" || tail == "mpeg") {
        return AeAssetVideo;
    }
    // rfind with position 0 tests the start of the path only, so "=mp4" counts for library
    // addresses and nowhere else.
    if ((tail == "=mp4" || tail == "=mov") && path.rfind("assets-library://", 0) == 0) {
        return AeAssetVideo;
    }
    if (tail == ".mp3" || tail == ".m4a" || tail == ".wav") {
        return AeAssetAudio;
    }
    if (tail == ".cam") {
        return AeAssetCamera;
    }
    if (tail == ".tex") {
        return AeAssetExternal;
    }
    if (tail == ".sam") {
        return AeAssetCameraSecond;
    }
    if (tail == ".txt") {
        return AeAssetText;
    }
    if (tail == ".gif") {
        return AeAssetGif;
    }
    if (tail == ".sil") {
        return AeAssetSil;
    }
    if (tail == ".emp") {
        return AeAssetEmpty;
    }
    return AeAssetPicture;
}

namespace {

// rootContinues: the first part of the path continues the last part of a root without a
// trailing separator, so it opens no folder of its own that a ".." could climb back out of.
bool staysInside(const std::string &path, bool rootContinues)
{
    if (path.size() > kAeMaxPathBytes) {
        return false;
    }
    // With root "/a/tpl" and path "x/../y" the join is "/a/tplx/../y", which leaves tpl. Starting
    // at -1, x brings the depth to 0 and ".." back to -1, so it is refused.
    int depth = rootContinues ? -1 : 0;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string part = path.substr(start, end - start);
        if (part.size() > kAeMaxNameBytes) {
            return false;
        }
        // The depth is tested at each step, not at the end: "a/../../b" is refused at the second
        // ".." although b would raise it again.
        if (part == "..") {
            if (--depth < 0) {
                return false;
            }
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

} // namespace

bool isTemplateRelativePathSafe(const std::string &path)
{
    return staysInside(path, false);
}

bool isTemplatePathSafe(const std::string &root, const std::string &relative)
{
    const bool rootContinues = !root.empty() && root.back() != '/' && root.back() != '\\';
    return staysInside(relative, rootContinues);
}

std::string resolveTemplatePath(const std::string &root, const std::string &relative)
{
    if (!isTemplatePathSafe(root, relative)) {
        outputLog("asset path refused, it leaves the template folder or is too long: %.200s\n",
                  relative.c_str());
        return std::string();
    }
    // The check above limits the relative part alone; this one limits the joined length.
    if (root.size() + relative.size() > kAeMaxPathBytes) {
        outputLog("asset path refused, longer than %zu bytes: %.200s\n", kAeMaxPathBytes,
                  relative.c_str());
        return std::string();
    }
    return root + relative;
}

std::string assetFilePath(const std::string &root, const std::string &path, bool absolute,
                          bool fromHost)
{
    if (fromHost) {
        return absolute ? path : root + path;
    }
    // The same limits as resolveTemplatePath, but a refusal is not logged.
    if (absolute || !isTemplatePathSafe(root, path)
        || root.size() + path.size() > kAeMaxPathBytes) {
        return std::string();
    }
    return root + path;
}

} // namespace AE_TL
