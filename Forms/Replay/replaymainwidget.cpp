/*
 * Builds the replay page and keeps it in step with the video. Each position reported by the player
 * goes to onVideoPosition(), which looks up the interactive and screen share segments and acts
 * only when the result differs from what is on show. Two timers run beside it: one hides the
 * control bar when the pointer rests, the other, for students, watches the number of cameras. The
 * slide animations finish later than the click that starts them, so they check m_interactiveActive
 * again at their end.
 */
#include "Forms/Replay/replaymainwidget.h"

#include "Dialogs/PlaybackDialog/playbackcontroller.h"
#include "Dialogs/SettingDialog/camerapreview.h"
#include "Forms/Replay/replayvideowidget.h"
#include "Forms/Replay/videoarealayout.h"
#include "app/Controls/dpiutil.h"
#include "BaseWidgets/dwebengineview.h"

#include "roomcore/configmanager.h"
#include "roomcore/localsetting.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/usermanager.h"

#include <QCameraInfo>
#include <QEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QUrl>

#include <glog/logging.h>

namespace {

constexpr int kCameraWatchMs = 2000;
constexpr int kControlsHideMs = 2000;
constexpr int kSlideMs = 500;

// The end is exclusive: a segment from 1000 to 2000 covers 1000 and 1999 but not 2000, so of two
// segments that touch, only the later one matches at the border.
template<typename Segment>
bool covers(const Segment &segment, qint64 positionMs)
{
    return qint64(segment.beginMs) <= positionMs && positionMs < qint64(segment.endMs);
}

// The cameras seen at the first watch, kept for the process.
QList<QCameraInfo> &knownCameras()
{
    static QList<QCameraInfo> cameras;
    return cameras;
}

} // namespace

ReplayMainWidget::ReplayMainWidget(QWidget *parent)
    : QWidget(parent)
{
    // event() depends on HoverMove, which Qt sends only to widgets with this attribute.
    setAttribute(Qt::WA_Hover);
    const auto room = ConfigManager::instance()->getRoomInfo();
    if (room) {
        m_videoUrl = room->replayVideoUrl;
        m_interactiveSegments = room->replayInteractiveSegments;
        m_screenShareSegments = room->replayScreenShareSegments;
    }
    m_student = !RoomManagerBase::isTeacherRole();
    // With both lists empty, onVideoPosition() finds nothing to enter or leave, so for a teacher
    // the page and the preview stay hidden throughout.
    if (!m_student) {
        m_interactiveSegments.clear();
        m_screenShareSegments.clear();
    }

    m_layout = new VideoAreaLayout(this);
    m_video = new ReplayVideoWidget(this, { { short(0), m_videoUrl } });
    connect(m_video, &ReplayVideoWidget::sigUpdatePosition, this,
            &ReplayMainWidget::onVideoPosition);
    connect(m_video, &ReplayVideoWidget::sigReplayReached, this,
            &ReplayMainWidget::sigReplayReached);

    m_preview = new CameraPreview(this);
    m_preview->setNickNameVisible(true);
    if (!m_student) {
        m_preview->hide();
    } else {
        RtcEngineBase *engine = RtcEngineManager::instance()->engine();
        // A missing engine counts like a camera that could not be enabled: the preview is still
        // started and shown, but with its video marked off.
        const bool cameraOn = engine && engine->enableLocalCamera(true);
        m_preview->startPreview(QString());
        if (!cameraOn)
            m_preview->setVideoOn(false);
        connect(&m_cameraTimer, &QTimer::timeout, this, &ReplayMainWidget::checkCameraChange);
        m_cameraTimer.start(kCameraWatchMs);
        m_preview->show();
    }

    // Single shot, because event() and eventFilter() start it anew for each further wait.
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &ReplayMainWidget::hideControls);
    m_hideTimer.start(kControlsHideMs);

    m_interactive = new DWebEngineView(false, this);
    // Its reload button would lie on this page, over the video, also while no page shows:
    // a page that failed loads again the next time its segment is entered.
    m_interactive->hideReload();
    m_interactive->hide();

    m_hideButton = new QPushButton(this);
    m_hideButton->setObjectName(QStringLiteral("btnHideInteractive"));
    m_showButton = new QPushButton(this);
    m_showButton->setObjectName(QStringLiteral("btnShowInteractive"));
    for (QPushButton *button : { m_hideButton, m_showButton }) {
        button->setFixedSize(72, 64);
        button->setCursor(Qt::PointingHandCursor);
        button->hide();
    }
    connect(m_hideButton, &QPushButton::clicked, this, &ReplayMainWidget::hideInteractive);
    connect(m_showButton, &QPushButton::clicked, this, &ReplayMainWidget::showInteractive);

    // The bar's widgets are set up here, but the player drives them: the same m_ui is handed to it
    // below. The filter lets eventFilter() see the pointer enter and leave the bar.
    m_controls = new QWidget;
    m_ui = PlaybackController::setupBar(m_controls);
    m_controls->installEventFilter(this);

    m_video->setUi(m_ui);
    m_video->playVideoAt(0);

    // VideoAreaLayout finds its widgets by index, so this order is part of its contract; swapping
    // two of these calls would swap their places on the page.
    m_layout->addWidget(m_video);
    m_layout->addWidget(m_interactive);
    m_layout->addWidget(m_preview);
    m_layout->addWidget(m_hideButton);
    m_layout->addWidget(m_showButton);
    m_layout->addWidget(m_controls);
    setLayout(m_layout);
    // Bottom to top: video, preview, interactive page, hide tab, show tab, control bar.
    m_preview->raise();
    m_interactive->raise();
    m_hideButton->raise();
    m_showButton->raise();
    m_controls->raise();

    setStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/ReplayMainWidget")));
    RoomStatusManager::instance()->setCheckingDevice(true);
}

ReplayMainWidget::~ReplayMainWidget()
{
    // The replay checked the camera for its own preview only; the room goes back to
    // normal when the page closes.
    RoomStatusManager::instance()->setCheckingDevice(false);
}

// Each search starts from the first segment again, so a jump backwards is handled like normal
// playing. When segments overlap, the first in the list wins. Passing straight from one address to
// another enters the second without a leave between them.
void ReplayMainWidget::onVideoPosition(qint64 positionMs)
{
    const ClassroomModel::ReplayInteractiveSegment *found = nullptr;
    for (const auto &segment : qAsConst(m_interactiveSegments)) {
        if (covers(segment, positionMs)) {
            found = &segment;
            break;
        }
    }
    // Whether a page is on show, not whether its address is empty: a segment without an
    // address shows an empty page, which must go when the segment ends and must not be
    // entered again at every position within it.
    if (found) {
        if (!m_interactiveActive || m_currentInteractiveUrl != found->url)
            enterInteractive(*found, positionMs);
    } else if (m_interactiveActive) {
        leaveInteractive(positionMs);
    }
    switchScreenShare(positionMs);
}

void ReplayMainWidget::enterInteractive(const ClassroomModel::ReplayInteractiveSegment &segment,
                                        qint64 positionMs)
{
    LOG(INFO) << "[Replay] enter interactive url:" << segment.url.toStdString()
              << " pos:" << positionMs;
    m_currentInteractiveUrl = segment.url;
    // A narrow value of 0 gives the page the whole box, any other value three quarters of it. The
    // new width shows only once the layout has run again, hence the invalidate().
    m_layout->fullWidth = segment.narrow == 0;
    m_layout->invalidate();
    m_hideButton->show();
    m_showButton->hide();
    loadInteractiveUrl(segment.url);
    m_interactive->show();
    m_interactiveActive = true;
}

// Clearing m_interactiveActive matters to a slide that is still running: its finished handler
// reads the flag and then leaves both tabs hidden, although the segment ended halfway through.
void ReplayMainWidget::leaveInteractive(qint64 positionMs)
{
    LOG(INFO) << "[Replay] leave interactive url:" << m_currentInteractiveUrl.toStdString()
              << " pos:" << positionMs;
    m_currentInteractiveUrl.clear();
    m_layout->fullWidth = false;
    m_layout->invalidate();
    m_hideButton->hide();
    m_showButton->hide();
    // Nothing of the last page keeps running.
    m_interactive->open(QUrl(QStringLiteral("about:blank")));
    m_interactive->hide();
    m_interactiveActive = false;
}

// m_currentScreenShareIndex is -1 while no share is on. With one segment from 5000 to 9000,
// position 5000 hides the preview, later positions inside return early, and 9000 shows it again.
// Going directly from one share to another only changes the index, as the preview is already
// hidden.
void ReplayMainWidget::switchScreenShare(qint64 positionMs)
{
    int found = -1;
    for (int i = 0; i < m_screenShareSegments.size(); ++i) {
        if (covers(m_screenShareSegments.at(i), positionMs)) {
            found = i;
            break;
        }
    }
    if (found >= 0) {
        if (found == m_currentScreenShareIndex)
            return;
        LOG(INFO) << "[Replay] enter screen share index:" << found << " pos:" << positionMs;
        m_currentScreenShareIndex = found;
        m_preview->hide();
    } else if (m_currentScreenShareIndex >= 0) {
        LOG(INFO) << "[Replay] leave screen share index:" << m_currentScreenShareIndex
                  << " pos:" << positionMs;
        m_currentScreenShareIndex = -1;
        m_preview->show();
    }
}

void ReplayMainWidget::loadInteractiveUrl(const QString &url)
{
    // An empty address loads nothing; the caller still shows the view.
    if (!m_interactive || url.isEmpty())
        return;
    LOG(INFO) << "[Replay] loadURL:" << url.toStdString();
    m_interactive->open(QUrl(url));
}

// Slides the page to the right by its own width: one 900 wide at x 100 ends at x 1000. The tab is
// hidden first, so a second click cannot start another slide from a half-moved position.
void ReplayMainWidget::hideInteractive()
{
    m_hideButton->hide();
    const QRect shown = m_interactive->geometry();
    auto *slide = new QPropertyAnimation(m_interactive, "geometry", this);
    slide->setDuration(kSlideMs);
    slide->setStartValue(shown);
    slide->setEndValue(shown.translated(shown.width(), 0));
    // The resting geometry is put back at the end because showInteractive() takes the page's
    // geometry as the place to slide to; left displaced, the page would come back one width too
    // far right.
    connect(slide, &QPropertyAnimation::finished, this, [this, shown] {
        m_showButton->setVisible(m_interactiveActive);
        m_interactive->setGeometry(shown);
        m_interactive->hide();
    });
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

// The reverse of hideInteractive(): the page starts one width to the right of its resting place
// and moves back to it. The hide tab returns only at the end, and only if the segment is still
// active.
void ReplayMainWidget::showInteractive()
{
    m_showButton->hide();
    m_interactive->show();
    const QRect shown = m_interactive->geometry();
    auto *slide = new QPropertyAnimation(m_interactive, "geometry", this);
    slide->setDuration(kSlideMs);
    slide->setStartValue(shown.translated(shown.width(), 0));
    slide->setEndValue(shown);
    connect(slide, &QPropertyAnimation::finished, this, [this, shown] {
        m_interactive->setGeometry(shown);
        m_hideButton->setVisible(m_interactiveActive);
    });
    // The animation deletes itself when it stops, so nothing has to keep a pointer to it.
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void ReplayMainWidget::hideControls()
{
    m_controls->hide();
}

// Every move over the page shows the bar and restarts the countdown. Moves are ignored while the
// pointer is in the bar, otherwise they would restart the timer that eventFilter() stopped and the
// bar would vanish under the pointer.
bool ReplayMainWidget::event(QEvent *event)
{
    if (event->type() == QEvent::HoverMove && !m_pointerInControls) {
        if (m_controls->isHidden())
            m_controls->show();
        m_hideTimer.stop();
        m_hideTimer.start(kControlsHideMs);
    }
    return QWidget::event(event);
}

// Entering the bar suspends the countdown for as long as the pointer stays; leaving it starts a
// full wait. The events are only observed and still reach the bar.
bool ReplayMainWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_controls) {
        if (event->type() == QEvent::Enter) {
            m_hideTimer.stop();
            m_pointerInControls = true;
        } else if (event->type() == QEvent::Leave) {
            m_hideTimer.start(kControlsHideMs);
            m_pointerInControls = false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Runs at each tick of the student's camera timer. The remembered list outlives the page, so a
// camera added between two replays is noticed at the first tick of the second one.
void ReplayMainWidget::checkCameraChange()
{
    static bool remembered = false;
    if (!remembered) {
        remembered = true;
        knownCameras() = QCameraInfo::availableCameras();
    }
    const QList<QCameraInfo> now = QCameraInfo::availableCameras();
    // Only the number of cameras is compared, for example 1 before and 2 now.
    if (now.size() == knownCameras().size())
        return;
    LOG(INFO) << "[ReplayMainWidget] available camera changed";
    knownCameras() = now;
    RtcEngineBase *engine = RtcEngineManager::instance()->engine();
    // A change matters only if the engine reports it for the camera last used. The preview then
    // goes off and this page stops watching; otherwise the new list is the base for the next tick.
    if (engine && engine->isDeviceCameraChanged(LocalSetting::instance()->getLastCamera())) {
        m_preview->setVideoOn(false);
        m_cameraTimer.stop();
    }
}
