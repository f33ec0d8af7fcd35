/*
 * Turns one face box into landmark points and mouth and eye states. An image is cropped in memory
 * and a texture is drawn off-screen and read back; both paths then meet in runNetwork, which
 * passes the crop on to runLandmarker when a shape predictor was loaded instead of a network.
 * Either source ends in placeLandmarks, which remaps the points and scales them by the box that
 * was cut. A successful load has to come before alignFace. The crop, read-back picture, converter
 * and point vectors are members overwritten by each face, so concurrent calls on one object would
 * mix faces.
 */
#include "FaceAlignmentTracker.h"

#include "FaceModelReference.h"
#include "GreyPicture.h"
#include "Landmark68Layout.h"
#include "LandmarkRemap.h"
#include "QvnnImageUtil.h"
#include "QvnnManager.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Looked up when a face is run, not in load, so a model can load and still fail each face here.
constexpr char OutputName[] = "output";

// Degrees clockwise or not is the converter's affair; a value outside 1 to 3, negative ones
// included, counts as upright.
float rotationOf(int orientation)
{
    switch (orientation) {
    case 1:
        return 90.0f;
    case 2:
        return 180.0f;
    case 3:
        return 270.0f;
    default:
        return 0.0f;
    }
}

// A network point in frame pixels, truncated; a value the network should never give
// (not finite, or far off any frame) is held at the int range.
int32_t toPixel(float value)
{
    // A power of two is exact in a float. INT32_MAX is not: it would round up to 2^31, which no
    // longer fits the cast.
    constexpr float Limit = 1073741824.0f; // 2^30
    // Only a NaN differs from itself. It has to be caught first, because both range checks below
    // are false for it and the cast would be undefined.
    if (!(value == value))
        return 0;
    if (value > Limit)
        return int32_t(Limit);
    if (value < -Limit)
        return -int32_t(Limit);
    return int32_t(value);
}

// Whatever is not one of the four colour orders is read as grey.
GreyPicture::Layout greyLayoutOf(int32_t converterFormat)
{
    switch (converterFormat) {
    case QVNN::QvnnImageUtil::IMAGE_FORMAT_RGBA:
        return GreyPicture::Layout::Rgba;
    case QVNN::QvnnImageUtil::IMAGE_FORMAT_BGRA:
        return GreyPicture::Layout::Bgra;
    case QVNN::QvnnImageUtil::IMAGE_FORMAT_RGB:
        return GreyPicture::Layout::Rgb;
    case QVNN::QvnnImageUtil::IMAGE_FORMAT_BGR:
        return GreyPicture::Layout::Bgr;
    default:
        return GreyPicture::Layout::Grey;
    }
}

// Where the predictor's box first lies in a crop of the detector's widened box, in shares
// of the crop (measured on frontal faces); its second run finds the box itself.
constexpr float FirstGuess[4] = { -0.02f, 0.11f, 1.0f, 0.94f };

} // namespace

// The vectors get their full size once, two floats a point, because later steps write through
// data(). The zeros also make points() readable before the first face.
FaceAlignmentTracker::FaceAlignmentTracker()
    : m_measured(size_t(2 * Landmark68Layout::MeasuredCount), 0.0f)
    , m_network(size_t(2 * Landmark68Layout::NetworkCount), 0.0f)
    , m_points(size_t(2 * LandmarkRemap::PointCount), 0.0f)
{ }

FaceAlignmentTracker::~FaceAlignmentTracker()
{
    // In a destructor the virtual call resolves to this class's own release, so a subclass's
    // override would not run.
    release();
}

// Fills either m_landmarker or m_model, never both. Bytes that look like a reference are not tried
// as a network, even if the reference proves unusable.
int FaceAlignmentTracker::load(const void *model, unsigned size)
{
    if (isLoaded())
        return LoadOk;
    if (FaceModelReference::looksLikeReference(model, size)) {
        FaceModelReference reference;
        std::string error;
        if (!reference.parse(model, size, &error)
            || reference.kind() != FaceModelReference::Kind::LandmarkPredictor) {
            std::printf("Align: the bundle's landmark model is no usable model reference: %s\n",
                        error.empty() ? "not a landmark predictor" : error.c_str());
            return LoadRejected;
        }
        return m_landmarker.load(reference.paths().front()) ? LoadOk : LoadRejected;
    }
    // Held locally until each check has passed: a failure leaves m_model null, so isLoaded stays
    // false and load can be called again.
    auto manager = std::make_unique<QVNN::QvnnManager>();
    if (manager->createFromModelBuffer(model, size) != 0)
        return LoadRejected;
    QVNN::QvnnConfig config;
    config.threads = 1;
    config.device = 0;
    config.precision = QVNN::QVNN_PRECISION_MODEL;
    config.batch = 1;
    config.instances = 1;
    if (manager->createContainer(config) != QVNN::QVNN_OK) {
        manager->releaseModel();
        return LoadRejected;
    }
    if (!manager->getIntputTensor(nullptr))
        return LoadNoInput;
    // A network that cannot take a 112 x 112 picture is of no use here.
    if (manager->resizeTensor(1, 3, InputSize, InputSize, nullptr) != QVNN::QVNN_OK)
        return LoadRejected;
    // Fetched after the resize, so the pointer kept is the one for the 112 x 112 input. It is
    // borrowed from the manager and must be dropped together with it.
    m_inputTensor = manager->getIntputTensor(nullptr);
    m_model = std::move(manager);
    return LoadOk;
}

// Drops the model side only and leaves the GL objects and the read-back picture, so runNetwork can
// call it in the middle of a face.
void FaceAlignmentTracker::releaseModel()
{
    m_landmarker.release();
    m_converter.reset();
    m_converterFormat = -1;
    m_inputTensor = nullptr;
    if (m_model) {
        m_model->releaseContainer();
        m_model->releaseModel();
        m_model.reset();
    }
}

void FaceAlignmentTracker::release()
{
    releaseModel();
    m_program.release();
    m_target.release();
    freeImage(&m_readBackImage);
    // The texture path compares these sizes before it reuses the picture; zeros make it allocate
    // again.
    m_readBackImage.width = m_readBackImage.height = 0;
}

// Clearing the bits rounds towards minus infinity: 103 becomes 100 and -5 becomes -8. A narrow box
// can collapse, as 5 to 7 becomes 4 to 4, so the caller checks the size afterwards.
KitBox FaceAlignmentTracker::alignedBox(const KitBox &box)
{
    KitBox aligned;
    aligned.left = box.left & ~3;
    aligned.top = box.top & ~3;
    aligned.right = box.right & ~3;
    aligned.bottom = box.bottom & ~3;
    return aligned;
}

void FaceAlignmentTracker::cropQuad(const KitBox &a, int width, int height, float positions[8],
                                    float textureCoords[8])
{
    const double s1 = double(a.left) / width;
    const double s2 = double(a.right) / width;
    const double t1 = double(a.top) / height;
    const double t2 = double(a.bottom) / height;
    // The box's own size cancels out, leaving 2 * 112 / width - 1. For a 640-pixel frame that is
    // -0.65, which lies 112 pixels from the left edge of a target of the frame's size. The box
    // must not be empty, as its sides are divisors.
    const double px = (s2 - s1) * 2.0 * (double(InputSize) / (a.right - a.left)) - 1.0;
    const double py = (t2 - t1) * 2.0 * (double(InputSize) / (a.bottom - a.top)) - 1.0;
    const float quad[8]
        = { -1.0f, -1.0f, float(px), -1.0f, -1.0f, float(py), float(px), float(py) };
    // Same corner order as the positions. The box's top goes with y = -1, the target's bottom
    // edge.
    const float coords[8] = { float(s1), float(t1), float(s2), float(t1),
                              float(s1), float(t2), float(s2), float(t2) };
    for (int i = 0; i < 8; ++i) {
        positions[i] = quad[i];
        textureCoords[i] = coords[i];
    }
}

int FaceAlignmentTracker::alignFace(const KitImage *frame, int orientation, const KitBox &box,
                                    int32_t *landmarks, int *cropWidth, int *cropHeight,
                                    uint8_t *states)
{
    if (!isLoaded())
        return AlignNotLoaded;
    // The null checks stand before the cut, so the frame is dereferenced only when there is one.
    if (!landmarks || !cropWidth || !cropHeight || !states || !frame || !m_crop.cut(*frame, box))
        return AlignNoCrop;
    return runNetwork(m_crop.pixels(), m_crop.width(), m_crop.height(),
                      kitConverterFormat(frame->format), orientation, box, landmarks, cropWidth,
                      cropHeight, states);
}

int FaceAlignmentTracker::alignFace(const KitImage *image, const KitTexture *texture,
                                    int orientation, const KitBox &box, int32_t *landmarks,
                                    int *cropWidth, int *cropHeight, uint8_t *states)
{
    // With neither source given, the texture overload receives null and answers AlignNoCrop.
    if (image)
        return alignFace(image, orientation, box, landmarks, cropWidth, cropHeight, states);
    return alignFace(texture, orientation, box, landmarks, cropWidth, cropHeight, states);
}

int FaceAlignmentTracker::alignFace(const KitTexture *frame, int orientation, const KitBox &box,
                                    int32_t *landmarks, int *cropWidth, int *cropHeight,
                                    uint8_t *states)
{
    if (!isLoaded())
        return AlignNotLoaded;
    // The rounded box is also the one handed to runNetwork, so the points are scaled by what was
    // really drawn.
    const KitBox a = alignedBox(box);
    // Taken in 64 bits because distant corners would overflow an int. The INT32_MAX limit below
    // keeps the int subtractions in cropQuad and placeLandmarks valid.
    const int64_t alignedWidth = int64_t(a.right) - a.left;
    const int64_t alignedHeight = int64_t(a.bottom) - a.top;
    if (!landmarks || !cropWidth || !cropHeight || !states || !frame || alignedWidth < 1
        || alignedHeight < 1 || alignedWidth > INT32_MAX || alignedHeight > INT32_MAX)
        return AlignNoCrop;
    // Built on the first texture frame, so the pixel path needs no GL context.
    if (!m_program.build())
        return AlignDrawFailed;
    if (!m_readBackImage.planes[0] || m_readBackImage.width != InputSize
        || m_readBackImage.height != InputSize) {
        freeImage(&m_readBackImage);
        m_readBackImage.width = InputSize;
        m_readBackImage.height = InputSize;
        m_readBackImage.format = KitFormatRGBA;
        if (allocateImage(&m_readBackImage) != KitImageOk) {
            m_readBackImage.width = m_readBackImage.height = 0;
            return AlignDrawFailed;
        }
    }
    // As large as the frame although only a 112-pixel corner is used, since cropQuad works out its
    // positions for a target of that size.
    if (!m_target.prepare(frame->width, frame->height, KitRenderTarget::OwnTexture)) {
        freeImage(&m_readBackImage);
        m_readBackImage.width = m_readBackImage.height = 0;
        return AlignDrawFailed;
    }
    float positions[8];
    float textureCoords[8];
    cropQuad(a, frame->width, frame->height, positions, textureCoords);
    m_target.bind();
    m_program.drawTexture(frame->name, positions, textureCoords, &m_readBackImage);
    m_target.unbind();
    const int result = runNetwork(m_readBackImage.planes[0], InputSize, InputSize,
                                  kitConverterFormat(KitFormatRGBA), orientation, a, landmarks,
                                  cropWidth, cropHeight, states);
    // A failed face gives the picture back; the next texture frame allocates a new one.
    if (result != AlignOk) {
        freeImage(&m_readBackImage);
        m_readBackImage.width = m_readBackImage.height = 0;
    }
    return result;
}

int FaceAlignmentTracker::runNetwork(const uint8_t *pixels, int width, int height,
                                     int32_t converterFormat, int orientation, const KitBox &box,
                                     int32_t *landmarks, int *cropWidth, int *cropHeight,
                                     uint8_t *states)
{
    // Must come first: with a predictor loaded, m_model is null and the code below would
    // dereference it.
    if (m_landmarker.isLoaded())
        return runLandmarker(pixels, width, height, converterFormat, orientation, box, landmarks,
                             cropWidth, cropHeight, states);
    if (!m_converter || m_converterFormat != converterFormat) {
        // One converter per source format: a converter made for one byte a pixel would read
        // a four-byte crop wrongly, and one made for four would read past a luma crop.
        QVNN::QvnnImageUtil::ImageConfig config;
        config.sourceFormat = converterFormat;
        config.destinationFormat = QVNN::QvnnImageUtil::IMAGE_FORMAT_RGB;
        for (int c = 0; c < 3; ++c) {
            // About 1/255, which with a zero mean maps a byte of 255 to 1.0.
            config.mean[c] = 0.0f;
            config.normal[c] = 0.003921569f;
        }
        config.normal[3] = 1.0f;
        m_converter = QVNN::QvnnImageUtil::create(config);
        m_converterFormat = converterFormat;
        // Without a converter the model is dropped too, so later calls return AlignNotLoaded until
        // load succeeds again.
        if (!m_converter) {
            releaseModel();
            return AlignNetworkFailed;
        }
    }
    // Scales, turns and writes the crop into the model's input. The network runs only if that
    // worked; otherwise it could answer for an earlier face's pixels.
    if (m_converter->convert(pixels, width, height, InputSize, InputSize, rotationOf(orientation),
                             0, m_inputTensor, QVNN::INPUT_DATA_TYPE_FLOAT32)
            != QVNN::QVNN_OK
        || m_model->runNetModel() != QVNN::QVNN_OK)
        return AlignNetworkFailed;
    QVNN::QvnnTensor *output = m_model->getOutputTensor(OutputName);
    // placeLandmarks reads 98 pairs, 196 floats, without further checks, so a shorter output or
    // another data type is refused here.
    if (!output || output->dataType != QVNN::QvnnDataType::Float32
        || output->elementSize() < size_t(2 * LandmarkRemap::NetworkPointCount))
        return AlignNetworkFailed;
    placeLandmarks(static_cast<const float *>(output->setInternalData()), box, landmarks, cropWidth,
                   cropHeight, states);
    return AlignOk;
}

int FaceAlignmentTracker::runLandmarker(const uint8_t *pixels, int width, int height,
                                        int32_t converterFormat, int orientation, const KitBox &box,
                                        int32_t *landmarks, int *cropWidth, int *cropHeight,
                                        uint8_t *states)
{
    // The predictor samples single pixels, so it looks at the crop at its own size (the
    // texture path's crop is already 112 x 112): finer than a 112-pixel copy of a large
    // face, and no slower.
    const int quarterTurns = int(rotationOf(orientation) / 90.0f);
    // An odd number of quarter turns swaps the sides: a 200 x 300 crop becomes 300 x 200. Passing
    // these as the target size keeps the crop unscaled.
    const int turnedWidth = quarterTurns % 2 ? height : width;
    const int turnedHeight = quarterTurns % 2 ? width : height;
    if (!GreyPicture::fit(pixels, width, height, 0, greyLayoutOf(converterFormat), turnedWidth,
                          turnedHeight, quarterTurns, &m_grey))
        return AlignNetworkFailed;
    // In pixels of the turned crop. For 200 x 300 the box runs from (-4, 33) to (200, 282), so it
    // may start outside the picture.
    const float guess[4]
        = { FirstGuess[0] * float(turnedWidth), FirstGuess[1] * float(turnedHeight),
            FirstGuess[2] * float(turnedWidth), FirstGuess[3] * float(turnedHeight) };
    if (!m_landmarker.place(m_grey.data(), turnedWidth, turnedHeight, turnedWidth, guess,
                            m_measured.data()))
        return AlignNetworkFailed;
    // Pixels become shares of the crop, x by width and y by height, the form the network's output
    // has, so both sources can share placeLandmarks.
    for (size_t i = 0; i < m_measured.size(); i += 2) {
        m_measured[i] /= float(turnedWidth);
        m_measured[i + 1] /= float(turnedHeight);
    }
    Landmark68Layout::toNetworkLayout(m_measured.data(), m_network.data());
    placeLandmarks(m_network.data(), box, landmarks, cropWidth, cropHeight, states);
    return AlignOk;
}

// Called only after each step that can fail, which is what keeps the caller's slots untouched on
// an error.
void FaceAlignmentTracker::placeLandmarks(const float *network, const KitBox &box,
                                          int32_t *landmarks, int *cropWidth, int *cropHeight,
                                          uint8_t *states)
{
    LandmarkRemap::toKitLayout(network, m_points.data());
    // Reads the points just remapped, while they are still normalised.
    LandmarkRemap::openStates(m_points.data(), states);
    // Every orientation scales by the box: the points then stay on the face they came from.
    const int scaleX = box.right - box.left;
    // A share times the side plus the corner: in a box from 100 to 300, an x of 0.25 lands at 150.
    const int scaleY = box.bottom - box.top;
    for (int i = 0; i < LandmarkRemap::PointCount; ++i) {
        landmarks[2 * i] = toPixel(m_points[size_t(2 * i)] * float(scaleX) + float(box.left));
        landmarks[2 * i + 1]
            = toPixel(m_points[size_t(2 * i + 1)] * float(scaleY) + float(box.top));
    }
    *cropWidth = scaleX;
    *cropHeight = scaleY;
}
