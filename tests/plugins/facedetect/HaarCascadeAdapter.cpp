/*
 * Turns face boxes in frame pixels into a scripted detector model and packs it with a frontal
 * aligner. The boxes are scaled to the fitted input, each is given one of three strides by its
 * size, and its score and edge distances go into that stride's maps. Those maps become constants
 * that the model copies to its outputs. Bundling uses no cascade state, so the boxes need not come
 * from a detection, but the frame size must be the one they were measured in.
 */
#include "HaarCascadeAdapter.h"

#include "support/facekit/FrontalFaceFixture.h"
#include "support/qvnn/QvnnModelBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The detector's fitting: the longer side becomes 256 pixels, the tensor grows to
// multiples of 32 (as QvFaceDetect does it).
constexpr int kFittedSide = 256;
constexpr int kStrides[] = { 8, 16, 32 };
constexpr float kScore = 0.9f;

struct StrideMaps
{
    int stride, width, height;
    std::vector<float> scores; // two planes, one per anchor
    std::vector<float> boxes; // eight planes: left, top, right, bottom distances per anchor
};

// The stride whose cells suit a face of this size in network pixels.
int strideFor(float side)
{
    // The limits are exclusive: a side of 47.9 takes stride 8, 48 takes 16 and 96 takes 32.
    return side < 48.0f ? 8 : side < 96.0f ? 16 : 32;
}

void place(StrideMaps &maps, float left, float top, float right, float bottom)
{
    const float s = float(maps.stride);
    // The centre picks the nearest cell, and the clamp keeps a face at the frame's edge inside the
    // map.
    const int x = std::clamp(int(std::lround((left + right) / 2.0f / s)), 0, maps.width - 1);
    const int y = std::clamp(int(std::lround((top + bottom) / 2.0f / s)), 0, maps.height - 1);
    const size_t plane = size_t(maps.width) * size_t(maps.height);
    const size_t at = size_t(y) * size_t(maps.width) + size_t(x);
    // A second face on the same cell takes the second anchor.
    const int anchor = maps.scores[at] > 0.0f ? 1 : 0;
    maps.scores[anchor * plane + at] = kScore;
    const float cx = float(x) * s, cy = float(y) * s;
    // Distances run from the cell's point, not the face's centre, and are in strides. With edges
    // 40 and 80 at stride 8, the centre 60 rounds to cell 8, point 64, giving left 3 and right 2.
    const float distances[4]
        = { (cx - left) / s, (cy - top) / s, (right - cx) / s, (bottom - cy) / s };
    for (int i = 0; i < 4; ++i)
        maps.boxes[(4 * size_t(anchor) + size_t(i)) * plane + at] = distances[i];
}

std::vector<uint8_t> detectorModel(const std::vector<cv::Rect> &boxes, int frameWidth,
                                   int frameHeight)
{
    const float scale = float(std::max(frameWidth, frameHeight)) / float(kFittedSide);
    const int inputWidth = std::max(1, int(float(frameWidth) / scale));
    const int inputHeight = std::max(1, int(float(frameHeight) / scale));
    // Rounds up to the next multiple of 32: a 640 x 360 frame has scale 2.5, fits as 256 x 144 and
    // gets a 256 x 160 tensor.
    const int width32 = (inputWidth + 31) / 32 * 32;
    const int height32 = (inputHeight + 31) / 32 * 32;

    std::vector<StrideMaps> strides;
    for (int stride : kStrides) {
        const int w = width32 / stride, h = height32 / stride;
        strides.push_back({ stride, w, h, std::vector<float>(2 * size_t(w) * size_t(h), 0.0f),
                            std::vector<float>(8 * size_t(w) * size_t(h), 0.0f) });
    }
    for (const cv::Rect &r : boxes) {
        // Only the scale is applied, with no offset, so the padding lies to the right and below.
        const float left = float(r.x) / scale, top = float(r.y) / scale;
        const float right = float(r.x + r.width) / scale, bottom = float(r.y + r.height) / scale;
        const int stride = strideFor(std::max(right - left, bottom - top));
        for (StrideMaps &maps : strides)
            if (maps.stride == stride)
                place(maps, left, top, right, bottom);
    }

    qvnntest::QvnnModelBuilder b(qvnntest::Float32);
    // No op below takes this tensor, so the outputs do not depend on the picture.
    b.tensor("input", qvnntest::Input, 1, 3, height32, width32);
    for (const StrideMaps &maps : strides) {
        const std::string suffix = std::to_string(maps.stride);
        const uint16_t scores
            = b.constant("haar_score_" + suffix, 1, 2, maps.height, maps.width, maps.scores);
        const uint16_t boxMaps
            = b.constant("haar_bbox_" + suffix, 1, 8, maps.height, maps.width, maps.boxes);
        b.op(qvnntest::Fixture, { scores },
             b.tensor("score_" + suffix, qvnntest::Output, 1, 2, maps.height, maps.width));
        b.op(qvnntest::Fixture, { boxMaps },
             b.tensor("bbox_" + suffix, qvnntest::Output, 1, 8, maps.height, maps.width));
    }
    return b.blob();
}

void putSize(std::vector<uint8_t> &out, size_t size)
{
    qvnntest::QvnnModelBuilder::put32(out, uint32_t(size));
}

} // namespace

bool HaarCascadeAdapter::load(const std::string &cascadeFile)
{
    // The second check also refuses a load that reports success but leaves no classifier.
    return m_cascade.load(cascadeFile) && !m_cascade.empty();
}

std::vector<cv::Rect> HaarCascadeAdapter::detect(const cv::Mat &grey)
{
    std::vector<cv::Rect> faces;
    m_cascade.detectMultiScale(grey, faces, 1.1, 3, 0, cv::Size(30, 30));
    return faces;
}

std::vector<uint8_t> HaarCascadeAdapter::bundle(const std::vector<cv::Rect> &boxes, int frameWidth,
                                                int frameHeight)
{
    // The layout of FaceKitBundle.h: magic field, reserved bytes, then each model after
    // its size.
    std::vector<uint8_t> out(64, 0);
    // Nine characters without the terminator; the rest of the 64-byte header stays zero.
    std::memcpy(out.data(), "QVFACEKIT", 9);
    const std::vector<uint8_t> detector = detectorModel(boxes, frameWidth, frameHeight);
    const std::vector<uint8_t> aligner = facekittest::frontalAlignerModel();
    // The detector must come before the aligner, each right after its own size.
    putSize(out, detector.size());
    out.insert(out.end(), detector.begin(), detector.end());
    putSize(out, aligner.size());
    out.insert(out.end(), aligner.begin(), aligner.end());
    return out;
}
