#pragma once

#include <QAbstractVideoSurface>

#include <memory>

class QCamera;
class RtcVideoProcessor;

// A real camera of the machine (Qt Multimedia) whose frames go to one processor.
class RtcCameraCapture : public QAbstractVideoSurface
{
    Q_OBJECT
public:
    explicit RtcCameraCapture(QObject *parent = nullptr);
    ~RtcCameraCapture() override;

    // true when the machine has a camera of that id (or, for an empty id, any camera).
    static bool hasCamera(const QString &deviceId);
    // Opens the camera and delivers its frames to the processor; false when it has none.
    bool start(const QString &deviceId, const std::shared_ptr<RtcVideoProcessor> &processor);
    void stopCapture();

    QList<QVideoFrame::PixelFormat>
    supportedPixelFormats(QAbstractVideoBuffer::HandleType type) const override;
    bool present(const QVideoFrame &frame) override;

private:
    QCamera *m_camera = nullptr;
    std::weak_ptr<RtcVideoProcessor> m_processor;
};
