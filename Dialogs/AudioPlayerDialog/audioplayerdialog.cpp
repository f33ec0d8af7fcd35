/*
 * Plays the entries of a list model through the RTC engine's audio mixing and keeps the controls
 * in step with what the engine reports. Clicks and slider moves become engine calls; progress and
 * state come back through RtcEventListener. The members current, position (milliseconds) and
 * duration (whole seconds) tie the two directions together: playCurrent starts from them, and
 * resetPlayer puts the controls back to idle. A control set from code has its signals blocked
 * where the change would otherwise come back as a user command.
 */
#include "Dialogs/AudioPlayerDialog/audioplayerdialog.h"

#include "Dialogs/AudioPlayerDialog/audioplayerslider.h"
#include "Dialogs/AudioPlayerDialog/customdelegate.h"
#include "Dialogs/AudioPlayerDialog/volumewidget.h"
#include "app/Controls/tpushbutton.h"
#include "app/Controls/ttoolbutton.h"
#include "app/Global/windownames.h"
#include "roomcore/classroommodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/localsetting.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"

#include <QCursor>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTimer>

#include <glog/logging.h>

namespace {

constexpr int kWidth = 466;
constexpr int kHeight = 278;
constexpr int kNameWidth = 360;
// Time for the pointer to cross from the volume button to the pop-up, which stands one pixel above
// it.
constexpr int kVolumeHideDelayMs = 100;

// Can be null, so each caller tests the result before using it.
RtcEngineBase *engine()
{
    return RtcEngineManager::instance()->engine();
}

// Minutes are not folded into hours: 75 gives "01:15" and 3725 gives "62:05". Two digits is the
// least width, not the most.
QString timeText(qint64 seconds)
{
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

AudioPlayerDialog::AudioPlayerDialog(QWidget *parent)
    : TDialog(parent, false)
{
    setObjectName(WindowName::AudioPlayerDialog);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowStaysOnTopHint);
    ui.setupUi(this);
    // Without this the button would never emit toggled, which is what drives onPlayBtnClicked.
    ui.btn_play->setCheckable(true);
    playlist = new QStandardItemModel(this);
    ui.listView->setItemDelegate(new CustomDelegate(ui.listView));
    ui.listView->setModel(playlist);
    ui.listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui.listView->setSelectionMode(QAbstractItemView::NoSelection);
    ui.slider_player->setTickPosition(QSlider::NoTicks);
    // With tracking off, a drag emits valueChanged once, on release, so it costs one seek instead
    // of one for each step.
    ui.slider_player->setTracking(false);
    // An empty range until the first progress report brings the length of the item.
    ui.slider_player->setRange(0, 0);
    setScaledQss(QStringLiteral(":/qss/AudioPlayerDialog"));
    setScaledFixedSize(kWidth, kHeight);

    volumeWidget = new VolumeWidget(this);
    volumeWidget->hide();

    connectMin(ui.btn_min);
    connect(ui.btn_close, &QToolButton::clicked, this, &AudioPlayerDialog::onClosed);
    connect(ui.btn_open, &QPushButton::clicked, this, &AudioPlayerDialog::onOpenBtnClicked);
    connect(ui.btn_volume, &QToolButton::toggled, this, &AudioPlayerDialog::onMuteVolume);
    connect(ui.btn_loop, &QToolButton::toggled, this, &AudioPlayerDialog::onSwitchLoop);
    connect(ui.btn_play, &QToolButton::toggled, this, &AudioPlayerDialog::onPlayBtnClicked);
    connect(ui.slider_player, &QSlider::valueChanged, this, &AudioPlayerDialog::onProgressChanged);
    connect(volumeWidget, &VolumeWidget::sigVolumeChanged, this,
            &AudioPlayerDialog::onVolumeChanged);
    connect(ui.listView, &QListView::doubleClicked, this,
            &AudioPlayerDialog::onListViewDoubleClicked);
    RtcEventListener *listener = RtcEngineManager::instance()->listener();
    connect(listener, &RtcEventListener::sigAudioMixingTimestampUpdate, this,
            &AudioPlayerDialog::onAudioMixingTimestampUpdate);
    connect(listener, &RtcEventListener::sigAudioMixingStateChanged, this,
            &AudioPlayerDialog::onAudioMixingStateChanged);
    ui.btn_volume->installEventFilter(this);
    ui.slider_player->installEventFilter(this);

    updateAudioList();
    volume = LocalSetting::instance()->getAudioPlayerVolume();
}

// The volume is saved here and not while the slider moves. Deleting the pop-up by hand is
// compatible with its parent: a deleted child leaves its parent's list, so it is not deleted
// again.
AudioPlayerDialog::~AudioPlayerDialog()
{
    if (RtcEngineBase *rtc = engine())
        rtc->stopAudioMixing();
    delete volumeWidget;
    LocalSetting::instance()->setAudioPlayerVolume(volume);
}

bool AudioPlayerDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui.btn_volume) {
        if (event->type() == QEvent::Enter) {
            showVolumeWidget();
        } else if (event->type() == QEvent::Leave) {
            // The pop-up is the timer's context object, so the call is dropped if the pop-up is
            // destroyed first. It is a window of its own, hence its geometry is in screen
            // coordinates like QCursor::pos(). If the pointer has reached it, it stays open and
            // its own leaveEvent hides it later.
            QTimer::singleShot(kVolumeHideDelayMs, volumeWidget, [this] {
                if (!volumeWidget->geometry().contains(QCursor::pos()))
                    volumeWidget->hide();
            });
        }
    }
    return TDialog::eventFilter(watched, event);
}

void AudioPlayerDialog::showVolumeWidget()
{
    // setVolume reports nothing, so opening the pop-up does not reach onVolumeChanged and leaves a
    // muted mix muted.
    volumeWidget->setVolume(volume);
    const QPoint topCentre = ui.btn_volume->mapToGlobal(QPoint(ui.btn_volume->width() / 2, 0));
    // Centred over the button: with the button's centre at x 500 and a pop-up 36 wide, the left
    // edge lands at 482.
    volumeWidget->move(topCentre - QPoint(volumeWidget->width() / 2, volumeWidget->height() + 1));
    volumeWidget->show();
    volumeWidget->raise();
}

void AudioPlayerDialog::updateAudioList()
{
    const std::shared_ptr<ClassroomModel> model = DataCenter::instance()->getClassroomModel();
    if (!model)
        return;
    // The url stands in when there is no local path, so the path stored with an item may be
    // either.
    for (const ClassroomModel::MusicItem &music : model->musicList)
        addPlaylistItem(music.name, music.localPath.isEmpty() ? music.url : music.localPath, true);
}

// The visible name is cut once, at insertion, so it cannot serve to find the file; playback reads
// AudioPathRole. The model owns the item, and since no row is removed in this class, the raw
// pointer kept in current stays valid.
void AudioPlayerDialog::addPlaylistItem(const QString &name, const QString &path, bool append)
{
    auto *item = new QStandardItem(fontMetrics().elidedText(name, Qt::ElideRight, kNameWidth));
    item->setData(path, AudioPathRole);
    item->setData(false, AudioPlayingRole);
    item->setEditable(false);
    item->setToolTip(tr("double-click to play."));
    if (append)
        playlist->appendRow(item);
    else
        playlist->insertRow(0, item);
}

void AudioPlayerDialog::onOpenBtnClicked()
{
    QFileDialog dialog(this, tr("Open Audio File"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Audio (*.mp3 *.aac *.wav *.wma *.3gp *.m4a)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    if (path.isEmpty())
        return;
    // Goes in at the top without starting. As onPlayBtnClicked falls back to row 0 while nothing
    // has been chosen, a file just opened is the first one the play button starts.
    addPlaylistItem(QFileInfo(path).fileName(), path, false);
}

// With quiet set, the change does not run onPlayBtnClicked. A QSignalBlocker made from a null
// pointer blocks nothing, which is the other case.
void AudioPlayerDialog::setPlayChecked(bool checked, bool quiet)
{
    const QSignalBlocker blocker(quiet ? ui.btn_play : nullptr);
    ui.btn_play->setChecked(checked);
}

void AudioPlayerDialog::onListViewDoubleClicked(QModelIndex index)
{
    QStandardItem *item = playlist->itemFromIndex(index);
    if (!item)
        return;
    // Takes the mark off the previous item; playCurrent puts it on the new one only once the
    // engine has accepted it.
    if (current && current != item)
        current->setData(false, AudioPlayingRole);
    current = item;
    // The button only shows the state here: the item starts once, from its beginning,
    // and a paused one is not resumed first.
    setPlayChecked(true, true);
    // A zero position keeps playCurrent from seeking, and a zero duration makes the next progress
    // report ask for the new item's length.
    position = 0;
    duration = 0;
    playCurrent();
}

void AudioPlayerDialog::onPlayBtnClicked(bool checked)
{
    RtcEngineBase *rtc = engine();
    if (checked && playlist->rowCount() == 0) {
        ui.btn_play->setChecked(false);
        return;
    }
    // A position other than 0 means the item was already under way, so it is resumed. Before the
    // first progress report position is still 0, and the item starts from its beginning.
    if (checked && position != 0) {
        if (rtc)
            rtc->pauseAudioMixing(false);
        return;
    }
    if (checked) {
        // The item played last is kept, so pressing play after its end starts it again.
        if (!current)
            current = playlist->item(0);
        duration = 0;
        position = 0;
        playCurrent();
        return;
    }
    if (rtc)
        rtc->pauseAudioMixing(true);
}

// Starts current with the present volume and loop count. A position left by the caller is restored
// by a seek after the start; on failure position, duration and the controls go back to idle. Does
// nothing while no item has been chosen.
void AudioPlayerDialog::playCurrent()
{
    if (!current)
        return;
    RtcEngineBase *rtc = engine();
    const QString path = current->data(AudioPathRole).toString();
    if (rtc && rtc->startAudioMixing(path, 1, volume, 1, volume, loopCount)) {
        current->setData(true, AudioPlayingRole);
        // Started from the loop button, the play button shows that it plays.
        setPlayChecked(true, true);
        if (position != 0)
            rtc->setAudioMixingPosition(position);
        return;
    }
    position = 0;
    duration = 0;
    resetPlayer();
}

// The loop count is handed over only when mixing starts, so the item is started again. With
// position at 42000 playCurrent then seeks back to 42 seconds. This also sets a paused item
// playing.
void AudioPlayerDialog::onSwitchLoop(bool checked)
{
    loopCount = checked ? -1 : 1;
    playCurrent();
}

// The volume member keeps its value while muted, so unmuting has something to return to.
void AudioPlayerDialog::onMuteVolume(bool checked)
{
    if (RtcEngineBase *rtc = engine())
        rtc->setAudioMixingVolume(checked ? 0 : volume);
}

void AudioPlayerDialog::onVolumeChanged(int value)
{
    volume = value;
    if (RtcEngineBase *rtc = engine())
        rtc->setAudioMixingVolume(value);
}

void AudioPlayerDialog::onProgressChanged(int seconds)
{
    // The slider counts seconds and the engine milliseconds: 42 becomes 42000. Widening comes
    // before the product so that it cannot overflow an int.
    if (RtcEngineBase *rtc = engine())
        rtc->setAudioMixingPosition(qint64(seconds) * 1000);
}

void AudioPlayerDialog::onAudioMixingTimestampUpdate(quint64 timestamp_ms)
{
    position = qint64(timestamp_ms);
    // The length is asked for once per item, as callers zero duration at each fresh start. A
    // result under one second truncates to 0 and is asked for again at the next report.
    if (duration == 0) {
        qint64 durationMs = 0;
        if (RtcEngineBase *rtc = engine())
            rtc->getAudioMixingDuration(durationMs);
        duration = durationMs / 1000;
        ui.slider_player->setMaximum(int(duration));
    }
    const qint64 seconds = position / 1000;
    ui.lb_time->setText(QStringLiteral("%1/%2").arg(timeText(seconds), timeText(duration)));
    // A handle the user is holding is not pulled away. Signals are blocked because valueChanged
    // would turn each report into a seek.
    if (!ui.slider_player->isSliderDown()) {
        const QSignalBlocker blocker(ui.slider_player);
        ui.slider_player->setValue(int(seconds));
    }
}

void AudioPlayerDialog::onAudioMixingStateChanged(int state, int error_code)
{
    LOG(INFO) << "[audioplayer] state changed: "
              << QStringLiteral("state:%1, error_code:%2").arg(state).arg(error_code).toStdString();
    // State 0 or any error ends the item. Nothing moves on to the next row, and current is kept
    // for the play button.
    if (state == 0 || error_code != 0) {
        resetPlayer();
        position = 0;
        duration = 0;
    }
}

// Touches the controls and the playing mark only; callers zero position and duration themselves.
void AudioPlayerDialog::resetPlayer()
{
    if (current)
        current->setData(false, AudioPlayingRole);
    {
        // Blocked for the slider alone, so that going back to 0 is not sent as a seek. The play
        // button's change below does emit, and reaches onPlayBtnClicked(false) if the button was
        // down.
        const QSignalBlocker blocker(ui.slider_player);
        ui.slider_player->setValue(0);
    }
    ui.btn_play->setChecked(false);
    ui.lb_time->setText(QStringLiteral("00:00/00:00"));
}

void AudioPlayerDialog::onClosed()
{
    if (RtcEngineBase *rtc = engine())
        rtc->stopAudioMixing();
    // With position at 0, play after reopening starts the item afresh instead of trying to resume
    // a mix that was stopped.
    position = 0;
    duration = 0;
    resetPlayer();
    accept();
}
