// The QVRtcFaceDetect plug-in on a real photograph, with OpenCV's Haar cascade playing the
// detector network (HaarCascadeAdapter): the photo, upscaled twice, goes through the host
// as I420 frames, and the plug-in must publish one face overlapping the cascade's box.
// This checks the plumbing (fitting, strides, decoding, suppression, tracking, the
// published block), not how well anything finds faces.  Skipped, with the reason, when
// OpenCV, its cascade data or the photo's package is absent.
#ifdef FACEDETECT_OPENCV_FOUND
#include "AeFaceDetectInfo.h"
#include "HaarCascadeAdapter.h"
#include "i420frame.h"
#include "offscreenglcontext.h"
#include "plugincomponent.h"
#include "pluginlibrary.h"
#include "support/paths/envpath.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#ifdef FACEDETECT_OPENCV_FOUND

using rtchost::ExportLookup;
using rtchost::I420Frame;
using rtchost::PluginComponent;
using rtchost::PluginLibrary;

namespace {

const char *const kFaceDetectName = "OMX.quorvel.detect.process";
constexpr uint32_t kIndex = 0x7000023;
constexpr OMX_ERRORTYPE kFacesFound = OMX_ERRORTYPE(0x80001005u);
// Frames through the plug-in: the first publishes, the later ones go through tracking.
constexpr int kFrames = 3;

double iou(const cv::Rect &a, const AeFaceRect &b)
{
    const cv::Rect published(b.left, b.top, b.right - b.left, b.bottom - b.top);
    const double overlap = (a & published).area();
    return overlap / (a.area() + published.area() - overlap);
}

// The photo as an I420 frame.
I420Frame i420Of(const cv::Mat &bgr)
{
    cv::Mat planes;
    cv::cvtColor(bgr, planes, cv::COLOR_BGR2YUV_I420);
    I420Frame frame(bgr.cols, bgr.rows);
    std::memcpy(frame.luma(), planes.data, frame.lumaBytes());
    std::memcpy(frame.chroma(), planes.data + frame.lumaBytes(), frame.chromaBytes());
    return frame;
}

std::string writeBundle(const std::vector<uint8_t> &bytes)
{
    const std::filesystem::path path
        = std::filesystem::temp_directory_path() / "haar_cascade_adapter.bundle";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    return out ? path.string() : std::string();
}

} // namespace

TEST(HaarCascadeAdapter, APhotographsFaceIsPublishedOverTheCascadesBox)
{
    const char *photoPath = std::getenv("FACEKIT_ADAPTER_PHOTO");
    const char *cascadePath = std::getenv("FACEKIT_HAAR_CASCADE");
    if (!cascadePath || !std::filesystem::exists(cascadePath))
        GTEST_SKIP() << "no Haar cascade at " << (cascadePath ? cascadePath : "(unset)")
                     << ": install opencv-data";
    if (!photoPath || !std::filesystem::exists(photoPath))
        GTEST_SKIP() << "no photograph at " << (photoPath ? photoPath : "(unset)")
                     << ": install python3-skimage (its astronaut.png)";
    const cv::Mat photo = cv::imread(photoPath, cv::IMREAD_COLOR);
    ASSERT_FALSE(photo.empty()) << photoPath;
    cv::Mat upscaled;
    cv::resize(photo, upscaled, cv::Size(), 2.0, 2.0, cv::INTER_LINEAR);
    I420Frame frame = i420Of(upscaled);

    // The cascade on the frame's own luma, as the network would see the frame.
    HaarCascadeAdapter adapter;
    ASSERT_TRUE(adapter.load(cascadePath)) << cascadePath;
    const cv::Mat luma(frame.height(), frame.width(), CV_8UC1, frame.luma(),
                       size_t(frame.yStride()));
    const std::vector<cv::Rect> faces = adapter.detect(luma);
    ASSERT_EQ(faces.size(), 1u) << "the cascade should find the photo's one face, found: "
                                << testing::PrintToString(faces);
    const std::string bundle
        = writeBundle(HaarCascadeAdapter::bundle(faces, frame.width(), frame.height()));
    ASSERT_FALSE(bundle.empty());

    rtchost::OffscreenGlContext context(16, 16);
    ASSERT_TRUE(context.isValid()) << context.errorString();
    PluginLibrary library(requiredEnvPath("QV_FACEDETECT_PLUGIN"));
    ASSERT_TRUE(library.isLoaded()) << library.errorString();
    PluginComponent component(library.functions(ExportLookup::Registry), kFaceDetectName);
    ASSERT_TRUE(component.isValid());
    std::vector<char> path(bundle.begin(), bundle.end());
    path.push_back('\0');
    PluginParamCommand command { 0, path.data() };
    PluginParamHolder holder {};
    holder.command = &command;
    ASSERT_EQ(component.setParameter(kIndex, &holder), OMX_ErrorNone);

    AeFaceDetectInfo block;
    std::memset(&block, 0, sizeof block);
    for (int f = 0; f < kFrames; ++f) {
        BufferPayload input { BufferPayloadVideoFrame, frame.desc() };
        EXPECT_EQ(component.emptyThisBuffer(&input), OMX_ErrorUndefined) << f;
        BufferPayload output { BufferPayloadFaceInfo, &block };
        ASSERT_EQ(component.fillThisBuffer(&output), kFacesFound) << f;
        ASSERT_EQ(block.faceCount, 1) << f;
        const AeFaceRect &r = block.faceRect[0];
        EXPECT_GE(iou(faces[0], r), 0.5)
            << "frame " << f << ": overlap ratio " << iou(faces[0], r) << ": cascade " << faces[0].x
            << "," << faces[0].y << " " << faces[0].width << "x" << faces[0].height
            << ", published " << r.left << "," << r.top << " to " << r.right << "," << r.bottom;
    }
    component.componentDeInit();
    std::filesystem::remove(bundle);
}

#else

TEST(HaarCascadeAdapter, APhotographsFaceIsPublishedOverTheCascadesBox)
{
    GTEST_SKIP() << "OpenCV was not found when this test was built: install libopencv-dev";
}

#endif
