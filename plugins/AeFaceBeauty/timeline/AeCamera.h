// The timeline's camera: six key frames (point of interest, position, roll, rotations
// about x and y, zoom) turned into a view-projection matrix for 3D layers.
#pragma once

#include "engine/AeMatrix.h"
#include "timeline/AeObject.h"

#include <cJSON.h>

#include <vector>

namespace AE_TL {

class KeyFrame;

class AeCamera : public AeObject
{
public:
    AeCamera() = default;
    ~AeCamera() override;

    void Clear() override;
    void ReleaseGL() override { }

    bool FromJson(const cJSON *cam);
    void ToJson(cJSON *cam) const;
    // Identity until all six key frames are present.
    void ComputeMatrix(int frame, int width, int height, AeMatrix4 &out) const;

    const std::vector<KeyFrame *> &KeyFrames() const { return m_keyFrames; }
    void AppendKeyFrame(KeyFrame *keyFrame) { m_keyFrames.push_back(keyFrame); }

private:
    std::vector<KeyFrame *> m_keyFrames;
    int m_sf = 0;
    int m_ef = 0;
};

} // namespace AE_TL
