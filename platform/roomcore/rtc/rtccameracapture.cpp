/*
 * Opens a camera through Qt Multimedia with this object as its viewfinder surface, so that Qt
 * hands the frames to present(), which copies them into images for the processor. The processor is
 * held weakly: capturing does not keep it alive, and frames are refused once it is gone.
 */
#include "rtccameracapture.h"

#include "rtcvideoprocessor.h"

#include <QCamera>
#include <QCameraInfo>
#include <QVideoFrame>

namespace {

QCameraInfo findCamera(const QString &deviceId)
{
    const QList<QCameraInfo> cameras = QCameraInfo::availableCameras();
    for (const QCameraInfo &info : cameras) {
        // An empty id takes the first camera listed; otherwise the device name or the readable
        // description may match. Without a match the result is a null info, which hasCamera() and
        // start() test for.
        if (deviceId.isEmpty() || info.deviceName() == deviceId || info.description() == deviceId)
            return info;
    }
    return QCameraInfo();
}

} // namespace

RtcCameraCapture::RtcCameraCapture(QObject *parent)
    : QAbstractVideoSurface(parent)
{ }

RtcCameraCapture::~RtcCameraCapture()
{
    stopCapture();
}

bool RtcCameraCapture::hasCamera(const QString &deviceId)
{
    return !findCamera(deviceId).isNull();
}

bool RtcCameraCapture::start(const QString &deviceId,
                             const std::shared_ptr<RtcVideoProcessor> &processor)
{
    // The old camera goes first, so a start() that fails leaves nothing capturing.
    stopCapture();
    const QCameraInfo info = findCamera(deviceId);
    if (info.isNull() || !processor)
        return false;
    m_processor = processor;
    m_camera = new QCamera(info, this);
    m_camera->setViewfinder(this);
    m_camera->start();
    return true;
}

void RtcCameraCapture::stopCapture()
{
    if (m_camera) {
        m_camera->stop();
        delete m_camera;
        m_camera = nullptr;
    }
    m_processor.reset();
}

QList<QVideoFrame::PixelFormat>
RtcCameraCapture::supportedPixelFormats(QAbstractVideoBuffer::HandleType type) const
{
    // Only frames in ordinary memory are accepted, as present() reads their pixels through map().
    if (type != QAbstractVideoBuffer::NoHandle)
        return {};
    return { QVideoFrame::Format_RGB32, QVideoFrame::Format_ARGB32, QVideoFrame::Format_RGB24 };
}

bool RtcCameraCapture::present(const QVideoFrame &frame)
{
    std::shared_ptr<RtcVideoProcessor> processor = m_processor.lock();
    if (!processor)
        return false;
    QVideoFrame mapped(frame);
    if (!mapped.map(QAbstractVideoBuffer::ReadOnly))
        return false;
    const QImage::Format format = QVideoFrame::imageFormatFromPixelFormat(mapped.pixelFormat());
    if (format != QImage::Format_Invalid) {
        // The inner QImage merely wraps the mapped memory, which is no longer valid after unmap();
        // copy() gives the processor pixels of its own.
        processor->deliverFrame(
            QImage(mapped.bits(), mapped.width(), mapped.height(), mapped.bytesPerLine(), format)
                .copy());
    }
    mapped.unmap();
    return format != QImage::Format_Invalid;
}
