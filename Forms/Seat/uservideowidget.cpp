/*
 * Paints video frames directly on the widget and keeps the avatar placeholder as a child that
 * covers the painting when it is shown. startVideo() picks a processor from the user id, so
 * setUserId() has to come first; each frame signal then only requests a repaint, and paintEvent()
 * fetches the image itself. The camera, video and foreground states are stored by their setters
 * and weighed together in mayShowPicture(). The watermark is a second child, created when the
 * first frame arrives for which an image exists.
 */
#include "Forms/Seat/uservideowidget.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/floatlayout.h"
#include "roomcore/classroommodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomconstants.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtcvideoprocessor.h"
#include "roomcore/usermanager.h"
#include "roomcore/watermarker.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

const char kStudentAvatar[] = "border-image:url(:/seat/res/default/seat/ic_student_bg.png);";
const char kTeacherAvatar[] = "border-image:url(:/seat/res/default/seat/ic_teacher_bg.png);";
const char kCameraOffAvatar[] = "border-image:url(:/seat/res/default/seat/ic_video_disable.png);";

double dpiFactor()
{
    const double factor = DpiUtil::factor();
    return factor > 0 ? factor : 1.0;
}

bool isTeacherClient()
{
    return UserManager::isTeacherRole();
}

} // namespace

UserVideoWidget::UserVideoWidget(QWidget *parent)
    : QWidget(parent)
{
    m_layout = new FloatLayout(this);
    m_bg = new QWidget(this);
    m_bg->setObjectName(QStringLiteral("bg"));
    m_bg->setAttribute(Qt::WA_StyledBackground);
    m_layout->addWidget(m_bg, Qt::Alignment(), QMargins());
    auto *column = new QVBoxLayout(m_bg);
    column->setContentsMargins(0, 0, 0, 0);
    m_avatar = new QLabel(m_bg);
    m_avatar->setObjectName(QStringLiteral("avatar"));
    const int side = int(80 * dpiFactor());
    m_avatar->setFixedSize(side, side);
    m_avatar->setStyleSheet(QLatin1String(kStudentAvatar));
    column->addStretch();
    column->addWidget(m_avatar, 0, Qt::AlignCenter);
    column->addStretch();
    m_bg->hide();
    setStyleSheet(scaleStyleSheet(QStringLiteral("#bg{background: #3D3470;}")));
    // The preview flag is read once, here; a later change in the model does not reach this widget.
    // Without a model it stays false.
    if (std::shared_ptr<ClassroomModel> model = DataCenter::instance()->getClassroomModel())
        m_preview = model->preview;
}

UserVideoWidget::~UserVideoWidget() = default;

void UserVideoWidget::startVideo()
{
    // Without an engine the call changes nothing, and a processor bound earlier stays bound.
    RtcEngineBase *engine = RtcEngineManager::instance()->engine();
    if (!engine)
        return;
    std::shared_ptr<RtcVideoProcessor> processor;
    // The order matters: the user's own id is tested first and takes the main camera. The second
    // camera's id means a local device only on the teacher's client; elsewhere it is fetched as a
    // remote stream like any other member.
    if (m_userId == UserManager::instance()->userId())
        processor = engine->getMainCameraProcessor();
    else if (m_userId == room::secondCameraUserId && isTeacherClient())
        processor = engine->getMinorCameraProcessor();
    else
        processor = engine->getRemoteVideoProcessor(m_userId);
    // The old connection is dropped even when the same processor comes back, since a second
    // connect would deliver each frame twice.
    if (m_processor)
        disconnect(m_processor.get(), nullptr, this, nullptr);
    m_processor = processor;
    if (m_processor) {
        // Frames come from the engine's thread; the processor tells of them on this one.
        connect(m_processor.get(), &RtcVideoProcessor::sigVideoFrame, this,
                &UserVideoWidget::onReceiveVideoFrame);
    }
    update();
}

void UserVideoWidget::stopVideo()
{
    if (m_processor)
        disconnect(m_processor.get(), nullptr, this, nullptr);
    m_processor.reset();
    update();
}

void UserVideoWidget::onReceiveVideoFrame()
{
    addWatermark();
    update();
}

void UserVideoWidget::addWatermark()
{
    // Called for every frame, so it has to be cheap once the label exists. While no watermark
    // image is available it returns and the next frame tries again.
    if (!m_ownTeacherTile || m_watermark || !WaterMarker::instance()->getWatermarkImage())
        return;
    m_watermark = new QLabel(this);
    m_watermark->setObjectName(QStringLiteral("watermark"));
    m_layout->addWidget(m_watermark, Qt::AlignLeft | Qt::AlignTop,
                        QMargins(int(8 * dpiFactor()), int(6 * dpiFactor()), 0, 0));
    // Under the placeholder, which covers it whenever no picture shows; over the picture,
    // which is painted on the widget itself.
    m_watermark->lower();
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    m_watermark->show();
    layoutWatermark();
}

void UserVideoWidget::layoutWatermark()
{
    const QImage *image = WaterMarker::instance()->getWatermarkImage();
    if (!m_watermark || !image || image->height() <= 0)
        return;
    // The label takes a tenth of the widget's height and keeps the image's proportions. With a
    // height of 150 and an image of 200 by 50, h is 15 and w is 15 * 200 / 50 = 60. The check
    // above keeps the division away from a zero height.
    const int h = height() * 15 / 150;
    const int w = h * image->width() / image->height();
    m_watermark->setFixedSize(w, h);
    m_watermark->setPixmap(
        QPixmap::fromImage(image->scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void UserVideoWidget::setUserId(const QString &userId)
{
    m_userId = userId;
    // On the teacher's client the second camera counts as an own tile too, so both get the teacher
    // avatar and the watermark.
    m_ownTeacherTile = isTeacherClient()
        && (userId == UserManager::instance()->userId() || userId == room::secondCameraUserId);
    if (m_ownTeacherTile)
        m_avatar->setStyleSheet(QLatin1String(kTeacherAvatar));
}

// A camera state of 0 takes precedence over the role, so the camera-off picture also replaces the
// teacher's avatar.
void UserVideoWidget::chooseAvatar()
{
    if (m_cameraState == 0)
        m_avatar->setStyleSheet(QLatin1String(kCameraOffAvatar));
    else if (m_ownTeacherTile)
        m_avatar->setStyleSheet(QLatin1String(kTeacherAvatar));
    else
        m_avatar->setStyleSheet(QLatin1String(kStudentAvatar));
}

void UserVideoWidget::setCameraState(int state)
{
    if (state == m_cameraState)
        return;
    m_cameraState = state;
    chooseAvatar();
    update();
}

void UserVideoWidget::setVideoStatus(int status)
{
    if (status == m_videoStatus)
        return;
    m_videoStatus = status;
    // Only -1 keeps the picture from being painted, so that is when the avatar is chosen afresh,
    // before the repaint reveals it.
    if (status == -1)
        chooseAvatar();
    update();
}

void UserVideoWidget::setMirror(int mirror)
{
    if (mirror == m_mirror)
        return;
    m_mirror = mirror;
    update();
}

void UserVideoWidget::setForeground(bool foreground)
{
    m_foreground = foreground;
    update();
}

// Compares the aspect ratios by cross-multiplying, in 64 bits so that the products cannot
// overflow. An image of 1280 by 720 for a widget of 200 by 150 gives 192000 > 144000, so the sides
// are cropped: w = 144000 / 150 = 960, and the result is (160, 0, 960, 720). Otherwise the top and
// bottom are cropped: 640 by 480 for 320 by 180 gives (0, 60, 640, 360). An empty size on either
// side yields a null rectangle.
QRect UserVideoWidget::sourceRect(const QSize &image, const QSize &widget)
{
    const qint64 iw = image.width();
    const qint64 ih = image.height();
    const qint64 ww = widget.width();
    const qint64 wh = widget.height();
    if (iw <= 0 || ih <= 0 || ww <= 0 || wh <= 0)
        return QRect();
    if (iw * wh > ih * ww) {
        const qint64 w = ih * ww / wh;
        return QRect(int((iw - w) / 2), 0, int(w), int(ih));
    }
    const qint64 h = iw * wh / ww;
    return QRect(0, int((ih - h) / 2), int(iw), int(h));
}

// A student sees her own picture also while the class has her camera as failed; the
// teacher's "off" (0) takes it away from her as from everyone.
bool UserVideoWidget::mayShowPicture() const
{
    const bool ownStudentTile = !isTeacherClient() && m_userId == UserManager::instance()->userId();
    // With the preview flag set, only camera state 1 passes. Without it, a student's own tile also
    // passes with any state but 0. The video status, the foreground flag and a bound processor are
    // required in every case.
    return (!m_preview || m_cameraState == 1)
        && (m_cameraState == 1 || (ownStudentTile && m_cameraState != 0)) && m_videoStatus != -1
        && m_foreground && m_processor;
}

// The placeholder is switched here rather than in the setters, which is why they only need to call
// update(). A null image, as well as a failed mayShowPicture(), ends at the placeholder.
void UserVideoWidget::paintEvent(QPaintEvent *)
{
    if (mayShowPicture()) {
        RtcVideoProcessor::AutoLockBuffer buffer = m_processor->getAutoLockBuffer();
        if (buffer.image) {
            // The placeholder is a child and would be drawn over the frame, so it has to go before
            // the picture can be seen.
            m_bg->hide();
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            const int ww = width();
            const int wh = height();
            // Moves the origin to the centre, flips the x axis and moves back: in a widget 200
            // wide, x = 30 lands at 100 - (30 - 100) = 170.
            if (m_mirror != 0) {
                painter.translate(ww / 2, wh / 2);
                painter.scale(-1, 1);
                painter.translate(-(ww / 2), -(wh / 2));
            }
            painter.drawImage(QRect(0, 0, ww, wh), *buffer.image,
                              sourceRect(buffer.image->size(), size()));
            return;
        }
    }
    m_bg->show();
}

void UserVideoWidget::resizeEvent(QResizeEvent *event)
{
    // Each side scales on its own: a widget of 200 by 150 gives an avatar of 80 by 80, and one of
    // 400 by 150 gives 160 by 80.
    m_avatar->setFixedSize(width() * 80 / 200, height() * 80 / 150);
    layoutWatermark();
    QWidget::resizeEvent(event);
}
