/*
 * Plays one clip and keeps the class in step with the teacher's player. On the teacher's side the
 * play check box is the hub: clicks, Space and the end of the clip change its state, and
 * onCheckPlay() turns that into calls on the player and messages to the class, while
 * updateSlider() sends positions. A student's player follows the manager's signals instead.
 * startPlay() opens a clip, onLoaded() prepares slider and volume, and onStarted() restores a
 * position; m_stopped, m_skipResume and m_resumePosition carry the state from one stop to the next
 * start.
 */
#include "Forms/Board/Module/Video/localvideomodule.h"
#include "ui_localvideoplaybar.h"

#include "Canvas/canvasview.h"
#include "Forms/Board/Module/Video/localvideocanvascontroller.h"
#include "Forms/Board/Module/Video/localvideoprogresstip.h"
#include "Forms/Board/Module/Video/localvideovolumnmenu.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/floatlayout.h"
#include "app/Controls/formhelpers.h"
#include "app/Controls/tlabel.h"
#include "app/Global/globalconstants.h"
#include "roomcore/configmanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/studentlocalvideomanager.h"
#include "roomcore/teacherlocalvideomanager.h"
#include "roomcore/usermanager.h"
#include "roomcore/videoprotocolparser.h"
#include "utilcore/timeutil.h"

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QShortcut>

namespace {

// A teacher's position this far from the last one is told to the class at once.
constexpr qint64 kJumpMs = 2000;
// Otherwise the class hears the position this often.
constexpr qint64 kHeartbeatMs = 5000;
// A stop this close to the end is the end of the media.
constexpr qint64 kEndMs = 1000;
// Left and Right move the progress this many slider steps.
constexpr int kArrowSteps = 5;
constexpr int kDefaultVolume = VideoProtocolParser::kDefaultVolume;
// QMediaPlayer::InvalidMedia.
constexpr int kInvalidMedia = 8;

const QString kPlaceholder
    = QStringLiteral(":/localvideo/res/default/localvideo/localvideo_bkimage.png");
const QString kStyleSheet = QStringLiteral(":/qss/widget/LocalVideoModule");

} // namespace

LocalVideoModule::LocalVideoModule(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::LocalVideoPlayBar)
    , m_player(new VideoPlayer(this))
{
    m_player->setRequestHeaders({ { QByteArrayLiteral("Referer"), classroomWebSite.toUtf8() } });

    // The menu and the tip hang on the module's parent, as a child would be clipped to the
    // module's own area. The destructor therefore deletes them itself.
    QWidget *popupParent = parent ? parent : this;
    m_volumeMenu = new LocalVideoVolumnMenu(popupParent);
    m_volumeMenu->hide();
    m_progressTip = new LocalVideoProgressTip(popupParent);
    m_progressTip->hide();
    setStyleSheet(scaleStyleSheet(readStyleSheetFile(kStyleSheet)));

    buildLayout();

    if (isTeacher()) {
        // One filter for the whole program sees the pointer on the volume button, the menu
        // and the video, and the release of an arrow key (Space and a click do nothing
        // while one is down) wherever the keyboard is.
        qApp->installEventFilter(this);
    } else if (ConfigManager::getTestConfig(QStringLiteral("studentShowVideoBar"))
               == QLatin1String("1")) {
        // The student sees the times only.
        ui->check_play->hide();
        ui->check_volume->hide();
        ui->slide_progress->setEnabled(false);
    } else {
        m_playBar->hide();
    }
    connectPlayer();
    if (isTeacher())
        connectTeacher();
    else
        connectStudent();
    updateSliderUnit();
}

// The canvas controller lets go while its view, a child of this widget, still exists. The player
// is a child as well and outlives this body, so it is disconnected before the menu, the tip and
// the bar's ui are deleted: a late signal would reach slots that use them.
LocalVideoModule::~LocalVideoModule()
{
    dropSavedState();
    LocalVideoCanvasController::instance()->release();
    qApp->removeEventFilter(this);
    m_player->disconnect(this);
    delete m_volumeMenu;
    delete m_progressTip;
    delete ui;
}

bool LocalVideoModule::isTeacher() const
{
    return UserManager::isTeacherRole();
}

void LocalVideoModule::buildLayout()
{
    m_background = new TLabel(this);
    m_background->setPixmap(QPixmap(kPlaceholder));
    m_background->setScaledContents(true);

    m_playBar = new QWidget;
    ui->setupUi(m_playBar);
    m_playBar->setAttribute(Qt::WA_StyledBackground);
    m_playBar->setFixedHeight(px(46));
    ui->horizontalLayout_2->setContentsMargins(px(24), 0, px(29), 0);
    ui->horizontalLayout_2->setSpacing(px(12));
    ui->horizontalLayout->setSpacing(px(1));
    // Without focus the check boxes take no keys of their own, which leaves Space to the shortcut.
    ui->check_play->setFocusPolicy(Qt::NoFocus);
    ui->check_volume->setFocusPolicy(Qt::NoFocus);
    const auto model = DataCenter::instance()->getClassroomModel();
    // Without a classroom model the narrow width is used.
    const int progressWidth = model && model->seatsBesideBoard ? 400 : 260;
    ui->slide_progress->setFixedSize(px(progressWidth), px(10));
    // The width goes in unscaled because the finished text is scaled as a whole, while the
    // slider's fixed size is scaled through px().
    ui->slide_progress->setStyleSheet(scaleStyleSheet(
        QStringLiteral("#slide_progress::groove{\twidth: %1px;}").arg(progressWidth)));

    QWidget *video = m_player->videoWidget();
    video->setAutoFillBackground(true);
    QPalette palette = video->palette();
    palette.setColor(QPalette::Window, QColor(0xCE, 0xD1, 0xD3));
    video->setPalette(palette);

    auto *layout = new FloatLayout(this);
    layout->setFillCount(3);
    layout->addWidget(video, Qt::AlignCenter, QMargins());
    // The placeholder is hidden in onStarted() and comes back in onStoppedAt() when the clip is
    // not to be resumed.
    layout->addWidget(m_background, Qt::AlignCenter, QMargins());
    layout->addWidget(LocalVideoCanvasController::instance()->canvasView(this), Qt::AlignCenter,
                      QMargins());
    layout->addWidget(m_playBar, Qt::AlignBottom | Qt::AlignHCenter, QMargins(0, 0, 0, px(49)));
}

void LocalVideoModule::connectPlayer()
{
    connect(m_player, &VideoPlayer::loaded, this, &LocalVideoModule::onLoaded);
    connect(m_player, &VideoPlayer::started, this, &LocalVideoModule::onStarted);
    connect(m_player, &VideoPlayer::stopped, this, [] { qInfo() << ">>> video stopped"; });
    connect(m_player, &VideoPlayer::stoppedAt, this, &LocalVideoModule::onStoppedAt);
    connect(m_player, &VideoPlayer::error, this, &LocalVideoModule::onError);
    connect(m_player, &VideoPlayer::positionChanged, this, &LocalVideoModule::updateSlider);
    connect(m_player, &VideoPlayer::notifyIntervalChanged, this,
            &LocalVideoModule::updateSliderUnit);
    connect(m_player, &VideoPlayer::mediaStatusChanged, this, &LocalVideoModule::onMediaStatus);
}

void LocalVideoModule::connectTeacher()
{
    // Playing and pausing by hand go through this check box, so that the player and the class are
    // told in one place.
    connect(ui->check_play, &QCheckBox::stateChanged, this, &LocalVideoModule::onCheckPlay);
    connect(ui->slide_progress, &QSlider::sliderMoved, this,
            QOverload<int>::of(&LocalVideoModule::seekBySlider));
    connect(ui->slide_progress, &QSlider::sliderReleased, this,
            &LocalVideoModule::seekBySliderRelease);
    connect(ui->slide_progress, &VSlider::clicked, this, &LocalVideoModule::slotProgressClick);
    connect(ui->slide_progress, &VSlider::sigMousePos, this,
            &LocalVideoModule::slotProgressMousePos);
    connect(ui->check_volume, &QCheckBox::stateChanged, this, &LocalVideoModule::volumnMute);
    connect(m_volumeMenu, &LocalVideoVolumnMenu::sigVolumnChange, this,
            &LocalVideoModule::volumnBySlider);
    // The short delay lets the pointer cross from the button to the menu: leaving one starts the
    // timer, and entering the other stops it before the menu hides.
    m_menuHideTimer.setSingleShot(true);
    m_menuHideTimer.setInterval(100);
    connect(&m_menuHideTimer, &QTimer::timeout, m_volumeMenu, &QWidget::hide);
    connect(m_background, &TLabel::clicked, this, &LocalVideoModule::togglePlay);
    const auto shortcut = [this](Qt::Key key, auto slot) {
        auto *made = new QShortcut(QKeySequence(key), this);
        made->setContext(Qt::WindowShortcut);
        // Holding an arrow key makes one step, not a run of seeks.
        made->setAutoRepeat(false);
        connect(made, &QShortcut::activated, this, slot);
    };
    shortcut(Qt::Key_Left, [this] { step(-kArrowSteps); });
    shortcut(Qt::Key_Right, [this] { step(kArrowSteps); });
    shortcut(Qt::Key_Space, [this] { togglePlay(); });
}

void LocalVideoModule::connectStudent()
{
    StudentLocalVideoManager *video = StudentLocalVideoManager::instance();
    connect(video, &StudentLocalVideoManager::onReceiveProgress, this,
            &LocalVideoModule::onReceiveProgress);
    connect(video, &StudentLocalVideoManager::onReceiveVolumn, this,
            &LocalVideoModule::onReceiveVolumn);
    connect(video, &LocalVideoManagerBase::onPlayVideo, this, &LocalVideoModule::onPlayVideo);
    // The teacher's player stops at the clip's end: the student's ends there too, whether or
    // not its own end came first.
    connect(video, &StudentLocalVideoManager::onStopVideo, this, [this] {
        // Set before the stop, so that onStoppedAt() shows the placeholder and keeps no resume
        // point.
        m_skipResume = true;
        m_player->stop();
        // A stop just short of the end leaves the media there: the next play opens it
        // again from its start.
        m_reopen = true;
    });
}

// A paused player counts as running: it can still be sought, and has to be stopped before another
// clip is opened.
bool LocalVideoModule::playerRunning() const
{
    return m_player->isPlaying() || m_player->isPaused();
}

const VideoProtocolParser *LocalVideoModule::savedState() const
{
    return LocalVideoManagerBase::current()->getInitVideoParser();
}

void LocalVideoModule::dropSavedState()
{
    LocalVideoManagerBase *manager = LocalVideoManagerBase::current();
    if (manager->getInitVideoParser())
        manager->deleteInitVideoParser();
}

void LocalVideoModule::showTimes(qint64 positionMs)
{
    const QString text = timeToString(positionMs);
    ui->lbl_cur_time->setText(text);
    ui->lbl_cur_time_2->setText(text);
}

// Opens a clip but does not start it. A running one is stopped first, then the resume point,
// volume and reopen marks are cleared, and a local copy is preferred over the remote address if
// the file exists.
void LocalVideoModule::startPlay(const VideoInfo &info)
{
    // Kept so that onMediaStatus() can open the same clip again from its remote address.
    m_videoInfo = info;
    if (playerRunning()) {
        // The running video ends without a resume point; the class hears it close.
        m_skipResume = true;
        m_player->stop();
        if (isTeacher())
            TeacherLocalVideoManager::instance()->closeVideo(false);
    }
    m_resumePosition = 0;
    m_volumeSet = false;
    m_reopen = false;
    if (isTeacher())
        TeacherLocalVideoManager::instance()->startVideo(info.remoteUrl, info.name, info.extra);
    qInfo().noquote() << "play video:" << info.name;
    if (info.localPath.isEmpty() || !QFileInfo::exists(info.localPath)) {
        m_player->setFile(info.remoteUrl);
        m_playingLocalFile = false;
        qInfo().noquote() << "play video with remote:" << info.remoteUrl;
    } else {
        m_player->setFile(info.localPath);
        m_playingLocalFile = true;
        qInfo().noquote() << "play video with local:" << info.localPath;
    }
    m_player->load();
    // Should loading leave the player running, it is stopped again, without a resume point, as the
    // clip has to wait for the play button.
    if (playerRunning()) {
        m_skipResume = true;
        m_player->stop();
    }
    ui->slide_progress->setValue(0);
    showTimes(0);
    ui->lbl_total_time->setText(QStringLiteral("--:--"));
    // The new video waits for play: no pause goes to the class for the old one.
    const QSignalBlocker quiet(ui->check_play);
    ui->check_play->setChecked(false);
}

// Falls back from a local copy that cannot be played to the remote address. Clearing the local
// path sends startPlay() down its remote branch, which resets m_playingLocalFile; a remote clip
// that is invalid too ends at the check below and is not tried again.
void LocalVideoModule::onMediaStatus(int status)
{
    qInfo() << ">>> video media status changed:" << status;
    if (status != kInvalidMedia || !m_playingLocalFile)
        return;
    qInfo().noquote() << ">>> replay with remote:" << m_videoInfo.remoteUrl;
    m_videoInfo.localPath.clear();
    startPlay(m_videoInfo);
}

void LocalVideoModule::onLoaded()
{
    const qint64 duration = m_player->duration();
    // The slider counts in units of m_sliderUnit milliseconds. With a unit of 500, a clip of 90000
    // ms gets the range 0 to 180.
    ui->slide_progress->setRange(0, int(duration / m_sliderUnit));
    ui->lbl_total_time->setText(timeToString(duration));
    // The same video opened again keeps its volume.
    int volume = m_volumeSet ? m_volumeMenu->volume() : kDefaultVolume;
    // The first load after startPlay() takes the default volume, a later one the menu's. A saved
    // state, if there is one, overrides both.
    m_volumeSet = true;
    if (const VideoProtocolParser *saved = savedState()) {
        // A video saved at its end starts again.
        qint64 position = saved->position;
        // Both are compared in slider steps, so the match need not be exact: with a unit of 500, a
        // position of 90100 in a clip of 90300 is step 180 on both sides and becomes 0.
        if (position / m_sliderUnit == duration / m_sliderUnit)
            position = 0;
        showTimes(position);
        ui->slide_progress->setValue(int(position / m_sliderUnit));
        // The saved state is left in place here, because onStarted() still needs it for the seek.
        syncVideoProcess(position);
        volume = saved->volume;
    } else {
        m_player->setStartPosition(0);
        syncVideoProcess(0);
        showTimes(0);
        ui->slide_progress->setValue(0);
    }
    if (m_player->hasAudioOutput()) {
        m_volumeMenu->setVolume(volume);
        // Called directly to set the player's volume; on the teacher's side it also tells the
        // class.
        volumnBySlider(volume);
    }
}

void LocalVideoModule::onStarted()
{
    m_background->hide();
    m_stopped = false;
    // The mark serves for one start: it is cleared here, so that a later stop in mid-clip can be
    // resumed again.
    if (m_skipResume) {
        m_skipResume = false;
        m_savedDuration = -1;
    } else if (m_resumePosition > 0) {
        // Taking up an interrupted clip needs a seek after the start; the class is given the same
        // position.
        m_player->seek(m_resumePosition);
        syncVideoProcess(m_resumePosition);
    }
    // A clip does not start muted by the button. If the box was checked, clearing it runs
    // volumnMute(), which brings back the volume from before the mute.
    ui->check_volume->setChecked(false);
    ui->lbl_total_time->setText(timeToString(m_player->mediaStopPosition()));
    qInfo() << ">>> video onStarted";
    if (const VideoProtocolParser *saved = savedState()) {
        if (saved->position > 0) {
            m_player->seek(saved->position);
            syncVideoProcess(saved->position);
        }
        // Used once: a later start must not jump back to the saved position.
        dropSavedState();
    } else {
        syncVideoProcess(m_player->startPosition());
    }
}

void LocalVideoModule::onStoppedAt(qint64 positionMs)
{
    qInfo() << ">>> video stoppedAt:" << positionMs;
    // Set before the check box is cleared below, since onCheckPlay() reads it to tell a stop from
    // a pause.
    m_stopped = true;
    // Decides whether this was the clip's end. For a clip of 90000 ms, a last position of 89400 is
    // 600 away and counts as the end, while 88500 is 1500 away and leaves a resume point. A zero
    // in either value gives nothing to judge by.
    if (m_lastPosition != 0 && m_duration != 0 && qAbs(m_lastPosition - m_duration) < kEndMs)
        m_skipResume = true;
    if (m_skipResume) {
        m_background->show();
    } else {
        m_resumePosition = positionMs;
        // The player may have dropped its duration by now. The length that updateSlider() put
        // aside then restores the range, without which the slider could not show the position.
        if (m_duration == 0)
            ui->slide_progress->setRange(0, int(m_savedDuration / m_sliderUnit));
        ui->slide_progress->setValue(int(positionMs / m_sliderUnit));
        showTimes(positionMs);
        syncVideoProcess(positionMs);
    }
    // The teacher's bar tells the class of the stop (onCheckPlay), so that a later play
    // starts everyone again.
    ui->check_play->setChecked(false);
    // Lifts the mute that onPlayVideo() sets during a device check.
    m_player->setMuted(false);
}

void LocalVideoModule::onError(const VideoPlayerError &error)
{
    qWarning().noquote() << ">>> video error:"
                         << QStringLiteral("%1,%2").arg(error.code).arg(error.text);
}

// Handles each position from the player: it moves the slider, shows the time and, for the teacher,
// decides whether the class has to hear of it.
void LocalVideoModule::updateSlider(qint64 positionMs)
{
    if (positionMs < 0)
        return;
    // While a drag is pending the slider belongs to the pointer; the times and the messages to the
    // class go on.
    if (!m_sliderSeeking) {
        const qint64 playerDuration = m_player->duration();
        // A duration of zero means that the player has let go of its media. The length and
        // position known until then are put aside for onStoppedAt() and onStarted() before they
        // are overwritten.
        if (playerDuration == 0) {
            m_savedDuration = m_duration;
            m_resumePosition = m_lastPosition;
        }
        m_duration = playerDuration;
        ui->slide_progress->setRange(0, int(m_duration / m_sliderUnit));
        ui->slide_progress->setValue(int(positionMs / m_sliderUnit));
    }
    showTimes(positionMs);
    // Compared with the position before this one, so m_lastPosition may be updated only
    // afterwards. Going from 10000 to 12500 is a jump and is sent at once.
    if (qAbs(positionMs - m_lastPosition) > kJumpMs)
        syncVideoProcess(positionMs);
    m_lastPosition = positionMs;
    // Steady playback is measured from the last report: after one at 10000, the next goes out at
    // the first position beyond 15000.
    if (qAbs(positionMs - m_lastReportedPosition) > kHeartbeatMs) {
        syncVideoProcess(m_lastPosition, false);
        m_lastReportedPosition = m_lastPosition;
    }
}

// A changed unit alters what a slider step means, so range and value are worked out again from the
// current position.
void LocalVideoModule::updateSliderUnit()
{
    // A player without an interval keeps the unit it has.
    if (m_player->notifyInterval() > 0)
        m_sliderUnit = m_player->notifyInterval();
    updateSlider(m_player->position());
}

void LocalVideoModule::syncVideoProcess(qint64 positionMs, bool printLog)
{
    // Only the teacher's player leads the class.
    if (!isTeacher())
        return;
    if (printLog)
        qInfo() << ">>> video sync position : " << positionMs;
    // A negative position is sent as 0.
    TeacherLocalVideoManager::instance()->setVideoProcess(int(qMax<qint64>(0, positionMs)));
}

void LocalVideoModule::onCheckPlay(int state)
{
    TeacherLocalVideoManager *teacher = TeacherLocalVideoManager::instance();
    if (state == Qt::Checked) {
        ui->check_play->setToolTip(tr("pause"));
        // A stopped player needs a full start, a paused one just has its pause lifted.
        if (m_stopped)
            m_player->play();
        else
            m_player->pause(false);
        qInfo() << "video play";
        teacher->playVideo(true);
    } else if (state == Qt::Unchecked) {
        ui->check_play->setToolTip(tr("play"));
        if (m_stopped) {
            // A start still under way ends here.
            m_player->stop();
            qInfo() << ">>> video stopped";
            teacher->stopVideo();
        } else {
            m_player->pause(true);
            qInfo() << ">>> video pause";
            teacher->playVideo(false);
            // The exact place of the pause is sent along, as the last regular report may be
            // seconds old.
            syncVideoProcess(m_player->position(), true);
        }
    }
}

// Notes where a drag wants to go without seeking yet; seekBySliderRelease() does the seek. Targets
// less than one step from the player's position are ignored: with a unit of 500 and the player at
// 10200, value 21 (10500) is passed over and value 22 (11000) is noted.
void LocalVideoModule::seekBySlider(int value)
{
    if (!playerRunning()
        || qAbs(m_player->position() - qint64(value) * m_sliderUnit) < m_sliderUnit)
        return;
    m_sliderSeeking = true;
    m_pendingSeekValue = value;
}

void LocalVideoModule::seekBySliderRelease()
{
    const bool pending = m_sliderSeeking;
    // Cleared even if the player has stopped meanwhile, or updateSlider() would leave the slider
    // standing from then on.
    m_sliderSeeking = false;
    if (!pending || !playerRunning())
        return;
    qInfo() << ">>> video seek position:" << m_pendingSeekValue;
    m_player->seek(qint64(m_sliderUnit) * m_pendingSeekValue);
}

// A click is handled as a drag that ends at once, so that it follows the same rules; during a real
// drag it is ignored.
void LocalVideoModule::slotProgressClick(int value)
{
    if (m_sliderSeeking)
        return;
    ui->slide_progress->setValue(value);
    seekBySlider(value);
    seekBySliderRelease();
}

void LocalVideoModule::step(int steps)
{
    if (!playerRunning())
        return;
    // Blocks togglePlay() until eventFilter() sees the key released or the program loses the
    // keyboard.
    m_arrowHeld = true;
    // Held within the range: from 178, five steps forward in a clip of 180 steps give 180.
    const int value = qBound(ui->slide_progress->minimum(), ui->slide_progress->value() + steps,
                             ui->slide_progress->maximum());
    ui->slide_progress->setValue(value);
    seekBySlider(value);
    seekBySliderRelease();
}

void LocalVideoModule::slotProgressMousePos(bool show, int x, int y, int value)
{
    if (!isTeacher())
        return;
    if (!show) {
        m_progressTip->hide();
        return;
    }
    QWidget *tipParent = m_progressTip->parentWidget();
    // The pointer comes in screen coordinates, while the tip is moved within its parent. It is
    // centred on the pointer and stands above it.
    const QPoint point = tipParent ? tipParent->mapFromGlobal(QPoint(x, y)) : QPoint(x, y);
    m_progressTip->setTime(timeToString(qint64(m_sliderUnit) * value));
    m_progressTip->move(point.x() - m_progressTip->width() / 2,
                        point.y() - px(21) - m_progressTip->height());
    m_progressTip->show();
    m_progressTip->raise();
}

// Muting puts the menu's volume aside and shows 0; unmuting brings it back. From 60, the menu goes
// to 0 with 60 saved, then to 60 again. The menu's signal is emitted by hand so that
// volumnBySlider() passes the change to the player and the class.
void LocalVideoModule::volumnMute(int state)
{
    if (!m_player->hasAudioOutput())
        return;
    if (state == Qt::Checked) {
        m_player->setMuted(true);
        // Saved before the menu is set to 0, or the old volume would be lost.
        m_volumeMenu->setSavedVolume(m_volumeMenu->volume());
        m_volumeMenu->setVolume(0);
        emit m_volumeMenu->sigVolumnChange(0);
        return;
    }
    // Unmuted before the signal below, because volumnBySlider() would otherwise find the player
    // muted and turn to the check box again.
    m_player->setMuted(false);
    const int saved = m_volumeMenu->savedVolume();
    m_volumeMenu->setVolume(saved);
    emit m_volumeMenu->sigVolumnChange(saved);
    m_volumeMenu->setSavedVolume(0);
}

void LocalVideoModule::volumnBySlider(int value)
{
    if (!m_player->hasAudioOutput())
        return;
    if (isTeacher())
        TeacherLocalVideoManager::instance()->setVideoVolume(value);
    // A volume of 0 does not lift a mute; this also lets the 0 sent by volumnMute() pass through.
    // Clearing the box runs volumnMute(), which comes back here with the same value and the player
    // no longer muted.
    if (value != 0 && m_player->isMute()) {
        // Unmuted at the volume moved to, not the one kept from before the mute.
        m_volumeMenu->setSavedVolume(value);
        ui->check_volume->setChecked(false);
    }
    // The menu counts from 0 to 100, the player from 0 to 1: 60 becomes 0.6.
    m_player->setVolume(value / 100.0);
}

void LocalVideoModule::togglePlay()
{
    if (!isTeacher() || m_arrowHeld)
        return;
    const bool checked = ui->check_play->isChecked();
    // Checked while paused, or unchecked while not paused, means that the player has not yet
    // caught up with the button. The toggle is dropped until the two agree.
    if (!m_stopped && checked == m_player->isPaused())
        return;
    ui->check_play->setChecked(!checked);
}

// Goes through the check box, so that on the teacher's side the class hears of the pause too.
void LocalVideoModule::pauseIfPlaying()
{
    if (m_player->isPlaying())
        ui->check_play->setChecked(false);
}

void LocalVideoModule::setPlayBarVisible(bool visible)
{
    m_playBar->setVisible(visible);
}

void LocalVideoModule::onReceiveProgress(int positionMs)
{
    // Small differences are left alone, since a seek interrupts playback. With a unit of 500 and
    // the teacher at 10000, a student at 10300 plays on and one at 10600 is moved.
    if (qAbs(m_player->position() - positionMs) >= m_sliderUnit)
        m_player->seek(positionMs);
}

void LocalVideoModule::onReceiveVolumn(int volume)
{
    if (!m_player->hasAudioOutput())
        return;
    m_player->setVolume(volume / 100.0);
    // Kept for the video opened again.
    m_volumeMenu->setVolume(volume);
}

// Follows the teacher's play or pause. Zero pauses a clip that is under way; any other value
// starts a stopped clip or lifts the pause.
void LocalVideoModule::onPlayVideo(int playing)
{
    if (playing == 0) {
        if (!m_stopped)
            m_player->pause(true);
        return;
    }
    if (m_stopped) {
        if (m_reopen) {
            // Cleared before loading, so the clip is opened again once for each stop the teacher
            // sent.
            m_reopen = false;
            m_player->load();
        }
        m_player->play();
        // The device check has the speaker.
        if (RoomStatusManager::instance()->isCheckingDevice())
            m_player->setMuted(true);
    } else {
        m_player->pause(false);
    }
}

// Installed on the whole program for the teacher, so it sees events meant for other objects and
// returns false early to let them travel on.
bool LocalVideoModule::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // A key let go while another window had the keyboard is never seen here.
    if (type == QEvent::ApplicationDeactivate) {
        m_arrowHeld = false;
        return false;
    }
    if (type == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // A held key may report repeated releases; the one that is not a repeat is the real one.
        if (!key->isAutoRepeat() && (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right))
            m_arrowHeld = false;
        return false;
    }
    if (watched == ui->check_volume || watched == m_volumeMenu) {
        if (type == QEvent::Enter && (watched == m_volumeMenu || ui->check_volume->isEnabled())) {
            m_menuHideTimer.stop();
            // The menu is placed when the pointer enters the button. Entering the menu itself just
            // keeps it open where it stands.
            if (watched == ui->check_volume) {
                QWidget *menuParent = m_volumeMenu->parentWidget();
                // The button and the menu have different parents, so the point above the button's
                // middle is taken through the window they share.
                const QPoint top
                    = ui->check_volume->mapTo(window(), QPoint(ui->check_volume->width() / 2, 0));
                const QPoint at = menuParent ? menuParent->mapFrom(window(), top) : top;
                m_volumeMenu->move(at.x() - m_volumeMenu->width() / 2,
                                   at.y() - m_volumeMenu->height());
            }
            m_volumeMenu->show();
            m_volumeMenu->raise();
        } else if (type == QEvent::Leave) {
            m_menuHideTimer.start();
        }
    } else if (watched == m_player->videoWidget() && type == QEvent::MouseButtonRelease) {
        togglePlay();
    }
    return QWidget::eventFilter(watched, event);
}
