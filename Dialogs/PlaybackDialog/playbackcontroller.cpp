/*
 * Drives a VideoPlayer through a numbered set of parts and keeps a control bar in step with it.
 * setUi has to supply the bar before a part is opened. playVideoAt then loads the file, onLoaded
 * prepares the bar and checks the play box, and that box starts the player through onCheckPlay.
 * When a part stops, onStoped opens the next one or shows the end notice. The slider counts in
 * units of m_sliderUnit milliseconds, and flags such as m_switching, m_ended and m_sliderHeld tell
 * the slots why a stop or a slider change happened.
 */
#include "Dialogs/PlaybackDialog/playbackcontroller.h"

#include "Dialogs/PlaybackDialog/replayheartbeat.h"
#include "app/Controls/toastplacement.h"
#include "app/Controls/vslider.h"
#include "app/Global/globalconstants.h"
#include "ui_playbackdialog.h"

#include "utilcore/timeutil.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTimer>

#include <glog/logging.h>

#include <cstdlib>

namespace {

// A part ending within this many milliseconds shows the end-of-part notice.
constexpr qint64 kEndNoticeMs = 3000;
// The replay counts as reached from this far before the end of its part.
constexpr qint64 kReplayReachedMs = 600000;
// A position this far from the previous one is logged as a jump.
constexpr qint64 kJumpMs = 2000;
// Between the stop of a part and the opening of the next.
constexpr int kAdvanceDelayMs = 500;
// The volume a freshly loaded part shows on its slider.
constexpr int kLoadedVolume = 80;

} // namespace

PlaybackController::PlaybackController(Kind kind, QWidget *videoParent,
                                       const QMap<short, QString> &videos)
    : QObject(videoParent)
    , m_kind(kind)
    , m_player(new VideoPlayer(videoParent))
    , m_videoParent(videoParent)
    , m_videos(videos)
    , m_endNotice(new QLabel(videoParent))
{
    m_endNotice->setObjectName(QStringLiteral("endNotice"));
    m_endNotice->setText(QCoreApplication::translate("PlayBackDialog", "the replay has ended"));
    m_endNotice->setAlignment(Qt::AlignCenter);
    m_endNotice->hide();
    m_player->setRequestHeaders({ { QByteArrayLiteral("Referer"), classroomWebSite.toUtf8() } });
    // The callback reads the part and position at the moment it is called, so a report follows
    // part changes. Milliseconds are cut to whole seconds: 83500 becomes 83.
    m_heartbeat = new ReplayHeartbeat(
        [this] {
            ReplayHeartbeat::Progress progress;
            progress.videoUrl = m_videos.value(short(m_currentIndex));
            progress.videoIndex = m_currentIndex;
            progress.positionSeconds = int(m_player->position() / 1000);
            return progress;
        },
        this);
}

PlaybackController::~PlaybackController() = default;

QWidget *PlaybackController::endNotice() const
{
    return m_endNotice;
}

// The same source text is looked up in a different translation context for each kind, so a new
// text needs an entry in both.
QString PlaybackController::translated(const char *text) const
{
    return QCoreApplication::translate(
        m_kind == Kind::ReplayPage ? "ReplayVideoWidget" : "PlayBackDialog", text);
}

const char *PlaybackController::logPrefix() const
{
    return m_kind == Kind::ReplayPage ? ">>> onCheckPlay video " : ">>> video ";
}

// The returned structure only points at widgets owned by the bar. Releasing it deletes none of
// them, and the bar has to outlive its use.
std::shared_ptr<Ui::PlayBackDialog> PlaybackController::setupBar(QWidget *bar)
{
    auto ui = std::make_shared<Ui::PlayBackDialog>();
    ui->setupUi(bar);
    bar->setAttribute(Qt::WA_StyledBackground);
    ui->lbl_cur_time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui->lbl_total_time->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The separator keeps its width where the bar has room to spare (no previous and next
    // part), so the two times stay beside it.
    ui->label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return ui;
}

// Meant to be called once per controller: the connections are not unique, so a second call would
// run the player's slots twice for each signal.
void PlaybackController::setUi(std::shared_ptr<Ui::PlayBackDialog> ui)
{
    m_ui = std::move(ui);
    const bool stepping = m_kind == Kind::PlaybackWindow;
    m_ui->next->setVisible(stepping);
    m_ui->prev->setVisible(stepping);

    connect(m_ui->check_play, &QCheckBox::stateChanged, this, &PlaybackController::onCheckPlay);
    // sliderMoved comes from a held handle, so the setValue calls that follow normal playback are
    // not taken for a drag.
    connect(m_ui->slide_progress, &QSlider::sliderMoved, this,
            QOverload<int>::of(&PlaybackController::seekBySlider));
    connect(m_ui->slide_progress, &QSlider::sliderReleased, this,
            QOverload<>::of(&PlaybackController::seekBySlider));
    connect(m_ui->slide_progress, &QSlider::sliderPressed, this,
            [this] { m_handlePressed = true; });
    connect(m_ui->slide_progress, &VSlider::clicked, this, &PlaybackController::seekByClick);
    connect(m_player, &VideoPlayer::loaded, this, &PlaybackController::onLoaded);
    connect(m_player, &VideoPlayer::started, this, &PlaybackController::onStarted);
    connect(m_player, &VideoPlayer::positionChanged, this, &PlaybackController::updateSlider);
    connect(m_player, &VideoPlayer::notifyIntervalChanged, this,
            &PlaybackController::updateSliderUnit);
    connect(m_player, &VideoPlayer::durationChanged, this, &PlaybackController::onDurationChanged);
    connect(m_player, &VideoPlayer::stopped, this, &PlaybackController::onStoped);
    connect(m_player, &VideoPlayer::stoppedAt, this, &PlaybackController::onStoppedAt);
    connect(m_player, &VideoPlayer::error, this, &PlaybackController::onError);
    // The step buttons are check boxes, and a change in either direction counts as one press. The
    // slots therefore ignore the state they receive.
    connect(m_ui->next, &QCheckBox::stateChanged, this, &PlaybackController::playNextVideo);
    connect(m_ui->prev, &QCheckBox::stateChanged, this, &PlaybackController::playPrevVideo);
    connect(m_ui->check_volume, &QCheckBox::stateChanged, this, &PlaybackController::volumnMute);
    connect(m_ui->slide_volume, &QSlider::sliderMoved, this,
            QOverload<int>::of(&PlaybackController::volumnBySlider));
    connect(m_ui->slide_volume, &QSlider::sliderPressed, this,
            QOverload<>::of(&PlaybackController::volumnBySlider));
    connect(m_player, &VideoPlayer::mediaStatusChanged, this,
            [](int status) { LOG(INFO) << ">>> video media status changed:" << status; });
    updateSliderUnit();
}

// Does nothing while the player is playing or when the index has no part, so a running part has to
// be stopped first. Playback does not begin here but after loading, through onLoaded.
void PlaybackController::playVideoAt(int index)
{
    if (m_player->isPlaying())
        return;
    const auto part = m_videos.constFind(short(index));
    if (part == m_videos.constEnd())
        return;
    m_endNoticeShown = false;
    showEnded(false);
    m_player->setFile(part.value());
    m_player->load();
}

void PlaybackController::onLoaded()
{
    const qint64 duration = m_player->duration();
    // The range counts slider units: 125000 ms with a unit of 500 gives 0 to 250.
    m_ui->slide_progress->setRange(0, int(duration / m_sliderUnit));
    m_ui->lbl_total_time->setText(timeToString(duration));
    // From the start, or from where the viewer chose after the end.
    const qint64 start = m_startAtMs;
    // Used once, so the next part begins at 0 again.
    m_startAtMs = 0;
    m_player->setStartPosition(start);
    m_ui->lbl_cur_time->setText(timeToString(start));
    m_ui->slide_progress->setValue(int(start / m_sliderUnit));
    if (m_player->hasAudioOutput())
        m_ui->slide_volume->setValue(kLoadedVolume);
    // Checking the box fires onCheckPlay, which starts a stopped player. A box that is already
    // checked sends no signal.
    m_ui->check_play->setChecked(true);
}

// Reached by the viewer's click and by setChecked elsewhere in this class. m_playerStopped decides
// between starting afresh and resuming from a pause.
void PlaybackController::onCheckPlay(int state)
{
    if (state == Qt::Checked) {
        m_ui->check_play->setToolTip(translated("pause"));
        if (m_playerStopped)
            m_player->play();
        else
            m_player->pause(false);
        LOG(INFO) << logPrefix() << "play";
    } else if (state == Qt::Unchecked) {
        m_ui->check_play->setToolTip(translated("play"));
        if (!m_playerStopped) {
            m_player->pause(true);
            LOG(INFO) << logPrefix() << "pause";
        } else {
            LOG(INFO) << logPrefix() << "stopped";
        }
    }
}

void PlaybackController::onStarted()
{
    m_playerStopped = false;
    showEnded(false);
    // If the sound was muted, clearing the box runs volumnMute, which brings the saved volume
    // back.
    m_ui->check_volume->setChecked(false);
    m_ui->lbl_total_time->setText(timeToString(m_player->mediaStopPosition()));
    LOG(INFO) << ">>> video onStarted";
}

void PlaybackController::onStoped()
{
    LOG(INFO) << ">>> video stopped";
    // Set before the box is cleared: clearing it calls onCheckPlay at once, which would otherwise
    // try to pause a player that has already stopped.
    m_playerStopped = true;
    m_ui->check_play->setChecked(false);
    if (!m_switching && isLastPart())
        showEnded(true);
    // The flag is read when the timer fires. After a step by the viewer m_currentIndex already
    // names the wanted part and is opened as it is; after a natural end it is advanced first. With
    // three parts, the end of part 1 opens part 2, and the end of part 2 opens nothing.
    QTimer::singleShot(kAdvanceDelayMs, this, [this] {
        if (m_switching) {
            m_switching = false;
            playVideoAt(m_currentIndex);
        } else if (!isLastPart()) {
            ++m_currentIndex;
            playVideoAt(m_currentIndex);
        }
    });
}

// A length learned while playing (a stream over HTTP) reaches the bar at once, so the
// slider can be dragged over the whole part.
void PlaybackController::onDurationChanged(qint64 durationMs)
{
    if (!m_ui || durationMs <= 0)
        return;
    m_ui->lbl_total_time->setText(timeToString(durationMs));
    // A held handle keeps its range, so its value still means the same place; updateSlider sets
    // the new range after the release.
    if (!m_sliderHeld)
        m_ui->slide_progress->setRange(0, int(durationMs / m_sliderUnit));
}

void PlaybackController::onStoppedAt(qint64 positionMs)
{
    LOG(INFO) << ">>> video stoppedAt:" << positionMs;
}

void PlaybackController::onError(const VideoPlayerError &error)
{
    LOG(ERROR) << ">>> video error:" << error.code << "," << error.text.toStdString();
}

void PlaybackController::resetProgress()
{
    m_ui->check_play->setChecked(false);
    m_ui->slide_progress->setValue(0);
    m_ui->lbl_cur_time->setText(translated("0:00"));
    m_lastPosition = 0;
    LOG(INFO) << "colse video";
}

// Indexes are taken to run from 0 without gaps: with three parts, index 2 is the last and the step
// is refused.
void PlaybackController::playNextVideo(int)
{
    if (m_currentIndex + 1 >= m_videos.size())
        return;
    ++m_currentIndex;
    resetProgress();
    if (m_player->isPlaying()) {
        // A running part cannot be replaced directly. The flag makes onStoped open the index
        // chosen above instead of counting on by itself.
        m_switching = true;
        m_player->stop();
    } else {
        playVideoAt(m_currentIndex);
        m_player->play();
    }
    LOG(INFO) << ">>> play nexted Video";
}

void PlaybackController::playPrevVideo(int)
{
    if (m_currentIndex <= 0)
        return;
    --m_currentIndex;
    resetProgress();
    if (m_player->isPlaying()) {
        m_switching = true;
        m_player->stop();
    } else {
        playVideoAt(m_currentIndex);
        m_player->play();
    }
    LOG(INFO) << ">>> play prev Video";
}

// A part that has ended can be sought as well, since seekTo starts it again.
bool PlaybackController::canSeek() const
{
    return m_player->isPlaying() || m_player->isPaused() || m_ended;
}

void PlaybackController::showEnded(bool ended)
{
    m_ended = ended;
    m_endNotice->setVisible(ended);
    if (ended)
        m_endNotice->raise();
}

// Only notes the wanted place while dragging; the release performs the seek. Moves of less than
// one unit are ignored: at 10000 ms with a unit of 500, value 20 changes nothing while 21 is
// noted.
void PlaybackController::seekBySlider(int value)
{
    if (!canSeek())
        return;
    // After the end any place counts: the part plays again from there.
    if (m_ended
        || std::llabs(m_player->position() - qint64(m_sliderUnit) * value) >= m_sliderUnit) {
        m_sliderHeld = true;
        m_pendingSeekValue = value;
    }
    if (m_kind == Kind::ReplayPage)
        m_ui->lbl_cur_time->setText(timeToString(qint64(value) * 1000));
}

void PlaybackController::seekBySlider()
{
    // Only a drag that asked for a seek moves the video: a click on the handle that
    // moves nothing leaves the position alone.
    const bool pending = m_sliderHeld;
    m_sliderHeld = false;
    // The click that the same mouse release brings comes right after this; a release
    // without a click (a handle moved by other means) leaves no mark behind.
    QTimer::singleShot(0, this, [this] { m_handlePressed = false; });
    if (!pending)
        return;
    LOG(INFO) << ">>> video seek position:" << m_pendingSeekValue;
    seekTo(qint64(m_sliderUnit) * m_pendingSeekValue);
}

void PlaybackController::seekByClick(int value)
{
    // The release of a pressed handle has done its part (a drag seeks, a click on the
    // handle alone leaves the position).
    if (m_handlePressed) {
        m_handlePressed = false;
        return;
    }
    if (!canSeek())
        return;
    m_sliderHeld = false;
    // Moves the handle at once instead of waiting for the player's next position.
    m_ui->slide_progress->setValue(value);
    LOG(INFO) << ">>> video seek position:" << value;
    seekTo(qint64(m_sliderUnit) * value);
}

void PlaybackController::seekTo(qint64 positionMs)
{
    m_ui->lbl_cur_time->setText(timeToString(positionMs));
    if (m_ended) {
        // The part opens again and begins there.
        m_startAtMs = positionMs;
        // The start position is set before the box is checked, because checking it calls play()
        // immediately through onCheckPlay. m_ended is cleared later, when onStarted runs.
        m_player->setStartPosition(positionMs);
        m_ui->check_play->setChecked(true);
        m_player->seek(positionMs);
        return;
    }
    if (m_player->isPlaying() || m_player->isPaused())
        m_player->seek(positionMs);
}

// The unit is a divisor throughout this class, so it must stay above zero. A position of 60000 ms
// is slider value 60 with a unit of 1000 and 120 with 500, hence the redraw at the end.
void PlaybackController::updateSliderUnit()
{
    // A player that reports no interval keeps the unit it had.
    const int interval = m_player->notifyInterval();
    if (interval > 0)
        m_sliderUnit = interval;
    updateSlider(m_player->position());
}

void PlaybackController::maybeShowEndNotice(qint64 positionMs)
{
    const qint64 duration = m_player->duration();
    if (duration <= 0 || m_endNoticeShown)
        return;
    // Exactly 3000 ms left shows nothing yet, and 2400 does.
    const qint64 remaining = duration - positionMs;
    if (remaining >= kEndNoticeMs)
        return;
    showToast(isLastPart() ? translated("almost finished")
                           : translated("the next video will autoplay soon"),
              m_videoParent, true);
    m_endNoticeShown = true;
    // The flag is released once the remaining time has passed, so a part played again can show the
    // notice again. A position beyond the length gives a negative rest, which becomes 0.
    QTimer::singleShot(int(qMax<qint64>(0, remaining)), this, [this] { m_endNoticeShown = false; });
}

// Runs for each position the player reports and ignores negative ones. While the handle is held,
// range and value are left alone so that playback does not pull it away from the viewer.
void PlaybackController::updateSlider(qint64 positionMs)
{
    if (positionMs < 0 || !m_ui)
        return;
    maybeShowEndNotice(positionMs);
    const qint64 duration = m_player->duration();
    if (!m_sliderHeld) {
        m_ui->slide_progress->setRange(0, int(duration / m_sliderUnit));
        m_ui->slide_progress->setValue(int(positionMs / m_sliderUnit));
    }
    // On the replay page the label belongs to the drag while the handle is held, whereas the
    // playback window goes on showing the playing time.
    if (!m_sliderHeld || m_kind == Kind::PlaybackWindow)
        m_ui->lbl_cur_time->setText(timeToString(positionMs));
    if (std::llabs(positionMs - m_lastPosition) > kJumpMs)
        syncVideoSeekProcess(positionMs);
    // Stored after the jump check above, which needs the previous position.
    m_lastPosition = positionMs;
    if (m_kind != Kind::ReplayPage)
        return;
    emit sigUpdatePosition(positionMs);
    // An unknown length (0) says nothing about the end.
    if (!m_replayReachedSent && duration > 0 && positionMs + kReplayReachedMs >= duration) {
        // The flag keeps later positions from sending the signal again. For a part of 45 minutes
        // it is sent from minute 35 on; a part of ten minutes or less sends it with its first
        // position.
        m_replayReachedSent = true;
        emit sigReplayReached();
    }
}

void PlaybackController::syncVideoSeekProcess(qint64 positionMs)
{
    LOG(INFO) << ">>> video sync seek position : " << positionMs;
}

void PlaybackController::volumnBySlider(int value)
{
    if (!m_player->hasAudioOutput())
        return;
    // Clearing the mute box restores the saved volume through volumnMute, so it has to come before
    // the dragged value is set, or it would overwrite it.
    if (m_player->isMute())
        m_ui->check_volume->setChecked(false);
    m_player->setVolume(value / 100.0);
}

void PlaybackController::volumnBySlider()
{
    if (m_ui->check_volume->isChecked())
        m_ui->check_volume->setChecked(false);
    if (!m_player->hasAudioOutput())
        return;
    // Read after the mute box is cleared, since that moves the slider back to the saved volume.
    const double volume = m_ui->slide_volume->value() / 100.0;
    LOG(INFO) << "volume video:" << volume;
    m_player->setVolume(volume);
}

// Works both ways from the state of the box. Muting at 65 saves 65 and moves the slider to 0;
// unmuting puts the slider back to 65 and the player to 0.65.
void PlaybackController::volumnMute(int)
{
    if (!m_ui->check_volume->isChecked()) {
        m_ui->slide_volume->setValue(m_savedVolume);
        m_player->setVolume(m_savedVolume / 100.0);
    } else if (m_player->hasAudioOutput()) {
        LOG(INFO) << "volume video:" << m_ui->slide_volume->value() / 100.0;
        // Saved before the slider is set to 0 below, otherwise the volume to return to would be
        // lost.
        m_savedVolume = m_ui->slide_volume->value();
        m_player->setVolume(0);
        m_ui->slide_volume->setValue(0);
    }
}
