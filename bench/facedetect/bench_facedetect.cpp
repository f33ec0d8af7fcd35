// The face-detection plug-in's AE_DetectFace on a 640 x 480 I420 frame with the benchmark
// bundle (the detector's real tensor shapes, random weights), called through the exported
// function as the host calls it.  Its floor: OpenCV's frontal-face Haar cascade finding
// faces on the same frame's luma, timed in the same run, on one thread as the plug-in runs.
// The frame is a photograph of a face fitted into 640 x 480 when one is installed, else a
// synthetic pattern (the cascade's time depends on what it looks at; the program says
// which).  Also printed: the frame's conversion into the network input alone.
//     bench_facedetect [bundle [photo [cascade]]]
#include "AeFaceDetectInfo.h"
#include "offscreenglcontext.h"
#include "pluginlibrary.h"

#include <QvnnImageUtil.h>
#include <QvnnTensor.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 200;
constexpr int kCascadeFrames = 50;
constexpr int kWidth = 640;
constexpr int kHeight = 480;
// The detector fits the longer side to 256 and raises the tensor to multiples of 32.
constexpr int kInputWidth = 256;
constexpr int kInputHeight = kHeight * kInputWidth / kWidth;
constexpr int kPixelI420 = 6;

using CreateFn = int (*)(const char *, int);
using DestroyFn = int (*)();
using DetectFaceFn
    = int (*)(unsigned char *, int, int, int, int, int, bool, unsigned char *, bool, int, int);

// Milliseconds a call of work takes, over `frames` calls after one warm-up call.
double msPerFrame(const std::function<void()> &work, int frames)
{
    work();
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f)
        work();
    const std::chrono::duration<double, std::milli> elapsed
        = std::chrono::steady_clock::now() - start;
    return elapsed.count() / frames;
}

// The photo scaled to the frame's height, centred on grey, as I420; empty when the photo
// cannot be read.
std::vector<uint8_t> photoFrame(const std::string &path)
{
    if (!std::ifstream(path))
        return {};
    const cv::Mat photo = cv::imread(path, cv::IMREAD_COLOR);
    if (photo.empty())
        return {};
    const int width = std::min(kWidth, photo.cols * kHeight / photo.rows);
    cv::Mat canvas(kHeight, kWidth, CV_8UC3, cv::Scalar(128, 128, 128));
    cv::Mat fitted;
    cv::resize(photo, fitted, cv::Size(width, kHeight), 0, 0, cv::INTER_AREA);
    fitted.copyTo(canvas(cv::Rect((kWidth - width) / 2, 0, width, kHeight)));
    cv::Mat planes;
    cv::cvtColor(canvas, planes, cv::COLOR_BGR2YUV_I420);
    return std::vector<uint8_t>(planes.data, planes.data + planes.total() * planes.elemSize());
}

std::vector<uint8_t> patternFrame()
{
    std::vector<uint8_t> frame(size_t(kWidth) * kHeight * 3 / 2, 128);
    for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i)
        frame[i] = uint8_t((i * 7 + i / kWidth * 13) & 0xff);
    return frame;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string bundle = argc > 1 ? argv[1] : FACEKIT_BENCHMARK_BUNDLE;
    const std::string photo = argc > 2 ? argv[2] : FACEDETECT_PHOTO;
    const std::string cascadeFile = argc > 3 ? argv[3] : FACEDETECT_HAAR_CASCADE;

    cv::CascadeClassifier cascade;
    if (!cascade.load(cascadeFile) || cascade.empty()) {
        std::printf("bench_facedetect: no Haar cascade at %s (install opencv-data)\n",
                    cascadeFile.c_str());
        return 1;
    }
    rtchost::OffscreenGlContext context(16, 16);
    if (!context.isValid()) {
        std::printf("bench_facedetect: no GL context (%s); run under an X server\n",
                    context.errorString().c_str());
        return 1;
    }
    rtchost::PluginLibrary library(QV_FACEDETECT_PLUGIN);
    if (!library.isLoaded()) {
        std::printf("bench_facedetect: %s\n", library.errorString().c_str());
        return 1;
    }
    auto create = reinterpret_cast<CreateFn>(dlsym(library.nativeHandle(), "AE_CreateFaceHandle"));
    auto destroy
        = reinterpret_cast<DestroyFn>(dlsym(library.nativeHandle(), "AE_DestroyFaceHandle"));
    auto detect = reinterpret_cast<DetectFaceFn>(dlsym(library.nativeHandle(), "AE_DetectFace"));
    if (!create || !destroy || !detect) {
        std::printf("bench_facedetect: the plug-in lacks its face exports\n");
        return 1;
    }
    if (create(bundle.c_str(), 1) != 0) {
        std::printf("bench_facedetect: cannot create the face kit from %s\n", bundle.c_str());
        return 1;
    }

    std::vector<uint8_t> frame = photoFrame(photo);
    const bool fromPhoto = !frame.empty();
    if (!fromPhoto)
        frame = patternFrame();
    std::printf("frame: %s\n",
                fromPhoto ? ("the photograph " + photo + " fitted into 640 x 480").c_str()
                          : "a synthetic pattern (no photograph found; python3-skimage has one)");

    AeFaceDetectInfo block;
    auto *out = reinterpret_cast<unsigned char *>(&block);
    int faces = 0;
    const double detectMs = msPerFrame(
        [&] {
            faces = detect(frame.data(), kWidth, kHeight, kWidth, 0, kPixelI420, false, out, false,
                           0, 0);
        },
        kFrames);
    destroy();

    // Floor: the cascade on the same luma, single-threaded like the plug-in's network.
    cv::setNumThreads(1);
    const cv::Mat luma(kHeight, kWidth, CV_8UC1, frame.data());
    std::vector<cv::Rect> cascadeFaces;
    const double cascadeMs = msPerFrame(
        [&] { cascade.detectMultiScale(luma, cascadeFaces, 1.1, 3, 0, cv::Size(30, 30)); },
        kCascadeFrames);

    // For reference: the frame's luma converted into a network input of the same size.
    QVNN::QvnnImageUtil::ImageConfig config;
    config.sourceFormat = QVNN::QvnnImageUtil::IMAGE_FORMAT_PLANAR;
    config.destinationFormat = QVNN::QvnnImageUtil::IMAGE_FORMAT_RGB;
    auto converter = QVNN::QvnnImageUtil::create(config);
    QVNN::QvnnTensor tensor;
    tensor.reshape(1, 3, (kInputHeight + 31) / 32 * 32, (kInputWidth + 31) / 32 * 32);
    const double convertMs = msPerFrame(
        [&] {
            converter->convert(frame.data(), kWidth, kHeight, kInputWidth, kInputHeight, 0.0f, 0,
                               &tensor, QVNN::INPUT_DATA_TYPE_FLOAT32);
        },
        kFrames);

    std::printf("AE_DetectFace, %d frames of %d x %d I420: %.3f ms a frame, %d faces\n", kFrames,
                kWidth, kHeight, detectMs, faces);
    std::printf("floor, OpenCV's Haar cascade (%s, scale step 1.1, 3 neighbours, one thread) on "
                "the same luma, %d frames: %.3f ms a frame, %zu faces\n",
                cascadeFile.c_str(), kCascadeFrames, cascadeMs, cascadeFaces.size());
    std::printf("ratio to the Haar cascade: %.2f\n", cascadeMs > 0 ? detectMs / cascadeMs : 0);
    std::printf("for reference, the conversion into the %d x %d network input alone: %.3f ms a "
                "frame (AE_DetectFace is %.1f times it)\n",
                kInputWidth, kInputHeight, convertMs, convertMs > 0 ? detectMs / convertMs : 0);
    return 0;
}
