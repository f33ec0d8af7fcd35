#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class RtcVideoProcessor;

// The live picture of the local user's main camera or of the teacher's second camera:
// the newest frame the RTC engine holds for it, centre-cropped to the widget and
// optionally mirrored, or a placeholder while there is no picture.
class CameraPreview : public QWidget
{
    Q_OBJECT
public:
    // The teacher's second camera takes part in the class as this member.
    static const QString kSecondCameraUserId;

    explicit CameraPreview(QWidget *parent = nullptr);
    ~CameraPreview() override;

    // An empty id is the local user.
    void startPreview(const QString &userId);
    void stopPreview();
    void setVideoOn(bool on);
    void setMirror(bool on);
    void setNickNameVisible(bool visible);

    void onReceiveVideoFrame();
    void onVideoStatusChanged(const QString &userId, int status);

    // The part of an iw x ih frame shown in a ww x wh widget: centred, filling the widget.
    static QRect sourceRect(const QSize &frame, const QSize &widget);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::shared_ptr<RtcVideoProcessor> m_processor;
    QWidget *m_placeholder = nullptr;
    QLabel *m_placeholderIcon = nullptr;
    QLabel *m_nickName = nullptr;
    bool m_mirror = false;
    bool m_videoOn = false;
    int m_status = -1;
    QString m_userId;
};
