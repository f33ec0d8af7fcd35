// Asset kinds, the kind a media path implies, and where a template's paths may lead.
#pragma once

#include <string>

namespace AE_TL {

enum AEAssetType : int {
    AeAssetNone = 0,
    AeAssetPicture = 1,
    AeAssetVideo = 2,
    AeAssetAudio = 3,
    AeAssetSequence = 4,
    AeAssetComposition = 5,
    AeAssetCamera = 6,
    AeAssetExternal = 7,
    AeAssetCameraSecond = 8,
    AeAssetText = 9,
    AeAssetGif = 10,
    AeAssetSil = 11,
    AeAssetEmpty = 20,
};

// By the last four characters, case ignored; everything unlisted is a picture.
AEAssetType assetKindFromPath(const std::string &path);

// Longest file path the engine opens; longer ones are refused, never cut.
constexpr size_t kAeMaxPathBytes = 1024;
constexpr size_t kAeMaxNameBytes = 255;

// Whether a path written in a template stays inside the template folder once appended to
// it: no ".." that climbs above its start, no overlong part.
bool isTemplateRelativePathSafe(const std::string &path);
// The same for a name joined to root with no separator added, whether or not root ends in
// one: the joined path never climbs above root.
bool isTemplatePathSafe(const std::string &root, const std::string &relative);
// root + relative, or "" (logged with the reason) when the relative part is unsafe or the
// whole path is too long.
std::string resolveTemplatePath(const std::string &root, const std::string &relative);

// The file a media path names: a host's path as given (absolute, else under the root); a
// template's path under the root when safe, "" when absolute or unsafe.
std::string assetFilePath(const std::string &root, const std::string &path, bool absolute,
                          bool fromHost);

} // namespace AE_TL
