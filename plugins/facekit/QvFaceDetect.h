#pragma once

#include "DetectionPublisher.h"
#include "FaceBoxDecoding.h"
#include "FaceCascadeFinder.h"
#include "FaceKitTypes.h"
#include "KitImage.h"
#include "KitTextureReader.h"
#include "QvDetectTracking.h"

#include <QvnnImageUtil.h>
#include <QvnnManager.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Names of one stride's outputs; the key-point output is named but never read.
struct StrideOutputNames
{
    const char *score;
    const char *box;
    const char *keyPoints;
    int32_t stride;
};

// First stage of the face kit: a single-shot detector with strides 8, 16 and 32 and two
// anchors per cell.  Fits the frame's longer side to 256 pixels, decodes, suppresses and
// scales the candidates back, then tracks, filters and widens them (DetectionPublisher).
// A bundle may name OpenCV's face cascades (FaceModelReference) in place of the network:
// they then look at the same fitted picture, in grey, and give the candidates.
class QvFaceDetect
{
public:
    enum Result : int {
        Ok = 0,
        NoInputTensor = 1,
        ModelRefused = 2,
        NoModel = 5,
    };
    static constexpr float ScoreThreshold = 0.5f;
    static constexpr float NmsThreshold = 0.4f;
    static constexpr float MinFaceFraction = 0.2f;
    static constexpr int FittedSide = 256;

    QvFaceDetect();
    ~QvFaceDetect();
    QvFaceDetect(const QvFaceDetect &) = delete;
    QvFaceDetect &operator=(const QvFaceDetect &) = delete;

    // Ok; ModelRefused when the engine refuses the model or its container, or when the
    // cascades a reference names cannot be read; NoInputTensor.  A failed load leaves the
    // detector unloaded; loading a loaded detector does nothing.
    int load(const void *model, unsigned size);
    bool isLoaded() const { return m_model != nullptr || m_cascades != nullptr; }

    // One frame: exactly one of image and texture (the image when both are given), the
    // frame's size, its orientation code.  Writes the face count, boxes and scores.
    int detectFaces(const KitImage *image, const KitTexture *texture, int frameWidth,
                    int frameHeight, int orientation, FaceKitResult *result);

    void release();

    // How texture frames reach memory (the engine gives the off-screen reader); without one
    // a texture frame finds nothing.
    void setTextureReader(std::unique_ptr<KitTextureReader> reader);

private:
    friend struct QvFaceDetectTestAccess;

    // One network run on an image; reference size and fitting as the frame calls it.
    // Leaves the scaled, suppressed candidates in m_candidates and adds them to the
    // frame's detections.
    int runImage(const KitImage &image, int referenceWidth, int referenceHeight, int orientation,
                 bool fit);
    // The converter's source format for a kit format: one byte per pixel for the planar
    // and semi-planar formats, whose plane 0 is the luma.
    static int converterFormat(int kitFormat);
    bool prepareInput(int width32, int height32);
    // Plane 0 with its rows packed (a copy when its stride is wider than its pixels).
    const uint8_t *packedPixels(const KitImage &image, int bytesPerPixel);
    static int bytesPerPixel(int converterFormat);
    // The network on the fitted picture: candidates in network-input pixels.
    void runNetwork(const KitImage &image, int converterFormat);
    void decodeOutputs();
    int loadCascades(const void *reference, unsigned size);
    // The cascades on the fitted picture: candidates in network-input pixels.
    bool findWithCascades(const KitImage &image);
    int runTexture(const KitTexture &texture, int orientation);

    float m_mean[3] = { 127.5f, 127.5f, 127.5f };
    float m_norm[3] = { 0.0078125f, 0.0078125f, 0.0078125f };
    std::vector<StrideOutputNames> m_outputs;
    FaceBoxDecoding::Anchor m_anchors[6];

    uint64_t m_frameCounter = 0;
    std::vector<DetectionBox> m_detections;
    std::vector<DetectionBox> m_candidates;
    std::shared_ptr<QvDetectTracking> m_tracking;
    DetectionPublisher m_publisher;

    std::unique_ptr<QVNN::QvnnManager> m_model;
    // Where the face boxes come from when no network can: OpenCV's cascades.
    std::unique_ptr<FaceCascadeFinder> m_cascades;
    std::vector<uint8_t> m_grey; // the fitted picture the cascades look at
    std::unique_ptr<QVNN::QvnnImageUtil> m_converter;
    int m_converterFormat = -1;
    QVNN::QvnnTensor *m_inputTensor = nullptr;
    std::vector<uint8_t> m_packed; // rows of a frame whose stride is wider than its pixels
    std::unique_ptr<KitTextureReader> m_textureReader;
    std::vector<uint8_t> m_texturePixels;
    KitImage m_textureImage; // the read-back of the texture path, RGBA

    float m_scale = 1.0f;
    int m_inputWidth = 0;
    int m_inputHeight = 0;
    float m_rotation = 0.0f;
};
