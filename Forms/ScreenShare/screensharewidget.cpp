#include "Forms/ScreenShare/screensharewidget.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/floatlayout.h"
#include "app/Controls/sheetonshow.h"
#include "roomcore/configmanager.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/rtcvideoprocessor.h"
#include "roomcore/usermanager.h"

#include <QPainter>

ScreenShareWidget::ScreenShareWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ScreenShareWidget"));
    auto *layout = new FloatLayout(this);
    layout->setFillCount(0);
    m_placeholder = new QWidget(this);
    m_placeholder->setObjectName(QStringLiteral("screenshare_placeholder"));
    m_placeholder->setAttribute(Qt::WA_StyledBackground);
    // The view waits hidden until a share starts: its picture is decoded then.
    SheetOnShow::apply(m_placeholder,
                       QStringLiteral("QWidget{border-image:url(:/board/res/default/board/"
                                      "screenshare_placeholder.png);}"));
    const int side = static_cast<int>(160 * DpiUtil::factor());
    m_placeholder->setFixedSize(side, side);
    layout->addWidget(m_placeholder, Qt::AlignCenter, QMargins());
    m_placeholder->show();
    if (const auto room = ConfigManager::instance()->getRoomInfo())
        m_fullFrame = room->fullFrameScreenShare;
}

ScreenShareWidget::~ScreenShareWidget()
{
    disconnectSources();
    m_processor.reset();
}

void ScreenShareWidget::disconnectSources()
{
    disconnect(m_frameConnection);
    disconnect(m_liveConnection);
}

void ScreenShareWidget::startRender()
{
    // A second start replaces the first one's connections instead of adding to them.
    disconnectSources();
    m_teacherId = UserManager::instance()->teacherId();
    RtcEngineManager *manager = RtcEngineManager::instance();
    m_processor
        = manager->engine() ? manager->engine()->getUserVideoProcessor(m_teacherId) : nullptr;
    if (m_processor) {
        // Frames come on the engine's threads: the repaint is queued to this view's thread.
        m_frameConnection = connect(
            m_processor.get(), &RtcVideoProcessor::sigVideoFrame, this,
            [this] {
                updatePlaceholder();
                update();
            },
            Qt::QueuedConnection);
    }
    m_rendering = true;
    m_teacherVideoGone = false;
    m_liveConnection = connect(manager->listener(), &RtcEventListener::sigLiveVideoEvent, this,
                               [this](const QString &userId, rtc::MediaState state) {
                                   onLiveVideoStatusChanged(userId, state == rtc::MediaStateNormal);
                               });
    updatePlaceholder();
    update();
}

void ScreenShareWidget::stopRender()
{
    disconnectSources();
    m_rendering = false;
    m_processor.reset();
    updatePlaceholder();
    update();
}

void ScreenShareWidget::onLiveVideoStatusChanged(const QString &userId, bool normal)
{
    // Only the teacher's video carries the shared screen; other members' cameras coming
    // and going say nothing about it.
    if (userId != m_teacherId)
        return;
    m_teacherVideoGone = !normal;
    updatePlaceholder();
}

bool ScreenShareWidget::hasPicture() const
{
    return m_processor && m_processor->frameCount() > 0;
}

void ScreenShareWidget::updatePlaceholder()
{
    // Without the teacher's picture the view would stay empty: the placeholder says the
    // shared screen is on its way.
    m_placeholder->setVisible(!m_rendering || m_teacherVideoGone || !hasPicture());
}

void ScreenShareWidget::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_processor)
        return;
    // The buffer holds the engine's lock until the painting is done.
    const RtcVideoProcessor::AutoLockBuffer buffer = m_processor->getAutoLockBuffer();
    if (!buffer.image || buffer.image->isNull())
        return;
    const QImage &frame = *buffer.image;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qint64 w = width();
    const qint64 h = height();
    const qint64 iw = frame.width();
    const qint64 ih = frame.height();
    QRect target;
    if (h * iw < w * ih) {
        const int fitted = static_cast<int>(h * iw / ih);
        target = QRect(static_cast<int>((w - fitted) / 2), 0, fitted, static_cast<int>(h));
    } else {
        const int fitted = static_cast<int>(w * ih / iw);
        target = QRect(0, static_cast<int>((h - fitted) / 2), static_cast<int>(w), fitted);
    }
    const QRect source = m_fullFrame
        ? frame.rect()
        : QRect(0, 0, static_cast<int>(iw * 3 / 4), static_cast<int>(ih));
    painter.drawImage(target, frame, source);
}
