/*
 * Turns the text of a sticker file into plain configuration structs. The parser walks the cJSON
 * tree once, fills the top-level fields, builds one element per child of the list and frees the
 * tree before returning. Small helpers supply the default text and the optional key-frame tracks.
 */
#include "effects/AeStickerConfig.h"

#include "engine/AeJson.h"

namespace AE_TL {

namespace {

std::string textOf(const cJSON *object, const char *name, const char *defaultValue)
{
    // A std::string must not be built from a null pointer, so the default stands in when no text
    // comes back.
    const char *text = jsonGetString(object, name);
    return std::string(text != nullptr ? text : defaultValue);
}

template<typename Track>
std::shared_ptr<Track> trackOf(const cJSON *object, const char *name)
{
    const cJSON *value = cJSON_GetObjectItem(object, name);
    // A null track tells the reader that the member was absent, which differs from a track holding
    // no keys.
    if (value == nullptr) {
        return nullptr;
    }
    auto track = std::make_shared<Track>();
    track->FromJson(value);
    return track;
}

AeStickerElementConfig readElement(const cJSON *item)
{
    AeStickerElementConfig e;
    // Only the value 1 switches this on; any other number counts as off, as it does for "beat" and
    // "noface".
    e.external = jsonGetInt(item, "istex", 0) == 1;
    e.path = textOf(item, "path", "");
    e.frameCount = jsonGetInt(item, "size", 0);
    e.suffix = textOf(item, "suffix", "png");
    e.width = jsonGetInt(item, "w", 0);
    e.height = jsonGetInt(item, "h", 0);
    e.anchorKind = jsonGetInt(item, "point", 0);
    e.frameDuration = static_cast<float>(jsonGetDouble(item, "duration", 40.0));
    e.position = trackOf<PointKeyFrame>(item, "pos");
    e.rotationX = trackOf<FloatKeyFrame>(item, "rotx");
    e.rotationY = trackOf<FloatKeyFrame>(item, "roty");
    e.rotationZ = trackOf<FloatKeyFrame>(item, "rotz");
    e.alpha = trackOf<IntKeyFrame>(item, "alpha");
    jsonGetFloat2(cJSON_GetObjectItem(item, "anchor"), e.anchor[0], e.anchor[1]);
    jsonGetFloat2(cJSON_GetObjectItem(item, "scale"), e.scale[0], e.scale[1]);
    jsonGetFloat3(cJSON_GetObjectItem(item, "rotate"), e.rotate[0], e.rotate[1], e.rotate[2]);
    e.beat = jsonGetInt(item, "beat", 0) == 1;
    e.trigger = jsonGetInt(item, "trigger", 0);
    e.triggerIndex = jsonGetInt(item, "triggerindex", -1);
    e.triggerLoops = jsonGetInt(item, "triggerloop", 1);
    e.blendMode = jsonGetInt(item, "blendmode", 0);
    return e;
}

} // namespace

bool parseStickerConfig(const char *text, AeStickerConfig &config)
{
    cJSON *root = text != nullptr ? cJSON_Parse(text) : nullptr;
    if (root == nullptr) {
        return false;
    }
    config.faceFree = jsonGetInt(root, "noface", 0) == 1;
    // The count and the sleep time are read only beside a top-level "trigger"; without it all the
    // trigger fields keep what the caller passed in.
    if (cJSON_GetObjectItem(root, "trigger") != nullptr) {
        config.hasTrigger = true;
        config.triggerBits = jsonGetInt(root, "trigger", -1);
        config.triggerCount = jsonGetInt(root, "triggernum", config.triggerCount);
        config.triggerSleepMs
            = jsonGetInt(root, "triggersleep", static_cast<int>(config.triggerSleepMs));
    }
    const cJSON *elements = cJSON_GetObjectItem(root, "elements");
    if (elements != nullptr) {
        config.hasElements = true;
        // The old list is dropped only when the file has its own. An empty "elements" therefore
        // leaves no elements, while a missing one leaves the old ones in place.
        config.elements.clear();
        for (const cJSON *item = elements->child; item != nullptr; item = item->next) {
            config.elements.push_back(readElement(item));
        }
    }
    cJSON_Delete(root);
    return true;
}

int stickerActionFlag(int action)
{
    // The whole value is compared, not its bits, so a combination such as 5 (4 and 1 together)
    // gives -1.
    switch (action) {
    case 4:
        return 0;
    case 1:
        return 1;
    case 8:
        return 2;
    case 2:
        return 3;
    case 64:
        return 4;
    case 32:
        return 5;
    default:
        return -1;
    }
}

} // namespace AE_TL
