/*
 * Finds face boxes in an image or a texture and publishes them to a result. load() takes either a
 * network model or a reference naming cascade files. Each frame then enters through detectFaces(),
 * which may extrapolate a single tracked face instead of looking at the pixels. Otherwise
 * runTexture() reads a texture back and hands it to runImage(), which sets the fitted size, scale
 * and rotation in members before runNetwork() or findWithCascades() fills m_candidates. The scaled
 * survivors go to m_detections, which feeds the tracking history and the publisher. After
 * release(), load() may be called again.
 */
#include "QvFaceDetect.h"

#include "FaceModelReference.h"
#include "GreyPicture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using QVNN::QvnnImageUtil;
using QVNN::QvnnManager;
using QVNN::QvnnTensor;

namespace {

// The same number as Result::NoInputTensor: load() returns that one and the frame path this one,
// so the call tells them apart.
constexpr int BadFrame = 1;

// Planes a tensor holds, whatever split between batch and channel.
int planes(const QvnnTensor &t)
{
    return t.batch * t.channel;
}

} // namespace

// m_outputs and m_anchors are matched by position: entry i owns anchors 2i and 2i + 1. Stride 8
// thus gets squares with half-sides of 5 and about 9.1, stride 16 gets 16.5 and about 30, and
// stride 32 gets 55 and about 100. Reordering one table without the other would pair a stride with
// boxes of the wrong size.
QvFaceDetect::QvFaceDetect()
    : m_outputs { { "score_8", "bbox_8", "kps_8", 8 },
                  { "score_16", "bbox_16", "kps_16", 16 },
                  { "score_32", "bbox_32", "kps_32", 32 } }
    , m_anchors { { -5.0f, -5.0f, 5.0f, 5.0f },
                  { -9.102821f, -9.102821f, 9.102821f, 9.102821f },
                  { -16.5f, -16.5f, 16.5f, 16.5f },
                  { -30.039309f, -30.039309f, 30.039309f, 30.039309f },
                  { -55.0f, -55.0f, 55.0f, 55.0f },
                  { -100.131027f, -100.131027f, 100.131027f, 100.131027f } }
    , m_tracking(std::make_shared<QvDetectTracking>())
{ }

QvFaceDetect::~QvFaceDetect()
{
    release();
}

int QvFaceDetect::load(const void *model, unsigned size)
{
    if (isLoaded())
        return Ok;
    if (FaceModelReference::looksLikeReference(model, size))
        return loadCascades(model, size);
    // Built in a local and moved into m_model only once the container and the input tensor exist,
    // so each early return leaves isLoaded() false.
    auto manager = std::make_unique<QvnnManager>();
    const int created = manager->createFromModelBuffer(model, size);
    if (created != 0) {
        std::printf("Detect initQvnnEngine createFromModelBuffer error : %d\n", created);
        return ModelRefused;
    }
    QVNN::QvnnConfig config;
    config.threads = 1;
    config.device = 0;
    config.precision = QVNN::QVNN_PRECISION_MODEL;
    config.batch = 1;
    config.instances = 1;
    const int container = manager->createContainer(config);
    if (container != 0) {
        std::printf("Detect initQvnnEngine createContainer error : %d\n", container);
        manager->releaseModel();
        return ModelRefused;
    }
    QvnnTensor *input = manager->getIntputTensor(nullptr);
    if (!input) {
        manager->releaseModel();
        return NoInputTensor;
    }
    m_model = std::move(manager);
    m_inputTensor = input;
    // The constructor makes the tracking but release() drops it. detectFaces() uses it without a
    // null check, so a reload has to make it anew.
    if (!m_tracking)
        m_tracking = std::make_shared<QvDetectTracking>();
    return Ok;
}

int QvFaceDetect::loadCascades(const void *reference, unsigned size)
{
    FaceModelReference models;
    std::string error;
    // parse() writes the error only when it fails, so an empty one below means a well-formed
    // reference of another kind.
    if (!models.parse(reference, size, &error)
        || models.kind() != FaceModelReference::Kind::FaceCascades) {
        std::printf("Detect: the bundle's face detector is no usable model reference: %s\n",
                    error.empty() ? "not face cascades" : error.c_str());
        return ModelRefused;
    }
    auto cascades = std::make_unique<FaceCascadeFinder>();
    const std::vector<std::string> &paths = models.paths();
    // parse() accepts one or two paths for this kind, so paths[0] exists. An empty second path
    // makes the finder go without a profile cascade.
    if (!cascades->load(paths[0], paths.size() > 1 ? paths[1] : std::string()))
        return ModelRefused;
    m_cascades = std::move(cascades);
    if (!m_tracking)
        m_tracking = std::make_shared<QvDetectTracking>();
    return Ok;
}

// The destructor calls this too; with nothing loaded it returns at once. The texture reader is
// told to release but stays set, so texture frames go on using it after another load().
void QvFaceDetect::release()
{
    if (!m_model && !m_converter && !m_cascades)
        return;
    std::printf("QvFaceDetect release start;\n");
    if (m_textureReader)
        m_textureReader->release();
    std::printf("QvFaceDetect release end;\n");
    m_detections.clear();
    m_candidates.clear();
    m_publisher = DetectionPublisher();
    m_frameCounter = 0;
    m_tracking.reset();
    m_converter.reset();
    m_converterFormat = -1;
    // Points at a tensor obtained from m_model, so it is dropped before the model goes.
    m_inputTensor = nullptr;
    // Reset together with the pixels: planes[0] points into m_texturePixels, and a remembered size
    // would make runTexture() skip its allocation and keep the old pointer.
    m_textureImage = KitImage();
    // Swapping with an empty vector gives the memory back, which clear() would not.
    std::vector<uint8_t>().swap(m_texturePixels);
    if (m_model)
        m_model->releaseModel();
    m_model.reset();
    m_cascades.reset();
    std::vector<uint8_t>().swap(m_grey);
    std::vector<uint8_t>().swap(m_packed);
}

int QvFaceDetect::converterFormat(int kitFormat)
{
    switch (kitFormat) {
    case KitFormatI420:
    case KitFormatNV12:
    case KitFormatNV21:
        return QvnnImageUtil::IMAGE_FORMAT_PLANAR;
    case KitFormatBGRA:
        return QvnnImageUtil::IMAGE_FORMAT_BGRA;
    case KitFormatBGR:
        return QvnnImageUtil::IMAGE_FORMAT_BGR;
    case KitFormatRGBA:
        return QvnnImageUtil::IMAGE_FORMAT_RGBA;
    case KitFormatRGB:
        return QvnnImageUtil::IMAGE_FORMAT_RGB;
    // runImage() turns -1 into BadFrame.
    default:
        return -1;
    }
}

int QvFaceDetect::detectFaces(const KitImage *image, const KitTexture *texture, int frameWidth,
                              int frameHeight, int orientation, FaceKitResult *result)
{
    if (!isLoaded())
        return NoModel;
    m_detections.clear();
    // A fifth of the shorter side, at most 80: a 400 x 300 frame gives 60, while a 1280 x 720
    // frame gives 144 and is held at 80.
    m_publisher.setMinFaceSize(
        std::min(int(float(std::min(frameWidth, frameHeight)) * MinFaceFraction), 80));

    int code = Ok;
    bool predicted = false;
    // Odd frames always go to the pixels, so no two frames in a row are extrapolated. On a
    // predicted frame neither image nor texture is checked, the code stays Ok, and the guess does
    // not enter the tracking history.
    if (m_frameCounter % 2 == 0 && m_publisher.previousBoxes().size() == 1) {
        KitBox box;
        if (m_tracking->predict(box) == 0) {
            DetectionBox guess;
            guess.left = box.left;
            guess.top = box.top;
            guess.right = box.right;
            guess.bottom = box.bottom;
            // The extrapolation gives only a box, so the score is carried over from the previous
            // one.
            guess.score = m_publisher.previousBoxes().front().score;
            guess.hits = 1;
            m_detections.push_back(guess);
            predicted = true;
        }
    }
    if (!predicted) {
        if (image) {
            code = runImage(*image, image->width, image->height, orientation, true);
        } else if (texture) {
            code = runTexture(*texture, orientation);
        } else {
            code = BadFrame;
        }
    }
    // Failed frames come here too, with an empty list. Widening needs a result to work on, while
    // matching is called without one as well.
    m_publisher.matchAndPublish(m_detections, result);
    if (result)
        m_publisher.widenPublished(frameWidth, frameHeight, orientation, result);
    m_detections.clear();
    ++m_frameCounter;
    return code;
}

void QvFaceDetect::setTextureReader(std::unique_ptr<KitTextureReader> reader)
{
    m_textureReader = std::move(reader);
}

int QvFaceDetect::runTexture(const KitTexture &texture, int orientation)
{
    m_candidates.clear();
    if (texture.width < 1 || texture.height < 1) {
        // m_detections was cleared at the start of the frame, so this passes an empty list and
        // empties the history: boxes from before a gap are not extrapolated across it.
        m_tracking->update(m_detections);
        return BadFrame;
    }
    // The texture is drawn at the network's size: its longer side becomes 256 pixels.
    const float s = float(std::max(texture.width, texture.height)) * 0.00390625f;
    // A 1280 x 720 texture gives s = 5 and a 256 x 144 picture. A very thin one such as 1024 x 2
    // would be cut to height 0 and is held at 1.
    const int width = std::max(1, int(float(texture.width) / s));
    const int height = std::max(1, int(float(texture.height) / s));
    // The buffer is kept while the size stays the same. assign() may move the storage, so the
    // image pointing into it is rebuilt at the same time.
    if (m_textureImage.width != width || m_textureImage.height != height) {
        m_texturePixels.assign(size_t(width) * size_t(height) * 4, 0);
        m_textureImage = KitImage();
        m_textureImage.planes[0] = m_texturePixels.data();
        m_textureImage.width = width;
        m_textureImage.height = height;
        m_textureImage.strides[0] = width * 4;
        m_textureImage.format = KitFormatRGBA;
    }
    // Without a reader nothing is read back and the frame finds nothing.
    if (!m_textureReader
        || m_textureReader->read(texture, width, height, m_texturePixels.data()) != 0) {
        m_tracking->update(m_detections);
        return Ok;
    }
    // The picture is already fitted, so runImage() takes its scale from the two widths, for
    // example 1280 / 256 = 5.
    return runImage(m_textureImage, texture.width, texture.height, orientation, false);
}

// Resizes the tensor only when its size differs from the one asked for. The last check reads the
// tensor's size again, so one still smaller than the fitted picture is refused before the
// converter fills it.
bool QvFaceDetect::prepareInput(int width32, int height32)
{
    m_inputTensor = m_model->getIntputTensor(nullptr);
    if (!m_inputTensor)
        return false;
    if (m_inputTensor->height != height32 || m_inputTensor->width != width32) {
        if (m_model->resizeTensor(1, 3, height32, width32, nullptr) != QVNN::QVNN_OK)
            return false;
    }
    return m_inputTensor->width >= m_inputWidth && m_inputTensor->height >= m_inputHeight;
}

int QvFaceDetect::bytesPerPixel(int converterFormat)
{
    switch (converterFormat) {
    case QvnnImageUtil::IMAGE_FORMAT_PLANAR:
        return 1;
    case QvnnImageUtil::IMAGE_FORMAT_RGB:
    case QvnnImageUtil::IMAGE_FORMAT_BGR:
        return 3;
    // The four-byte formats, and -1 as well: runImage() computes a row size from it just before
    // refusing the frame.
    default:
        return 4;
    }
}

// The result points into the caller's image or into m_packed, so it must be used before the image
// goes or the next copy is made. A 100-pixel BGR row takes 300 bytes: with a stride of 304 the
// rows are copied together, with 300 or 0 plane 0 is passed on as it is.
const uint8_t *QvFaceDetect::packedPixels(const KitImage &image, int bytesPerPixel)
{
    const size_t rowBytes = size_t(image.width) * size_t(bytesPerPixel);
    if (image.strides[0] == 0 || size_t(image.strides[0]) == rowBytes)
        return image.planes[0];
    m_packed.resize(rowBytes * size_t(image.height));
    for (int32_t y = 0; y < image.height; ++y)
        std::memcpy(m_packed.data() + size_t(y) * rowBytes,
                    image.planes[0] + size_t(y) * size_t(image.strides[0]), rowBytes);
    return m_packed.data();
}

int QvFaceDetect::runImage(const KitImage &image, int referenceWidth, int referenceHeight,
                           int orientation, bool fit)
{
    if (!isLoaded())
        return NoModel;
    m_candidates.clear();
    const int format = converterFormat(image.format);
    // Rows are strides[0] bytes apart (0: packed); rows narrower than their pixels would
    // make every row but the first read the next one and the last read past the plane.
    const int64_t rowBytes = int64_t(image.width) * bytesPerPixel(format);
    if (!image.planes[0] || image.width < 1 || image.height < 1 || format < 0 || referenceWidth < 1
        || referenceHeight < 1 || (image.strides[0] != 0 && image.strides[0] < rowBytes)) {
        m_tracking->update(m_detections);
        return BadFrame;
    }

    // The factor from fitted pixels back to the reference size. With fit, a 640 x 480 image gives
    // 2.5 and a fitted size of 256 x 192, so a box edge at 100 comes back as 250.
    m_scale = float(referenceWidth) / float(image.width);
    m_inputWidth = image.width;
    m_inputHeight = image.height;
    if (fit) {
        const float s = float(std::max(referenceWidth, referenceHeight)) * 0.00390625f;
        m_inputWidth = std::max(1, int(float(referenceWidth) / s));
        m_inputHeight = std::max(1, int(float(referenceHeight) / s));
        m_scale = s;
    }
    // From here on the size is that of the turned picture: 256 x 192 becomes 192 x 256. Candidates
    // lie in that turned picture, and scaling them back does not undo the turn.
    if (orientation == KitTurned90 || orientation == KitTurned270)
        std::swap(m_inputWidth, m_inputHeight);
    m_rotation = orientation == KitTurned90 ? 90.0f
        : orientation == KitTurned180       ? 180.0f
        : orientation == KitTurned270       ? 270.0f
                                            : 0.0f;
    // A run that cannot be made (a tensor the network refuses, pixels the converter
    // refuses) gives no candidates for this frame.
    if (m_cascades)
        findWithCascades(image);
    else
        runNetwork(image, format);

    // Overlaps are judged in fitted pixels, before the edges are scaled and cut toward zero.
    FaceBoxDecoding::sortByScore(m_candidates);
    FaceBoxDecoding::suppress(m_candidates, NmsThreshold);
    for (DetectionBox &box : m_candidates) {
        box.left = int32_t(float(box.left) * m_scale);
        box.top = int32_t(float(box.top) * m_scale);
        box.right = int32_t(float(box.right) * m_scale);
        box.bottom = int32_t(float(box.bottom) * m_scale);
    }
    m_detections.insert(m_detections.end(), m_candidates.begin(), m_candidates.end());
    // Comes after the scaling because detectFaces() publishes a predicted box without scaling it,
    // so the history must hold reference pixels.
    m_tracking->update(m_detections);
    return Ok;
}

void QvFaceDetect::runNetwork(const KitImage &image, int format)
{
    // Rounds each side up to a multiple of 32, the largest stride, so that all three strides
    // divide it evenly. A 256 x 144 picture needs a 256 x 160 tensor, which they cut into 32 x 20,
    // 16 x 10 and 8 x 5 cells. The converter still gets the unrounded size.
    const int width32 = (m_inputWidth + 31) / 32 * 32;
    const int height32 = (m_inputHeight + 31) / 32 * 32;
    bool ran = prepareInput(width32, height32);
    // A converter is made for one source format and kept until a frame brings another. After a
    // failed creation the next frame tries again.
    if (ran && (!m_converter || m_converterFormat != format)) {
        QvnnImageUtil::ImageConfig config;
        config.sourceFormat = format;
        config.destinationFormat = QvnnImageUtil::IMAGE_FORMAT_RGB;
        for (int c = 0; c < 3; ++c) {
            config.mean[c] = m_mean[c];
            config.normal[c] = m_norm[c];
        }
        m_converter = QvnnImageUtil::create(config);
        m_converterFormat = m_converter ? format : -1;
    }
    // Each step runs only if those before it succeeded, so a failed run does not get its outputs
    // decoded.
    ran = ran && m_converter
        && m_converter->convert(packedPixels(image, bytesPerPixel(format)), image.width,
                                image.height, m_inputWidth, m_inputHeight, m_rotation, 0,
                                m_inputTensor, QVNN::INPUT_DATA_TYPE_FLOAT32)
            == QVNN::QVNN_OK
        && m_model->runNetModel() == QVNN::QVNN_OK;
    if (ran)
        decodeOutputs();
}

// Gathers the candidates of all strides in m_candidates. Two anchors per cell need 2 score planes
// and 2 x 4 = 8 box planes, and both maps must have the same grid because decodeStride() gets one
// width and height for the two. A bad map also discards what earlier strides found.
void QvFaceDetect::decodeOutputs()
{
    for (size_t i = 0; i < m_outputs.size(); ++i) {
        const StrideOutputNames &names = m_outputs[i];
        QvnnTensor *scores = m_model->getOutputTensor(names.score);
        QvnnTensor *boxes = m_model->getOutputTensor(names.box);
        // A model without one of the six maps (or with maps we cannot read) finds nothing:
        // part of a frame is no answer.
        if (!scores || !boxes || scores->dataType != QVNN::QvnnDataType::Float32
            || boxes->dataType != QVNN::QvnnDataType::Float32 || planes(*scores) < 2
            || planes(*boxes) < 8 || scores->width != boxes->width
            || scores->height != boxes->height || scores->width < 1 || scores->height < 1) {
            m_candidates.clear();
            return;
        }
        FaceBoxDecoding::decodeStride(static_cast<const float *>(scores->setInternalData()),
                                      static_cast<const float *>(boxes->setInternalData()),
                                      scores->width, scores->height, names.stride,
                                      &m_anchors[2 * i], ScoreThreshold, m_candidates);
    }
}

// Relies on the input size and rotation that runImage() has just set. When the fit fails,
// m_candidates stays empty and the frame counts as one without faces, since runImage() does not
// look at the return value.
bool QvFaceDetect::findWithCascades(const KitImage &image)
{
    GreyPicture::Layout layout = GreyPicture::Layout::Grey;
    switch (image.format) {
    case KitFormatBGRA:
        layout = GreyPicture::Layout::Bgra;
        break;
    case KitFormatRGBA:
        layout = GreyPicture::Layout::Rgba;
        break;
    case KitFormatBGR:
        layout = GreyPicture::Layout::Bgr;
        break;
    case KitFormatRGB:
        layout = GreyPicture::Layout::Rgb;
        break;
    default:
        break; // the luma plane of the planar formats
    }
    // 90, 180 and 270 degrees become 1, 2 and 3 clockwise turns.
    const int quarterTurns = int(m_rotation / 90.0f);
    if (!GreyPicture::fit(image.planes[0], image.width, image.height, image.strides[0], layout,
                          m_inputWidth, m_inputHeight, quarterTurns, &m_grey))
        return false;
    // fit() writes its rows without padding, so the stride passed last equals the width.
    for (const FoundFace &face :
         m_cascades->find(m_grey.data(), m_inputWidth, m_inputHeight, m_inputWidth)) {
        DetectionBox box;
        box.left = face.left;
        box.top = face.top;
        box.right = face.right;
        box.bottom = face.bottom;
        box.score = face.score;
        box.hits = 1;
        m_candidates.push_back(box);
    }
    return true;
}
