// The face-detection plug-in's AE_DetectFace on 640 x 480 I420 frames with the benchmark
// bundle (the detector's real tensor shapes, random weights), called through the exported
// function as the host calls it.  Its floor: the conversion of the same frame into the
// detector's network input alone.  A Haar-cascade detector on the same image would be the
// fairer comparison; it needs OpenCV and its cascade data, which this machine may lack,
// and the program says so.
#include "AeFaceDetectInfo.h"
#include "offscreenglcontext.h"
#include "pluginlibrary.h"

#include <QvnnImageUtil.h>
#include <QvnnTensor.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 200;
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

double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    const std::string bundle = argc > 1 ? argv[1] : FACEKIT_BENCHMARK_BUNDLE;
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

    std::vector<uint8_t> frame(size_t(kWidth) * kHeight * 3 / 2, 128);
    for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i)
        frame[i] = uint8_t((i * 7 + i / kWidth * 13) & 0xff);
    AeFaceDetectInfo block;
    auto *out = reinterpret_cast<unsigned char *>(&block);
    int faces = detect(frame.data(), kWidth, kHeight, kWidth, 0, kPixelI420, false, out, false, 0,
                       0); // warm-up
    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f)
        faces
            = detect(frame.data(), kWidth, kHeight, kWidth, 0, kPixelI420, false, out, false, 0, 0);
    const double detectSeconds = seconds(start);
    destroy();

    // Floor: the same frame's luma converted into a network input of the same size.
    QVNN::QvnnImageUtil::ImageConfig config;
    config.sourceFormat = QVNN::QvnnImageUtil::IMAGE_FORMAT_PLANAR;
    config.destinationFormat = QVNN::QvnnImageUtil::IMAGE_FORMAT_RGB;
    auto converter = QVNN::QvnnImageUtil::create(config);
    QVNN::QvnnTensor tensor;
    tensor.reshape(1, 3, (kInputHeight + 31) / 32 * 32, (kInputWidth + 31) / 32 * 32);
    start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f)
        converter->convert(frame.data(), kWidth, kHeight, kInputWidth, kInputHeight, 0.0f, 0,
                           &tensor, QVNN::INPUT_DATA_TYPE_FLOAT32);
    const double floorSeconds = seconds(start);

    std::printf("AE_DetectFace, %d frames of %d x %d I420: %.3f ms a frame, %d faces\n", kFrames,
                kWidth, kHeight, detectSeconds * 1000 / kFrames, faces);
    std::printf("floor, the conversion into the %d x %d network input alone: %.3f ms a frame\n",
                kInputWidth, kInputHeight, floorSeconds * 1000 / kFrames);
    std::printf("ratio to the floor: %.1f\n", floorSeconds > 0 ? detectSeconds / floorSeconds : 0);
#ifdef FACEDETECT_OPENCV_FOUND
    std::printf("Haar cascade: OpenCV is installed, but this program does not run a cascade "
                "yet; no ratio to it\n");
#else
    std::printf("Haar cascade: absent (OpenCV was not found when this was built), no ratio to "
                "it\n");
#endif
    return 0;
}
