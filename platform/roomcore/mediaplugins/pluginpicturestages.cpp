/*
 * Enlarges received pictures and cleans shared screens, handing back the frame it was given
 * whenever a plug-in cannot be used or fails. Enlarging repeats a GPU doubling of the luma and
 * leaves the remaining difference in size to Qt; cleaning works on I420 frames in memory and needs
 * no GL. Both paths refill the same m_in, so they must not run at the same time.
 */
#include "pluginpicturestages.h"

#include "i420image.h"
#include "offscreenglcontext.h"

#include <QDebug>

#include <libyuv/scale.h>

PluginPictureStages::PluginPictureStages(const QString &pluginFolder)
    : m_superResolution(pluginFolder, "QVRtcSuperResolution", "OMX.quorvel.superresolution.process")
    , m_shareEnhance(pluginFolder, "QVRtcScreenShareEnhance",
                     "OMX.quorvel.screenshareenhance.process")
{ }

PluginPictureStages::~PluginPictureStages()
{
    // The plug-in's GL objects go on their own context, before it does.
    if (m_gl)
        m_gl->makeCurrent();
}

// The attempt is marked before it is made, so a failure is logged once and later calls just find
// m_gl null.
bool PluginPictureStages::hasGl()
{
    if (!m_glTried) {
        m_glTried = true;
        m_gl = std::make_unique<rtchost::OffscreenGlContext>(16, 16);
        if (!m_gl->isValid()) {
            const QString why = QStringLiteral("plugins: no GL context for the pictures "
                                               "received (%1): QVRtcSuperResolution is not used")
                                    .arg(QString::fromStdString(m_gl->errorString()));
            // Without a display at all there is no GL to be had, which is no fault.
            if (qEnvironmentVariableIsEmpty("DISPLAY"))
                qInfo().noquote() << why;
            else
                qWarning().noquote() << why;
            m_gl.reset();
        }
    }
    return m_gl != nullptr;
}

// A frame is enlarged when either side falls short of target. From 160x90 to 500x300 it is doubled
// to 320x180 and 640x360, then scaled down to 500x300; to 1600x900 it stops at 640x360 after
// kMostDoublings and Qt scales the rest.
QImage PluginPictureStages::upscale(const QImage &frame, const QSize &target)
{
    if (frame.isNull() || !target.isValid()
        || (frame.width() >= target.width() && frame.height() >= target.height()))
        return frame;
    // The context comes first: without GL the component is not even made.
    if (!hasGl() || !m_superResolution.component())
        return frame;
    QImage larger = frame;
    for (int i = 0; i < kMostDoublings
         && (larger.width() < target.width() || larger.height() < target.height());
         ++i) {
        const QImage twice = doubled(larger);
        // A failed second doubling keeps the result of the first, which is still scaled to target
        // below.
        if (twice.isNull())
            break;
        larger = twice;
    }
    // The size is unchanged only when the first doubling failed, so the caller gets its own frame
    // and not a scaled one.
    if (larger.size() == frame.size())
        return frame;
    return larger.size() == target
        ? larger
        : larger.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Splits the frame into I420, sends the luma through the plug-in as a grey texture, reads the
// answer into a new frame of twice the size and stretches the chroma to fit. Colour thus never
// passes through the plug-in.
QImage PluginPictureStages::doubled(const QImage &frame)
{
    // The plug-in reads the luma from the texture's red channel and answers it doubled, grey.
    i420image::fromImage(frame, m_in);
    QImage luma(m_in.width(), m_in.height(), QImage::Format_RGB32);
    for (int y = 0; y < luma.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(luma.scanLine(y));
        for (int x = 0; x < luma.width(); ++x) {
            const int v = m_in.at(x, y);
            line[x] = qRgb(v, v, v);
        }
    }
    const unsigned texture = m_luma.upload(luma);
    if (!texture)
        return QImage();
    TextureFrameDesc in { texture, luma.width(), luma.height() };
    TextureFrameDesc out { 0, 0, 0 };
    if (!m_superResolution.run(
            "doubling a picture",
            [&in, &out](rtchost::PluginComponent &c) { return c.processTexture(&in, &out); },
            OMX_ErrorNone))
        return QImage();
    // An answer of success is not enough: no texture, or the input texture itself, means nothing
    // was doubled, and reading it at twice the size would give a wrong picture.
    if (out.texture == 0 || out.texture == texture) {
        m_superResolution.drop("it answered no doubled picture");
        return QImage();
    }
    // The size read back is worked out here and not taken from out, so the plug-in has to answer
    // exactly twice the input.
    const int width = 2 * luma.width();
    const int height = 2 * luma.height();
    const QImage grey = GlFrame::download(out.texture, width, height);
    if (grey.isNull()) {
        m_superResolution.drop("its doubled picture could not be read");
        return QImage();
    }
    rtchost::I420Frame twice(width, height);
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(grey.constScanLine(y));
        // The answer is grey, so the red channel alone carries the luma.
        for (int x = 0; x < width; ++x)
            twice.at(x, y) = uint8_t(qRed(line[x]));
    }
    // Chroma sizes round up, so the factor is not always exactly two: a luma width of 5 has 3
    // chroma columns, and the doubled width of 10 has 5.
    const int chromaWidth = (m_in.width() + 1) / 2;
    const int chromaHeight = (m_in.height() + 1) / 2;
    const int twiceChromaWidth = (width + 1) / 2;
    const int twiceChromaHeight = (height + 1) / 2;
    libyuv::ScalePlane(i420image::uPlane(m_in), i420image::chromaStride(m_in), chromaWidth,
                       chromaHeight, i420image::uPlane(twice), i420image::chromaStride(twice),
                       twiceChromaWidth, twiceChromaHeight, libyuv::kFilterBilinear);
    libyuv::ScalePlane(i420image::vPlane(m_in), i420image::chromaStride(m_in), chromaWidth,
                       chromaHeight, i420image::vPlane(twice), i420image::chromaStride(twice),
                       twiceChromaWidth, twiceChromaHeight, libyuv::kFilterBilinear);
    return i420image::toImage(twice);
}

// The input and output frames are members, so their memory can serve from one shared picture to
// the next.
QImage PluginPictureStages::enhanceShare(const QImage &frame)
{
    if (frame.isNull() || !m_shareEnhance.component())
        return frame;
    i420image::fromImage(frame, m_in);
    // What the plug-in leaves unwritten (chroma, the last columns) stays the picture's.
    m_out = m_in;
    if (!m_shareEnhance.run(
            "cleaning a shared screen",
            [this](rtchost::PluginComponent &c) {
                return c.processVideoFrame(m_in.desc(), m_out.desc());
            },
            OMX_ErrorNone))
        return frame;
    return i420image::toImage(m_out);
}
