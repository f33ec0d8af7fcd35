#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>

class FloatLayout;
class QLabel;
class RtcVideoProcessor;

// The video layer of a seat tile: paints the member's latest frame centre-cropped to the
// widget (mirrored when asked), or the avatar placeholder when no picture may be shown.
class UserVideoWidget : public QWidget
{
    Q_OBJECT
public:
    explicit UserVideoWidget(QWidget *parent = nullptr);
    ~UserVideoWidget() override;

    // Binds the member's processor (own camera, second camera or remote stream).
    void startVideo();
    // Releases the processor: from now on the avatar shows.
    void stopVideo();

    void setUserId(const QString &userId);
    QString userId() const { return m_userId; }
    void setCameraState(int state);
    void setVideoStatus(int status);
    void setMirror(int mirror);
    void setForeground(bool foreground);

    // The largest centred part of an image that has the widget's aspect ratio.
    static QRect sourceRect(const QSize &image, const QSize &widget);

public slots:
    void onReceiveVideoFrame();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool mayShowPicture() const;
    void chooseAvatar();
    // The teacher's own tile: the watermark at the top left, from the first frame on.
    void addWatermark();
    void layoutWatermark();

    std::shared_ptr<RtcVideoProcessor> m_processor;
    QString m_userId;
    int m_videoStatus = 0;
    QWidget *m_bg = nullptr;
    QLabel *m_avatar = nullptr;
    QLabel *m_watermark = nullptr;
    FloatLayout *m_layout = nullptr;
    int m_cameraState = 1;
    bool m_ownTeacherTile = false;
    int m_mirror = 0;
    bool m_foreground = true;
    bool m_preview = false;
};
