/*
 * Builds a key frame from a template object: "ty" picks the class, and the new object then reads
 * its own content through FromJson.
 */
#include "timeline/AeKeyFrames.h"

namespace AE_TL {

namespace {

KeyFrame *makeForType(int type)
{
    switch (type) {
    case 2:
    case 10:
        return new IntKeyFrame;
    case 3:
        return new FloatKeyFrame;
    case 5:
    case 11:
    case 13:
        return new StringKeyFrame;
    case 6:
        return new ColorKeyFrame;
    case 8:
    case 9:
    case 18:
        return new PointKeyFrame;
    case 12:
        return new TimeKeyFrame;
    case 15:
        return new BeatKeyFrame;
    case 19:
        return new Point3DKeyFrame;
    default:
        return nullptr;
    }
}

} // namespace

KeyFrame *createKeyFrameFromJson(const cJSON *object)
{
    if (object == nullptr) {
        return nullptr;
    }
    const cJSON *ty = cJSON_GetObjectItem(object, "ty");
    if (!cJSON_IsNumber(ty)) {
        return nullptr;
    }
    const int type = ty->valueint;
    KeyFrame *keyFrame = makeForType(type);
    if (keyFrame == nullptr) {
        return nullptr;
    }
    // Codes 5, 11 and 13 share StringKeyFrame, so the code is recorded to tell them apart later.
    if (type == 5 || type == 11 || type == 13 || type == 18) {
        keyFrame->SetPropType(type);
    }
    // A beat skips its JSON and so stays static whatever "v" holds.
    if (type != 15) {
        keyFrame->FromJson(object);
    }
    return keyFrame;
}

} // namespace AE_TL
