// The members of an asset entry in a template's "assets" array: read in one place, written
// back in a fixed order.
#pragma once

#include <cJSON.h>

#include <string>

namespace AE_TL {

class AeAsset;

class AeAssetEntry
{
public:
    // Reads every key the entry holds; answers the entry's "audio" flag.
    static bool Read(AeAsset &asset, const cJSON *entry);
    // path and absolute are what "p" and "absolute" say (the asset's own, or a copy's).
    static void Write(const AeAsset &asset, cJSON *array, const std::string &path, bool absolute);
};

} // namespace AE_TL
