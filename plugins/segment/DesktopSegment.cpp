/*
 * Turns each incoming frame into a copy with its faces sharpened. The first valid frame builds the
 * network and the detector; if either fails, later valid frames are only copied. After that,
 * process finds the faces in the input luma, copies the frame, then has enhanceFace overwrite part
 * of the region around each face. The work planes are reused from face to face, so process must
 * not run twice at once on one object.
 */
#include "DesktopSegment.h"

#include "CascadeFaceFinder.h"
#include "FaceEnhanceModels.h"
#include "FaceSharpen.h"

#include <cstring>
#include <utility>

namespace qv_faceenhance {

namespace {

// Copies stride x height luma bytes, and the chroma planes when the output is another
// buffer of the same geometry.
void copyThrough(const VideoFrameDesc &input, VideoFrameDesc *output)
{
    if (output->data == input.data)
        return;
    // The chroma follows directly after stride x height luma bytes. With stride 1280 and height
    // 720 that is 921600 luma and 2 x 640 x 360 = 460800 chroma bytes; a different output height
    // would move the chroma, so it is then left alone.
    const size_t lumaBytes = size_t(input.yStride) * input.height;
    std::memcpy(output->data, input.data, lumaBytes);
    if (output->yStride == input.yStride && output->height == input.height) {
        const size_t chromaBytes
            = 2 * ((size_t(input.yStride) + 1) / 2) * ((size_t(input.height) + 1) / 2);
        std::memcpy(output->data + lumaBytes, input.data + lumaBytes, chromaBytes);
    }
}

} // namespace

std::shared_ptr<FaceEnhance> createFaceEnhance()
{
    // The default constructor selects the AVX2 sharpening without a check of its own, so the
    // processor is tested here first.
    if (!processorHasAvx2())
        return nullptr;
    return std::make_shared<DesktopSegment>();
}

DesktopSegment::DesktopSegment()
    : DesktopSegment(CascadeFaceFinder::installed(), kFaceEnhanceModel, kFaceEnhanceModelSize,
                     Sharpening::Avx2)
{ }

DesktopSegment::DesktopSegment(std::unique_ptr<FaceFinder> finder,
                               const unsigned char *enhanceModel, unsigned enhanceSize,
                               Sharpening sharpening)
    : m_finder(std::move(finder))
    , m_enhanceModel(enhanceModel)
    , m_enhanceSize(enhanceSize)
    , m_sharpening(sharpening)
    , m_regionIn(kWorkPlaneBytes)
    , m_regionOut(kWorkPlaneBytes)
    , m_blur(kWorkPlaneBytes)
{ }

DesktopSegment::~DesktopSegment() = default;

int DesktopSegment::process(const VideoFrameDesc *input, VideoFrameDesc *output)
{
    if (!input || !output || !input->data || !output->data)
        return -1;
    // The luma is read as rows of stride bytes and copied whole: the output must have
    // the same rows.
    if (input->width <= 0 || input->height <= 0 || input->yStride < input->width
        || output->yStride != input->yStride || output->height < input->height)
        return -1;

    if (!m_initialised) {
        // Set before the work, so the set-up is tried once: m_finder is moved away below and a
        // second try would have none.
        m_initialised = true;
        m_enhanceNet = std::make_unique<FaceEnhanceNet>(m_enhanceModel, m_enhanceSize);
        m_detector = std::make_unique<FaceDetector>(std::move(m_finder));
        m_setUpFailed = !m_enhanceNet->setUp() || !m_detector->setUp();
        copyThrough(*input, output);
        return -1;
    }
    if (m_setUpFailed) {
        copyThrough(*input, output);
        return -1;
    }

    const std::vector<FaceBox> faces
        = m_detector->detect(input->data, input->width, input->height, input->yStride);
    // Must come before the sharpening, which it would otherwise overwrite.
    copyThrough(*input, output);
    for (const FaceBox &face : faces)
        enhanceFace(face, *input, output);
    return 0;
}

void DesktopSegment::enhanceFace(const FaceBox &box, const VideoFrameDesc &input,
                                 VideoFrameDesc *output)
{
    const FaceRegion region = regionFor(box, input.width, input.height);
    if (!region.valid)
        return; // larger than the picture or the work planes: this face stays as it is
    for (int y = 0; y < region.height; ++y)
        std::memcpy(m_regionIn.data() + size_t(y) * region.width,
                    input.data + size_t(region.top + y) * input.yStride + region.left,
                    size_t(region.width));
    const int mode
        = sharpenMode(int64_t(input.yStride) * input.height, int64_t(region.width) * region.height);
    if (m_sharpening == Sharpening::Avx2)
        sharpenRegionAvx2(m_regionIn.data(), region.width, region.height, sharpenPair(mode),
                          m_blur.data(), m_regionOut.data());
    else
        sharpenRegionScalar(m_regionIn.data(), region.width, region.height, sharpenPair(mode),
                            m_blur.data(), m_regionOut.data());
    // The sharpened rows are packed at this width, not at region.width. A 640 x 360 region yields
    // 630 x 350 pixels at its top left; its last 10 columns and rows keep the copied pixels.
    const int outWidth = region.width - kSharpenMargin;
    for (int y = 0; y < region.height - kSharpenMargin; ++y)
        std::memcpy(output->data + size_t(region.top + y) * output->yStride + region.left,
                    m_regionOut.data() + size_t(y) * outWidth, size_t(outWidth));
}

} // namespace qv_faceenhance
