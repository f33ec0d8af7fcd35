/*
 * Holds the camera's key frames and turns them into one matrix for a given frame. FromJson or
 * AppendKeyFrame fills the list, ComputeMatrix reads it by position, and Clear deletes what it
 * holds. The order of the list therefore decides what each key frame means.
 */
#include "timeline/AeCamera.h"

#include "engine/AeJson.h"
#include "timeline/AeKeyFrames.h"

#include <cmath>

namespace AE_TL {

namespace {

// dynamic_cast gives null both for a null key frame and for one of another value type, so either
// case reads as the default point.
Ae3DFPointProp point3At(const KeyFrame *keyFrame, float t)
{
    const auto *typed = dynamic_cast<const BaseKeyFrame<Ae3DFPointProp> *>(keyFrame);
    return typed != nullptr ? typed->ValueAt(t) : Ae3DFPointProp {};
}

float floatAt(const KeyFrame *keyFrame, float t)
{
    const auto *typed = dynamic_cast<const BaseKeyFrame<float> *>(keyFrame);
    return typed != nullptr ? typed->ValueAt(t) : 0.0f;
}

} // namespace

AeCamera::~AeCamera()
{
    Clear();
}

void AeCamera::Clear()
{
    for (KeyFrame *keyFrame : m_keyFrames) {
        delete keyFrame;
    }
    m_keyFrames.clear();
}

bool AeCamera::FromJson(const cJSON *cam)
{
    if (cam == nullptr) {
        return false;
    }
    m_sf = jsonGetInt(cam, "sf", m_sf);
    m_ef = jsonGetInt(cam, "ef", m_ef);
    const cJSON *props = cJSON_GetObjectItem(cam, "props");
    if (cJSON_IsArray(props)) {
        for (const cJSON *item = props->child; item != nullptr; item = item->next) {
            KeyFrame *keyFrame = createKeyFrameFromJson(item);
            if (keyFrame != nullptr) {
                m_keyFrames.push_back(keyFrame);
            }
        }
    }
    return true;
}

void AeCamera::ToJson(cJSON *cam) const
{
    if (cam == nullptr) {
        return;
    }
    cJSON_AddNumberToObject(cam, "sf", m_sf);
    cJSON_AddNumberToObject(cam, "ef", m_ef);
    cJSON *props = cJSON_CreateArray();
    if (props == nullptr) {
        return;
    }
    for (const KeyFrame *keyFrame : m_keyFrames) {
        keyFrame->ToJson(props);
    }
    cJSON_AddItemToObject(cam, "props", props);
}

// Positions are fractions of the picture in x and y, while z is used as it stands: with width
// 1000, p.x = 0.5 puts the eye at x = -500.
void AeCamera::ComputeMatrix(int frame, int width, int height, AeMatrix4 &out) const
{
    matrixSetIdentity(out);
    if (m_keyFrames.size() < 6) {
        return;
    }
    const float t = static_cast<float>(frame);
    const Ae3DFPointProp c = point3At(m_keyFrames[0], t);
    const Ae3DFPointProp p = point3At(m_keyFrames[1], t);
    const float roll = floatAt(m_keyFrames[2], t);
    const float rx = floatAt(m_keyFrames[3], t);
    const float ry = floatAt(m_keyFrames[4], t);
    const float zoom = floatAt(m_keyFrames[5], t);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // The zoom acts as the distance at which the picture height just fills the view: height 1000
    // and zoom 500 give 2 * atan(1), a right angle.
    const float fovy = 2.0f * std::atan((h * 0.5f) / zoom);

    AeVec3 up { 0.0f, 1.0f, 0.0f };
    if (roll != 0.0f) {
        AeMatrix4 r;
        matrixSetIdentity(r);
        matrixRotate(r, roll, 0.0f, 0.0f, 1.0f);
        AeVec4 rotated {};
        matrixTransformVec4(rotated, r, AeVec4 { 0.0f, 1.0f, 0.0f, 1.0f });
        up = { rotated.x, rotated.y, rotated.z };
    }
    const AeVec3 eye { -(w * p.x), h * p.y, p.z };
    const AeVec3 interest { -(w * c.x), h * c.y, c.z };
    AeMatrix4 m;
    matrixSetIdentity(m);
    if (rx != 0.0f) {
        matrixRotate(m, rx, 1.0f, 0.0f, 0.0f);
    }
    if (ry != 0.0f) {
        matrixRotate(m, ry, 0.0f, 1.0f, 0.0f);
    }
    AeVec4 q {};
    matrixTransformVec4(q, m, AeVec4 { eye.x, eye.y, eye.z, 1.0f });
    // The eye point is turned about the origin, and the distance it moved is added to the point of
    // interest. Without rotation q equals the eye, so the camera looks straight at the interest.
    const AeVec3 centre { q.x + interest.x - eye.x, q.y + interest.y - eye.y,
                          q.z + interest.z - eye.z };
    AeMatrix4 view;
    matrixLookAt(view, eye, centre, up);
    AeMatrix4 projection;
    matrixPerspective(projection, fovy, w / h, 10.0f, 10000.0f);
    matrixMultiply(projection, out, view);
}

} // namespace AE_TL
