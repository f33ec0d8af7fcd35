// Face detection as the camera road runs it, on a 640 x 360 I420 frame of a photograph of
// one face (python3-skimage's astronaut, scaled to the frame's width and cut to 360 rows
// around the face), against its floor: OpenCV's frontal-face cascade alone on the same
// frame in the same run.
//
// Measured:
// - the QVRtcFaceDetect plug-in's AE_DetectFace with the bundle the build writes
//   (bin/plugins/facekit.bundle: the face cascades and the landmark predictor Debian
//   installs), called through the exported function as the host calls it, frame after
//   frame: per call on average, and apart on the frames on which the cascades ran (with
//   one face the tracking predicts the box on every second frame instead);
// - its two stages apart, with the kit's own classes on the same bundle and frame: the
//   detection (QvFaceDetect: fitting, cascades, tracking) and the landmarks
//   (FaceAlignmentTracker, per face found);
// - the floor: the frontal cascade (the file the bundle names, the kit's scale step and
//   neighbours) on the frame's luma fitted to 256 pixels on its longer side, the picture
//   the detection looks at, fitting included;
// - for reference, the same cascade on the whole 640 x 360 luma, and the face enhancement
//   (QVRtcFaceEnhance through the host) per frame.
//
// The goal: detection and landmarks together, per frame as the camera road sees them on
// average, at most 1.5 times the cascade alone.  Why 1.5: the cascade is the least a frame
// needs to find a face at all.  With tracking the cascade runs on every second frame only,
// which saves half a cascade a frame on average; the landmarks (the predictor, twice per
// face) and the kit's own work (fitting, tracking, smoothing, head pose) may spend that
// half and one more on top.  Past 1.5 the landmarks, not the finding, would rule the
// road's time.  Also printed: the frames on which the cascades ran, which the road sees
// every second frame, against the same floor (no goal: the road's own goal is in
// bench_camera).  Every figure uses OpenCV's default threads, as the plug-ins do.
//
// GL: the plug-in's create needs a current context; run it under an X server:
//     scripts/with-xvfb.sh build/bin/bench_facedetect [frames]
#include "AeFaceDetectInfo.h"
#include "FaceAlignmentTracker.h"
#include "FaceKitBundle.h"
#include "FaceKitTypes.h"
#include "KitImage.h"
#include "QvFaceDetect.h"
#include "i420frame.h"
#include "offscreenglcontext.h"
#include "plugincomponent.h"
#include "pluginlibrary.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kDefaultFrames = 100;
constexpr int kPixelI420 = 6;
constexpr int kFittedSide = 256;
constexpr double kGoalRatio = 1.5;
// The astronaut's face, marked in the photograph's pixels (marked_faces.tsv): its rows.
constexpr int kFaceTop = 72;
constexpr int kFaceBottom = 181;

using CreateFn = int (*)(const char *, int);
using DestroyFn = int (*)();
using DetectFaceFn
    = int (*)(unsigned char *, int, int, int, int, int, bool, unsigned char *, bool, int, int);

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double mean(const std::vector<double> &values)
{
    if (values.empty())
        return 0.0;
    double sum = 0.0;
    for (double v : values)
        sum += v;
    return sum / double(values.size());
}

// Milliseconds a call of work takes on average over `frames` calls after one warm-up call.
double msPerCall(const std::function<void()> &work, int frames)
{
    work();
    const Clock::time_point start = Clock::now();
    for (int f = 0; f < frames; ++f)
        work();
    return msSince(start) / frames;
}

// The photo scaled to the frame's width and cut to the frame's height around the row
// middleRow of the photo (-1: its middle), as I420; ok false when it cannot be read.
rtchost::I420Frame photoFrame(const std::string &path, int middleRow, bool *ok)
{
    rtchost::I420Frame frame(kWidth, kHeight);
    *ok = false;
    const cv::Mat photo = std::ifstream(path) ? cv::imread(path, cv::IMREAD_COLOR) : cv::Mat();
    if (photo.empty())
        return frame;
    const double scale = double(kWidth) / photo.cols;
    cv::Mat scaled;
    cv::resize(photo, scaled, cv::Size(), scale, scale,
               scale < 1.0 ? cv::INTER_AREA : cv::INTER_CUBIC);
    if (scaled.rows < kHeight)
        return frame;
    const int middle = middleRow < 0 ? scaled.rows / 2 : int(middleRow * scale);
    const int top = std::clamp(middle - kHeight / 2, 0, scaled.rows - kHeight);
    cv::Mat planes;
    cv::cvtColor(scaled(cv::Rect(0, top, kWidth, kHeight)), planes, cv::COLOR_BGR2YUV_I420);
    std::memcpy(frame.luma(), planes.data, frame.lumaBytes());
    std::memcpy(frame.chroma(), planes.data + frame.lumaBytes(), frame.chromaBytes());
    *ok = true;
    return frame;
}

// Per-call times of one road of calls, split by whether the cascades ran.
struct CallTimes
{
    std::vector<double> all;
    std::vector<double> detected; // the cascades ran
    std::vector<double> predicted; // the tracking gave the box
};

// The calls on even and odd frame numbers: the tracking predicts on one parity once a
// single face is known.  The slower parity is where the cascades ran.
CallTimes splitByParity(const std::vector<double> &times)
{
    CallTimes split;
    split.all = times;
    std::vector<double> even, odd;
    for (size_t i = 0; i < times.size(); ++i)
        (i % 2 ? odd : even).push_back(times[i]);
    const bool evenSlower = mean(even) > mean(odd);
    split.detected = evenSlower ? even : odd;
    split.predicted = evenSlower ? odd : even;
    return split;
}

const char *verdict(bool met)
{
    return met ? "met" : "NOT met";
}

} // namespace

int main(int argc, char **argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : kDefaultFrames;
    if (frames < 2 || frames > 100000) {
        std::fprintf(stderr, "usage: bench_facedetect [frames, 2 to 100000]\n");
        return 2;
    }
    const std::string bundlePath = FACEKIT_MODEL_BUNDLE;
    const std::string cascadeFile = FACEDETECT_FACE_CASCADE;

    cv::CascadeClassifier cascade;
    if (!std::ifstream(cascadeFile) || !cascade.load(cascadeFile) || cascade.empty()) {
        std::printf("bench_facedetect: no face cascade at %s (install opencv-data)\n",
                    cascadeFile.c_str());
        return 1;
    }
    bool fromPhoto = false;
    rtchost::I420Frame frame
        = photoFrame(FACEDETECT_PHOTO, (kFaceTop + kFaceBottom) / 2, &fromPhoto);
    if (!fromPhoto) {
        std::printf("bench_facedetect: the photograph %s cannot be read (install "
                    "python3-skimage)\n",
                    FACEDETECT_PHOTO);
        return 1;
    }
    rtchost::OffscreenGlContext context(16, 16);
    if (!context.isValid()) {
        std::printf("bench_facedetect: no GL context (%s); run under an X server\n",
                    context.errorString().c_str());
        return 1;
    }
    std::printf("frame: %s scaled to 640 pixels wide, cut to 360 rows around the face, I420; "
                "%d frames a measurement\n",
                FACEDETECT_PHOTO, frames);

    // The plug-in as the host drives it.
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
    if (create(bundlePath.c_str(), 1) != 0) {
        std::printf("bench_facedetect: cannot create the face kit from %s\n", bundlePath.c_str());
        return 1;
    }
    // The kit's two stages apart, on the same bundle.
    std::vector<uint8_t> bundleBytes;
    FaceKitBundle bundle;
    if (FaceKitBundle::readFile(bundlePath.c_str(), &bundleBytes) != FaceKitBundle::Ok
        || bundle.parse(bundleBytes.data(), bundleBytes.size()) != FaceKitBundle::Ok) {
        std::printf("bench_facedetect: the bundle %s cannot be read\n", bundlePath.c_str());
        return 1;
    }
    QvFaceDetect detector;
    FaceAlignmentTracker aligner;
    if (detector.load(bundle.detectorModel(), bundle.detectorSize()) != QvFaceDetect::Ok
        || aligner.load(bundle.alignmentModel(), bundle.alignmentSize())
            != FaceAlignmentTracker::LoadOk) {
        std::printf("bench_facedetect: the kit's stages cannot be loaded from %s\n",
                    bundlePath.c_str());
        return 1;
    }
    KitImage image;
    image.planes[0] = frame.luma();
    image.planes[1] = frame.chroma();
    image.planes[2] = frame.chroma() + frame.chromaBytes() / 2;
    image.width = kWidth;
    image.height = kHeight;
    image.strides[0] = kWidth;
    image.strides[1] = image.strides[2] = kWidth / 2;
    image.format = KitFormatI420;

    // The floor: the cascade alone on the picture the detection looks at.
    const cv::Mat luma(kHeight, kWidth, CV_8UC1, frame.luma());
    const cv::Size fitted(kFittedSide, kHeight * kFittedSide / kWidth);
    cv::Mat small;
    std::vector<cv::Rect> floorFaces;

    // Frame after frame, the three in turn, so that all see the same load of the machine;
    // the first frame (the models are read) is not counted.
    AeFaceDetectInfo block;
    auto *out = reinterpret_cast<unsigned char *>(&block);
    std::vector<double> pluginTimes, detectTimes, landmarkTimes, floorTimes;
    int pluginFaces = 0;
    int framesWithFace = 0;
    int stageFaces = 0;
    for (int f = 0; f <= frames; ++f) {
        Clock::time_point start = Clock::now();
        pluginFaces
            = detect(frame.luma(), kWidth, kHeight, kWidth, 0, kPixelI420, false, out, false, 0, 0);
        const double pluginMs = msSince(start);

        FaceKitResult result;
        start = Clock::now();
        detector.detectFaces(&image, nullptr, kWidth, kHeight, 0, &result);
        const double detectMs = msSince(start);
        start = Clock::now();
        for (int i = 0; i < result.faceCount; ++i) {
            int cropWidth = 0, cropHeight = 0;
            aligner.alignFace(&image, nullptr, 0, result.boxes[i], result.landmarks[i], &cropWidth,
                              &cropHeight, result.states[i]);
        }
        const double landmarkMs = msSince(start);

        start = Clock::now();
        cv::resize(luma, small, fitted, 0, 0, cv::INTER_AREA);
        cascade.detectMultiScale(small, floorFaces, 1.1, FaceCascadeFinder::MinNeighbours);
        const double floorMs = msSince(start);

        if (f == 0)
            continue;
        pluginTimes.push_back(pluginMs);
        framesWithFace += pluginFaces > 0 ? 1 : 0;
        detectTimes.push_back(detectMs);
        landmarkTimes.push_back(landmarkMs);
        stageFaces = result.faceCount;
        floorTimes.push_back(floorMs);
    }
    destroy();
    aligner.release();
    detector.release();
    const CallTimes plugin = splitByParity(pluginTimes);
    const CallTimes detection = splitByParity(detectTimes);
    std::vector<double> sums(detectTimes.size());
    for (size_t i = 0; i < sums.size(); ++i)
        sums[i] = detectTimes[i] + landmarkTimes[i];
    const CallTimes both = splitByParity(sums);
    const double floorMs = mean(floorTimes);

    std::vector<cv::Rect> wholeFaces;
    const double wholeMs = msPerCall(
        [&] { cascade.detectMultiScale(luma, wholeFaces, 1.1, FaceCascadeFinder::MinNeighbours); },
        std::max(2, frames / 4));

    // The face enhancement through the host, on the same frame and on a photo without a
    // face (where the profile cascade runs too, on the picture and its mirror image).
    rtchost::PluginLibrary enhanceLibrary(QV_FACEENHANCE_PLUGIN);
    const auto enhancePerFrame = [&](rtchost::I420Frame &input, bool *changed) {
        rtchost::PluginComponent component(
            enhanceLibrary.functions(rtchost::ExportLookup::Registry),
            "OMX.quorvel.faceenhance.process");
        if (!component.isValid())
            return -1.0;
        rtchost::I420Frame enhanced(kWidth, kHeight);
        component.processVideoFrame(input.desc(), enhanced.desc()); // builds the stages
        const double ms = msPerCall(
            [&] { component.processVideoFrame(input.desc(), enhanced.desc()); }, frames);
        *changed = !std::equal(input.luma(), input.luma() + input.lumaBytes(), enhanced.luma());
        return ms;
    };
    bool noFacePhoto = false;
    rtchost::I420Frame noFaceFrame = photoFrame(FACEDETECT_NO_FACE_PHOTO, -1, &noFacePhoto);
    bool enhancedChanged = false, noFaceChanged = false;
    const double enhanceMs
        = enhanceLibrary.isLoaded() ? enhancePerFrame(frame, &enhancedChanged) : -1.0;
    const double noFaceMs = enhanceLibrary.isLoaded() && noFacePhoto
        ? enhancePerFrame(noFaceFrame, &noFaceChanged)
        : -1.0;

    std::printf("QVRtcFaceDetect's AE_DetectFace with %s, %zu frames: %.2f ms a call on "
                "average; %.2f ms on the frames the cascades ran, %.2f ms on those the "
                "tracking predicted; %d face(s) published (a face on %d of the frames)\n",
                bundlePath.c_str(), plugin.all.size(), mean(plugin.all), mean(plugin.detected),
                mean(plugin.predicted), pluginFaces, framesWithFace);
    std::printf("its stages apart (the kit's classes, the same bundle), ms a frame:\n");
    std::printf("  detection: %.2f on average; %.2f when the cascades run, %.2f when the "
                "tracking predicts\n",
                mean(detection.all), mean(detection.detected), mean(detection.predicted));
    std::printf("  landmarks: %.2f on average (%d face(s), the predictor twice a face)\n",
                mean(landmarkTimes), stageFaces);
    std::printf("  detection + landmarks: %.2f on average (the camera road's figure); %.2f on "
                "a frame the cascades run\n",
                mean(both.all), mean(both.detected));
    std::printf("floor: OpenCV's frontal cascade alone (%s, scale step 1.1, %d neighbours) on "
                "the luma fitted to %d x %d, fitting included: %.2f ms a frame, %zu face(s)\n",
                cascadeFile.c_str(), FaceCascadeFinder::MinNeighbours, fitted.width, fitted.height,
                floorMs, floorFaces.size());
    std::printf("for reference: the same cascade on the whole 640 x 360 luma: %.2f ms a frame, "
                "%zu face(s)\n",
                wholeMs, wholeFaces.size());
    if (enhanceMs >= 0)
        std::printf("for reference: QVRtcFaceEnhance through the host: %.2f ms a frame "
                    "(the face %s); %.2f ms a frame on %s (%s)\n",
                    enhanceMs, enhancedChanged ? "sharpened" : "NOT sharpened", noFaceMs,
                    FACEDETECT_NO_FACE_PHOTO, noFaceChanged ? "CHANGED" : "copied, no face");
    else
        std::printf("for reference: QVRtcFaceEnhance could not be loaded (%s)\n",
                    enhanceLibrary.errorString().c_str());

    const double ratio = floorMs > 0 ? mean(both.all) / floorMs : 0.0;
    const double detectedRatio = floorMs > 0 ? mean(both.detected) / floorMs : 0.0;
    const double pluginRatio = floorMs > 0 ? mean(plugin.all) / floorMs : 0.0;
    std::printf("ratio to the floor: detection + landmarks %.2f on average, %.2f on a frame the "
                "cascades run; the plug-in's call %.2f on average\n",
                ratio, detectedRatio, pluginRatio);
    const bool met = ratio <= kGoalRatio && pluginFaces == 1 && stageFaces == 1;
    std::printf("goal: detection + landmarks per frame on average <= %.1f x the cascade alone, "
                "with the face found: %s\n",
                kGoalRatio, verdict(met));
    return 0;
}
