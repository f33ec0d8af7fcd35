/*
 * Paints the newest frame of one camera processor, pulled at paint time rather than carried by the
 * signal. startPreview picks the processor and connects its frame signal, each frame asks for a
 * repaint, and paintEvent chooses between picture and placeholder. A picture needs a processor,
 * m_videoOn set, m_status at 0 and a frame that is not empty.
 */
#include "Dialogs/SettingDialog/camerapreview.h"

#include "app/Controls/formhelpers.h"
#include "app/Controls/floatlayout.h"
#include "Forms/Seat/userwidget.h"

#include "roomcore/roomconstants.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtcvideoprocessor.h"
#include "roomcore/usermanager.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

QRect cameraPreviewSourceRect(const QSize &image, const QSize &widget)
{
    const qint64 iw = image.width();
    const qint64 ih = image.height();
    const qint64 ww = widget.width();
    const qint64 wh = widget.height();
    if (iw <= 0 || ih <= 0 || ww <= 0 || wh <= 0)
        return QRect();
    // Compares the two aspect ratios by cross-multiplying in 64 bits. A 1280 x 720 frame in a 400
    // x 300 widget gives 384000 > 288000, so d = 288000 / 300 = 960 and the source is 960 x 720
    // starting at x = 160.
    if (wh * iw > ww * ih) {
        // The frame is wider than the widget: cut left and right.
        const qint64 d = (ww * ih) / wh;
        return QRect(int((iw - d) / 2), 0, int(d), int(ih));
    }
    // The frame is taller than the widget, or has the same shape: cut top and bottom. A 640 x 480
    // frame in a 400 x 200 widget gives d = 128000 / 400 = 320, starting at y = 80.
    const qint64 d = (wh * iw) / ww;
    return QRect(0, int((ih - d) / 2), int(iw), int(d));
}

CameraPreview::CameraPreview(QWidget *parent)
    : QWidget(parent)
{
    m_placeholder = new QWidget(this);
    m_placeholder->setObjectName(QStringLiteral("bg"));
    m_placeholder->hide();
    auto *placeholderLayout = new QVBoxLayout(m_placeholder);
    placeholderLayout->setContentsMargins(0, 0, 0, 0);
    placeholderLayout->addStretch();
    m_placeholderIcon = new QLabel(m_placeholder);
    m_placeholderIcon->setFixedSize(px(200), px(200));
    m_placeholderIcon->setStyleSheet(
        QStringLiteral("border-image:url(:/seat/res/default/seat/ic_video_disable.png);"));
    placeholderLayout->addWidget(m_placeholderIcon, 0, Qt::AlignCenter);
    placeholderLayout->addStretch();

    m_nickName = new QLabel(UserManager::instance()->nickName(), this);
    m_nickName->setFixedSize(px(120), px(32));
    m_nickName->setAlignment(Qt::AlignCenter);
    m_nickName->setStyleSheet(scaleStyleSheet(
        QStringLiteral("background: rgba(30,26,51,0.65);font-size:13px;color: rgba(255, 255, 255, "
                       "0.8);border-radius: 12px;")));
    m_nickName->hide();

    auto *layout = new FloatLayout(this);
    layout->addWidget(m_placeholder, Qt::AlignCenter, QMargins());
    // The two margins are plain pixels, as the layout takes them.
    layout->addWidget(m_nickName, Qt::AlignBottom | Qt::AlignLeft, QMargins(10, 0, 0, 10));

    setStyleSheet(scaleStyleSheet(QStringLiteral("#bg{background: #3D3470;}")));
}

CameraPreview::~CameraPreview() = default;

void CameraPreview::startPreview(const QString &userId)
{
    const QString self = UserManager::instance()->userId();
    m_userId = userId.isEmpty() ? self : userId;
    RtcEngineBase *engine = RtcEngineManager::instance()->engine();
    if (engine && m_userId == self)
        m_processor = engine->getMainCameraProcessor();
    else if (engine && m_userId == room::secondCameraUserId)
        m_processor = engine->getMinorCameraProcessor();
    if (!m_processor)
        return;
    // The unique connection keeps repeated starts on the same processor from asking for several
    // repaints per frame.
    connect(m_processor.get(), &RtcVideoProcessor::sigVideoFrame, this,
            &CameraPreview::onReceiveVideoFrame, Qt::UniqueConnection);
    // m_status begins at -1, which keeps the placeholder up; a start clears that and any status
    // left from an earlier preview.
    m_videoOn = true;
    m_status = 0;
    update();
}

void CameraPreview::stopPreview()
{
    if (!m_processor)
        return;
    // The frame signal stays connected: later frames repaint the placeholder.
    m_processor.reset();
    m_videoOn = false;
}

void CameraPreview::setVideoOn(bool on)
{
    m_videoOn = on;
    update();
}

void CameraPreview::setMirror(bool on)
{
    m_mirror = on;
    update();
}

void CameraPreview::setNickNameVisible(bool visible)
{
    m_nickName->setVisible(visible);
}

void CameraPreview::onReceiveVideoFrame()
{
    update();
}

void CameraPreview::onVideoStatusChanged(const QString &userId, int status)
{
    // A status for another user leaves m_status alone.
    if (userId == m_userId)
        m_status = status;
    update();
}

void CameraPreview::showPlaceholder(bool show)
{
    // Called from paintEvent, so visibility is touched only when it has to change. isHidden()
    // reads the widget's own flag, which stays right even while a parent is not shown.
    if (m_placeholder->isHidden() == show)
        m_placeholder->setVisible(show);
}

void CameraPreview::paintEvent(QPaintEvent *)
{
    if (m_status != 0 || !m_videoOn || !m_processor) {
        showPlaceholder(true);
        return;
    }
    // `frame` comes from `buffer`, which has to stay in scope until drawImage is done.
    RtcVideoProcessor::AutoLockBuffer buffer = m_processor->getAutoLockBuffer();
    const QImage *frame = buffer.image;
    const QRect source
        = frame && !frame->isNull() ? cameraPreviewSourceRect(frame->size(), size()) : QRect();
    // Covers a missing or null frame, a widget without area and a crop that rounds down to
    // nothing.
    if (source.isEmpty()) {
        showPlaceholder(true);
        return;
    }
    showPlaceholder(false);
    QPainter painter(this);
    const int ww = width();
    const int wh = height();
    if (m_mirror) {
        // Flips around the vertical centre line: the last translate acts on a point first. In a
        // widget 400 wide, x = 100 goes to -100, then 100, then 300.
        painter.translate(ww / 2, wh / 2);
        painter.scale(-1, 1);
        painter.translate(-(ww / 2), -(wh / 2));
    }
    painter.drawImage(QRect(0, 0, ww, wh), *frame, source);
}

void CameraPreview::resizeEvent(QResizeEvent *event)
{
    // The icon keeps its share of the width: 200 at 1160, 100 at 580.
    const int side = event->size().width() * 200 / 1160;
    m_placeholderIcon->setFixedSize(side, side);
    setRoundedMask(this);
    QWidget::resizeEvent(event);
}
