#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class RtcVideoProcessor;

// The part of a frame of size `image` that fills a widget of size `widget` without
// distortion: cut equally from both sides of the longer dimension.  Empty when either
// size is empty (nothing to draw).
QRect cameraPreviewSourceRect(const QSize &image, const QSize &widget);

// The live picture of the local main camera, or of the teacher's second camera: the
// newest frame the engine holds, centre-cropped to the widget and optionally mirrored,
// or a placeholder while there is no picture.
class CameraPreview : public QWidget
{
    Q_OBJECT
public:
    explicit CameraPreview(QWidget *parent = nullptr);
    ~CameraPreview() override;

    // An empty id is the local user's; the local user's id shows the main camera, the
    // second-camera id the second camera; any other id keeps the camera shown before.
    void startPreview(const QString &userId);
    void stopPreview();
    void setVideoOn(bool on);
    void setMirror(bool on);
    void setNickNameVisible(bool visible);

    QString userId() const { return m_userId; }

public slots:
    void onReceiveVideoFrame();
    void onVideoStatusChanged(const QString &userId, int status);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showPlaceholder(bool show);

    std::shared_ptr<RtcVideoProcessor> m_processor;
    QWidget *m_placeholder = nullptr;
    QLabel *m_placeholderIcon = nullptr;
    QLabel *m_nickName = nullptr;
    bool m_mirror = false;
    bool m_videoOn = false;
    int m_status = -1;
    QString m_userId;
};
