// The face kit's detector stage on 640 x 480 I420 frames with the benchmark bundle (the
// network's real input and output shapes, random weights, no face found, so the network
// runs on every frame), against the floor of the same frames' conversion into the
// network input alone.
#include "FaceKitBundle.h"
#include "QvFaceDetect.h"
#include "support/facekit/QvFaceDetectTestAccess.h"

#include <QvnnImageUtil.h>
#include <QvnnTensor.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Both timed loops run this many rounds and both averages divide by it, so the two per-frame
// figures stay comparable when it changes.
constexpr int kFrames = 200;
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Keeps what precedes the last slash of argv0: "build/bench" with "x.bundle" gives
// "build/x.bundle". Without a slash the result is "./x.bundle", which depends on the working
// directory.
std::string besideSelf(const char *argv0, const char *file)
{
    const std::string self = argv0;
    const std::string::size_type slash = self.rfind('/');
    return (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/" + file;
}

// The steady clock never goes backwards, so a change of the system time during a run cannot
// distort the figure.
double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    const std::string path = argc > 1
        ? argv[1]
        : besideSelf(argv[0], "../tests/plugins/facekit/bundles/benchmark.bundle");
    // Declared before the bundle and so destroyed after it: the pointer handed to parse() stays
    // valid for the bundle's whole life, as long as the vector is not resized.
    std::vector<uint8_t> bytes;
    FaceKitBundle bundle;
    // The || stops at a failed read, so parse() sees only bytes that were read successfully.
    if (FaceKitBundle::readFile(path.c_str(), &bytes) != FaceKitBundle::Ok
        || bundle.parse(bytes.data(), bytes.size()) != FaceKitBundle::Ok) {
        std::printf("bench_facedetector: cannot read the bundle %s\n", path.c_str());
        return 1;
    }
    QvFaceDetect detector;
    if (detector.load(bundle.detectorModel(), bundle.detectorSize()) != QvFaceDetect::Ok) {
        std::printf("bench_facedetector: the detector model was refused\n");
        return 1;
    }

    std::vector<uint8_t> luma(size_t(kWidth) * kHeight);
    // The integer division gives the row, so each row starts 13 further on besides the step of 7 a
    // pixel. Pixel 640, the first of row 1, is 4480 + 13 = 4493, which the mask cuts to 141.
    for (size_t i = 0; i < luma.size(); ++i)
        luma[i] = uint8_t((i * 7 + i / kWidth * 13) & 0xff);
    KitImage image;
    image.planes[0] = luma.data();
    image.width = kWidth;
    image.height = kHeight;
    image.strides[0] = kWidth;
    image.format = KitFormatI420;

    FaceKitResult result;
    detector.detectFaces(&image, nullptr, kWidth, kHeight, 0, &result); // warm-up
    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f) {
        // Clears the last round's result, so the face count printed below is the final frame's
        // alone. The reset is inside the timed span.
        result = FaceKitResult();
        detector.detectFaces(&image, nullptr, kWidth, kHeight, 0, &result);
    }
    const double detectSeconds = seconds(start);

    // Floor: the conversion of the same frame into a tensor of the same size.
    QVNN::QvnnImageUtil::ImageConfig config;
    config.sourceFormat = QVNN::QvnnImageUtil::IMAGE_FORMAT_PLANAR;
    config.destinationFormat = QVNN::QvnnImageUtil::IMAGE_FORMAT_RGB;
    auto converter = QVNN::QvnnImageUtil::create(config);
    QVNN::QvnnTensor tensor;
    // The shape comes from the loaded detector, height before width, while convert() below takes
    // width first. Reshaping before the clock restarts keeps it out of the floor.
    tensor.reshape(1, 3, QvFaceDetectTestAccess::tensorHeight(detector),
                   QvFaceDetectTestAccess::tensorWidth(detector));
    start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f)
        converter->convert(luma.data(), kWidth, kHeight,
                           QvFaceDetectTestAccess::inputWidth(detector),
                           QvFaceDetectTestAccess::inputHeight(detector), 0.0f, 0, &tensor,
                           QVNN::INPUT_DATA_TYPE_FLOAT32);
    const double floorSeconds = seconds(start);

    std::printf("face detector stage, %d frames of %d x %d (input %d x %d): %.3f ms a frame, "
                "%d faces\n",
                kFrames, kWidth, kHeight, QvFaceDetectTestAccess::inputWidth(detector),
                QvFaceDetectTestAccess::inputHeight(detector), detectSeconds * 1000 / kFrames,
                result.faceCount);
    std::printf("floor, the conversion into the network input alone: %.3f ms a frame\n",
                floorSeconds * 1000 / kFrames);
    // A floor of zero prints 0.0 instead of dividing by it.
    std::printf("ratio to the floor: %.1f\n", floorSeconds > 0 ? detectSeconds / floorSeconds : 0);
    return 0;
}
