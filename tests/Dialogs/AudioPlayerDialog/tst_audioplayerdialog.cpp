// The background-music player over the engine's audio mixing: the playlist (class music,
// files added through the picker), play, pause and resume, double-clicks, the loop, the
// volume, the mixing reports and the way back to idle, and closing.

#include "Dialogs/AudioPlayerDialog/audioplayerdialog.h"
#include "Dialogs/AudioPlayerDialog/customdelegate.h"
#include "app/Controls/dpiutil.h"
#include "audio/testwav.h"
#include "roomcore/classroommodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/localsetting.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "widgets/filedialoganswer.h"

#include <QAbstractItemModel>
#include <QCursor>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Returns the arguments of the journalled calls oldest first, so constLast() is the latest. The
// result reaches back only to the last clearJournal().
QVector<QVariantList> engineCalls(const char *operation)
{
    QVector<QVariantList> args;
    for (const RoomJournal::Entry &entry :
         RoomcoreTesting::calls(QStringLiteral("RtcEngineBase"), QLatin1String(operation)))
        args.append(entry.args);
    return args;
}

// Matches on the text AudioMixing, so position and volume calls are caught along with start, pause
// and stop. Comparing the whole list thus checks the order and also that no further mixing call
// was made.
QStringList mixingCalls()
{
    QStringList names;
    for (const RoomJournal::Entry &entry :
         RoomcoreTesting::calls(QStringLiteral("RtcEngineBase"))) {
        if (entry.operation.contains(QLatin1String("AudioMixing")))
            names.append(entry.operation);
    }
    return names;
}

} // namespace

// Drives a dialog through its child widgets and watches two sides of it: the journal shows what it
// asked of the engine, the widgets and the model show what the user sees. Engine reports come from
// the running engine or from signals that a test emits on the listener itself. QtTest runs init()
// and cleanup() around each test and each data row, so every test starts with a fresh dialog,
// three rows and volume 35.
class TstAudioPlayerDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void playlistFromTheClassModel();
    void addsFilesThroughThePicker_data();
    void addsFilesThroughThePicker();
    void playStartsTheFirstRow();
    void emptyPlaylistSpringsBack();
    void pauseAndResume();
    void timeAndSlider_data();
    void timeAndSlider();
    void sliderHeldByTheUserStays();
    void sliderSeeks();
    void doubleClickStartsOnce_data();
    void doubleClickStartsOnce();
    void loopRestartsTheCurrentItem();
    void loopWhilePausedContinuesWhereItWas();
    void stateReports_data();
    void stateReports();
    void fileThatCannotPlayReturnsToIdle();
    void playsToTheEndAndBackToIdle();
    void closeStopsAndKeepsThePlaylist();
    void volumeRememberedAndMuted();
    void volumePopUpFollowsTheHover();

private:
    QString wav(const QString &name, qint64 durationMs, int sampleRateHz = 8000);
    QToolButton *button(const char *name) const;
    QListView *list() const;
    QAbstractItemModel *model() const;
    QString timeText() const;
    QSlider *slider() const;
    bool playing(int row) const;
    void doubleClick(int row);
    void playWithFrozenEngine(int row);

    QTemporaryDir m_dir;
    std::unique_ptr<AudioPlayerDialog> m_dialog;
    // Local files of the class music in row order. A file added through the picker goes on top, so
    // m_paths[0] is then at row 1.
    QStringList m_paths;
};

void TstAudioPlayerDialog::initTestCase()
{
    QVERIFY(m_dir.isValid());
    DpiUtil::init();
    Roomcore::registerRtcMetaTypes();
}

// Writes a file once per name, so a name has to stand for one duration and rate in the whole
// class. The sample count sets the size: 200000 ms at 10 Hz is 2000 samples, against 1600000 at
// the default 8000 Hz.
QString TstAudioPlayerDialog::wav(const QString &name, qint64 durationMs, int sampleRateHz)
{
    const QString path = m_dir.filePath(name);
    if (!QFile::exists(path))
        TestWav::write(path, TestWav::pcmWav(durationMs, sampleRateHz));
    return path;
}

void TstAudioPlayerDialog::init()
{
    RoomcoreTesting::resetRoom();
    RoomcoreTesting::setRtcStateDelayMs(0);
    // Settings left by an earlier test must not leak in. The 35 is set before the dialog is built,
    // and the start calls are expected to carry it.
    QFile::remove(LocalSetting::filePath());
    LocalSetting::instance()->resetState();
    LocalSetting::instance()->setAudioPlayerVolume(35);
    QVERIFY(RtcEngineManager::instance()->initEngine(0));
    // Three pieces of class music: one downloaded (local path), one by its location only,
    // and one with a name too long for the row.  Low sample rates keep long files small.
    m_paths = QStringList { wav(QStringLiteral("first.wav"), 200000, 10),
                            wav(QStringLiteral("second.wav"), 10000000, 1),
                            wav(QStringLiteral("third.wav"), 60000, 100) };
    auto model = DataCenter::instance()->getClassroomModel();
    ClassroomModel::MusicItem first;
    first.name = QStringLiteral("Morning");
    first.url = QStringLiteral("https://music.example/first.mp3");
    first.localPath = m_paths[0];
    ClassroomModel::MusicItem second;
    second.name = QStringLiteral("Second");
    // No localPath here, so the dialog has to fall back to url, which for this item is a playable
    // file.
    second.url = m_paths[1];
    ClassroomModel::MusicItem third;
    third.name = QString(80, QLatin1Char('W'));
    third.url = QStringLiteral("https://music.example/third.mp3");
    third.localPath = m_paths[2];
    model->musicList = { first, second, third };
    m_dialog = std::make_unique<AudioPlayerDialog>();
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    // Drops what engine start-up and dialog creation recorded, so that tests see only later calls.
    RoomcoreTesting::clearJournal();
}

void TstAudioPlayerDialog::cleanup()
{
    // The dialog goes first because its destruction still calls stopAudioMixing. After
    // volumeRememberedAndMuted() the pointer is already null and reset() does nothing.
    m_dialog.reset();
    RtcEngineManager::instance()->releaseEngine();
}

// Gives null when no child has this object name. Callers use the result directly, so the names
// have to follow the dialog's.
QToolButton *TstAudioPlayerDialog::button(const char *name) const
{
    return m_dialog->findChild<QToolButton *>(QLatin1String(name));
}

QListView *TstAudioPlayerDialog::list() const
{
    return m_dialog->findChild<QListView *>(QStringLiteral("listView"));
}

QAbstractItemModel *TstAudioPlayerDialog::model() const
{
    return list()->model();
}

QString TstAudioPlayerDialog::timeText() const
{
    return m_dialog->findChild<QLabel *>(QStringLiteral("lb_time"))->text();
}

QSlider *TstAudioPlayerDialog::slider() const
{
    return m_dialog->findChild<QSlider *>(QStringLiteral("slider_player"));
}

bool TstAudioPlayerDialog::playing(int row) const
{
    return model()->index(row, 0).data(AudioPlayingRole).toBool();
}

void TstAudioPlayerDialog::doubleClick(int row)
{
    // As the view reports a double-click on the row.
    emit list()->doubleClicked(model()->index(row, 0));
}

// Plays a row and stops the engine's own reports, so that a test speaks for the engine.
void TstAudioPlayerDialog::playWithFrozenEngine(int row)
{
    doubleClick(row);
    RtcEventListener *listener = RtcEngineManager::instance()->listener();
    QSignalSpy stamps(listener, &RtcEventListener::sigAudioMixingTimestampUpdate);
    // A first timestamp proves that the engine is under way before it is paused. A failed check
    // leaves just this helper; the calling test goes on.
    QVERIFY(stamps.wait());
    // Pauses the engine behind the dialog's back: the button stays checked and the row marked,
    // while no new timestamps overwrite those that a test emits.
    RtcEngineManager::instance()->engine()->pauseAudioMixing(true);
    // Lets reports already queued reach the dialog now, so they cannot arrive in the middle of a
    // test.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    RoomcoreTesting::clearJournal();
}

void TstAudioPlayerDialog::playlistFromTheClassModel()
{
    QCOMPARE(model()->rowCount(), 3);
    QCOMPARE(model()->index(0, 0).data().toString(), QStringLiteral("Morning"));
    QCOMPARE(model()->index(0, 0).data(AudioPathRole).toString(), m_paths[0]);
    QCOMPARE(model()->index(1, 0).data(AudioPathRole).toString(), m_paths[1]);
    const QString elided = model()->index(2, 0).data().toString();
    // U+2026 is the ellipsis: the 80 letters are cut to fit 360 pixels in the dialog's font.
    QVERIFY(elided.endsWith(QChar(0x2026)));
    QVERIFY(m_dialog->fontMetrics().horizontalAdvance(elided) <= 360);
    for (int row = 0; row < 3; ++row) {
        const QModelIndex index = model()->index(row, 0);
        QVERIFY(!playing(row));
        // With editing allowed, a double-click could open an editor on the name.
        QVERIFY(!(model()->flags(index) & Qt::ItemIsEditable));
        QCOMPARE(index.data(Qt::ToolTipRole).toString(), QStringLiteral("double-click to play."));
    }
    QVERIFY(!button("btn_play")->isChecked());
    QCOMPARE(timeText(), QStringLiteral("00:00/00:00"));
    QCOMPARE(m_dialog->objectName(), QStringLiteral("AudioPlayerDialog"));
}

void TstAudioPlayerDialog::addsFilesThroughThePicker_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("file chosen") << true;
    QTest::newRow("cancelled") << false;
}

void TstAudioPlayerDialog::addsFilesThroughThePicker()
{
    QFETCH(bool, accept);
    const QString path = wav(QStringLiteral("added tune.wav"), 3000);
    // The answer has to be set before the click, since the row count is checked as soon as click()
    // returns. An empty path stands for cancelling.
    FileDialogAnswer::next(this, accept ? path : QString());
    m_dialog->findChild<QPushButton *>(QStringLiteral("btn_open"))->click();
    QCOMPARE(model()->rowCount(), accept ? 4 : 3);
    if (!accept)
        return;
    // A new file goes to the top, shown by its file name.
    QCOMPARE(model()->index(0, 0).data().toString(), QStringLiteral("added tune.wav"));
    QCOMPARE(model()->index(0, 0).data(AudioPathRole).toString(), path);
    QCOMPARE(model()->index(1, 0).data().toString(), QStringLiteral("Morning"));
    doubleClick(0);
    QCOMPARE(engineCalls("startAudioMixing").constLast().first().toString(), path);
}

// The total of 03:20 is the 200000 ms of first.wav. mid(5) cuts off the five characters of elapsed
// time, which moves on while the check is retried.
void TstAudioPlayerDialog::playStartsTheFirstRow()
{
    button("btn_play")->click();
    // The third argument is the volume. The last follows the loop button: 1 with the loop off, -1
    // with it on.
    QCOMPARE(engineCalls("startAudioMixing"),
             QVector<QVariantList>({ { m_paths[0], 1, 35, 1, 35, 1 } }));
    QVERIFY(button("btn_play")->isChecked());
    QVERIFY(playing(0));
    QVERIFY(!playing(1));
    // The engine's reports reach the time.
    QTRY_COMPARE(timeText().mid(5), QStringLiteral("/03:20"));
}

void TstAudioPlayerDialog::emptyPlaylistSpringsBack()
{
    // The fixture's dialog already holds three rows, so a second one is built from the emptied
    // list. The click checks the button, and the dialog has to uncheck it again.
    DataCenter::instance()->getClassroomModel()->musicList.clear();
    AudioPlayerDialog empty;
    auto *play = empty.findChild<QToolButton *>(QStringLiteral("btn_play"));
    play->click();
    QVERIFY(!play->isChecked());
    QVERIFY(engineCalls("startAudioMixing").isEmpty());
}

void TstAudioPlayerDialog::pauseAndResume()
{
    playWithFrozenEngine(0);
    emit RtcEngineManager::instance()->listener()->sigAudioMixingTimestampUpdate(5000);
    button("btn_play")->click();
    QCOMPARE(mixingCalls(), QStringList({ "pauseAudioMixing" }));
    // One engine call does both: true pauses, false resumes. With no startAudioMixing in the list,
    // the item is continued and not begun again.
    QCOMPARE(engineCalls("pauseAudioMixing").constLast(), QVariantList({ true }));
    QVERIFY(playing(0)); // paused keeps its mark
    button("btn_play")->click();
    QCOMPARE(mixingCalls(), QStringList({ "pauseAudioMixing", "pauseAudioMixing" }));
    QCOMPARE(engineCalls("pauseAudioMixing").constLast(), QVariantList({ false }));
    QVERIFY(button("btn_play")->isChecked());
}

void TstAudioPlayerDialog::timeAndSlider_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<quint64>("positionMs");
    QTest::addColumn<QString>("time");
    QTest::addColumn<int>("sliderValue");
    // Times are cut to whole seconds, not rounded: 75500 ms gives 75, shown as 01:15. The slider
    // counts the same seconds.
    QTest::newRow("200 s file") << 0 << quint64(75500) << "01:15/03:20" << 75;
    // Minutes run past 59 without an hour field: 9999 s is 166 * 60 + 39.
    QTest::newRow("10000 s file") << 1 << quint64(9999999) << "166:39/166:40" << 9999;
    QTest::newRow("start") << 2 << quint64(999) << "00:00/01:00" << 0;
}

void TstAudioPlayerDialog::timeAndSlider()
{
    QFETCH(int, row);
    QFETCH(quint64, positionMs);
    QFETCH(QString, time);
    QFETCH(int, sliderValue);
    playWithFrozenEngine(row);
    emit RtcEngineManager::instance()->listener()->sigAudioMixingTimestampUpdate(positionMs);
    QCOMPARE(timeText(), time);
    QCOMPARE(slider()->value(), sliderValue);
    // Following the engine is no seek.
    QVERIFY(engineCalls("setAudioMixingPosition").isEmpty());
}

void TstAudioPlayerDialog::sliderHeldByTheUserStays()
{
    playWithFrozenEngine(0);
    emit RtcEngineManager::instance()->listener()->sigAudioMixingTimestampUpdate(10000);
    slider()->setSliderDown(true);
    // With the slider held, this report moves the time to 00:20 but must leave the handle at 10,
    // or it would slip away from the user.
    emit RtcEngineManager::instance()->listener()->sigAudioMixingTimestampUpdate(20000);
    QCOMPARE(slider()->value(), 10);
    QCOMPARE(timeText(), QStringLiteral("00:20/03:20"));
    slider()->setSliderDown(false);
}

void TstAudioPlayerDialog::sliderSeeks()
{
    playWithFrozenEngine(0);
    emit RtcEngineManager::instance()->listener()->sigAudioMixingTimestampUpdate(1000);
    QCOMPARE(slider()->maximum(), 200);
    // A click on the groove seeks at once.
    QTest::mouseClick(slider(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(slider()->width() / 2, slider()->height() / 2));
    const QVector<QVariantList> seeks = engineCalls("setAudioMixingPosition");
    QVERIFY(!seeks.isEmpty());
    const int width = slider()->width();
    // The clicked pixel gives whole seconds, which are then turned into milliseconds. With a width
    // of 301, 200 * 150 / 301 gives 99, so 99000 is expected; dividing before multiplying would
    // give 0.
    QCOMPARE(seeks.first().first().toLongLong(), qint64(200 * (width / 2) / width) * 1000);
}

void TstAudioPlayerDialog::doubleClickStartsOnce_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("idle") << "idle";
    QTest::newRow("another playing") << "playing";
    QTest::newRow("another paused") << "paused";
}

void TstAudioPlayerDialog::doubleClickStartsOnce()
{
    QFETCH(QString, before);
    if (before != QLatin1String("idle")) {
        // Puts row 0 into the state that the new start has to replace. The 42000 ms must not carry
        // over to row 2.
        playWithFrozenEngine(0);
        emit RtcEngineManager::instance()->listener()->sigAudioMixingTimestampUpdate(42000);
        if (before == QLatin1String("paused"))
            button("btn_play")->click();
        // Removes the pause click, so that the list below holds only what the double-click caused.
        RoomcoreTesting::clearJournal();
    }
    doubleClick(2);
    // One start of the new item from its beginning: no resume of the one before, no seek.
    QCOMPARE(mixingCalls(), QStringList({ "startAudioMixing" }));
    QCOMPARE(engineCalls("startAudioMixing").first().first().toString(), m_paths[2]);
    QVERIFY(button("btn_play")->isChecked());
    QVERIFY(!playing(0));
    QVERIFY(playing(2));
}

void TstAudioPlayerDialog::loopRestartsTheCurrentItem()
{
    // Idle without a current item: nothing to start.
    button("btn_loop")->click();
    QVERIFY(engineCalls("startAudioMixing").isEmpty());
    button("btn_loop")->click();

    doubleClick(1);
    // State 0 without an error ends the item but keeps it as the current one, which the loop click
    // below needs to have something to start.
    emit RtcEngineManager::instance()->listener()->sigAudioMixingStateChanged(0, 0);
    QVERIFY(!button("btn_play")->isChecked());
    RoomcoreTesting::clearJournal();
    // Idle with a current item: the loop starts it again, without end, and it shows.
    button("btn_loop")->click();
    QCOMPARE(engineCalls("startAudioMixing"),
             QVector<QVariantList>({ { m_paths[1], 1, 35, 1, 35, -1 } }));
    QVERIFY(button("btn_play")->isChecked());
    QVERIFY(playing(1));
    // Switching the loop off starts the item anew too, since the setting travels as an argument of
    // startAudioMixing.
    button("btn_loop")->click();
    QCOMPARE(engineCalls("startAudioMixing").constLast().constLast().toInt(), 1);
}

void TstAudioPlayerDialog::loopWhilePausedContinuesWhereItWas()
{
    playWithFrozenEngine(0);
    emit RtcEngineManager::instance()->listener()->sigAudioMixingTimestampUpdate(30000);
    button("btn_play")->click(); // pause
    RoomcoreTesting::clearJournal();
    button("btn_loop")->click();
    // The changed loop setting needs a new start, which begins at 0, so the seek to 30000 has to
    // come after it. In the reverse order the start would lose the position.
    QCOMPARE(mixingCalls(), QStringList({ "startAudioMixing", "setAudioMixingPosition" }));
    QCOMPARE(engineCalls("setAudioMixingPosition").first(), QVariantList({ qint64(30000) }));
    QVERIFY(button("btn_play")->isChecked());
}

void TstAudioPlayerDialog::stateReports_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("idle");
    QTest::newRow("ended") << 0 << 0 << true;
    QTest::newRow("playing") << 1 << 0 << false;
    QTest::newRow("paused") << 2 << 0 << false;
    // A nonzero error ends playback even though the state still says 1.
    QTest::newRow("error while playing") << 1 << 7 << true;
}

void TstAudioPlayerDialog::stateReports()
{
    QFETCH(int, state);
    QFETCH(int, error);
    QFETCH(bool, idle);
    playWithFrozenEngine(0);
    emit RtcEngineManager::instance()->listener()->sigAudioMixingTimestampUpdate(30000);
    emit RtcEngineManager::instance()->listener()->sigAudioMixingStateChanged(state, error);
    // Idle shows in three places together: button unchecked, row unmarked, time back at
    // 00:00/00:00. Otherwise the time stays at 00:30/03:20.
    QCOMPARE(!button("btn_play")->isChecked(), idle);
    QCOMPARE(!playing(0), idle);
    QCOMPARE(timeText() == QLatin1String("00:00/00:00"), idle);
    if (!idle)
        return;
    QCOMPARE(slider()->value(), 0);
    // The position was forgotten: play starts the item again rather than resuming.
    RoomcoreTesting::clearJournal();
    button("btn_play")->click();
    QCOMPARE(mixingCalls(), QStringList({ "startAudioMixing" }));
    QCOMPARE(engineCalls("startAudioMixing").first().first().toString(), m_paths[0]);
}

void TstAudioPlayerDialog::fileThatCannotPlayReturnsToIdle()
{
    QFile::remove(m_paths[2]);
    doubleClick(2);
    // One start was tried, and the dialog is idle by the time the double-click returns, without
    // waiting for the engine's report.
    QCOMPARE(engineCalls("startAudioMixing").size(), 1);
    QVERIFY(!button("btn_play")->isChecked());
    QVERIFY(!playing(2));
    QCOMPARE(timeText(), QStringLiteral("00:00/00:00"));
    // The engine's error report follows and changes nothing more.
    QSignalSpy states(RtcEngineManager::instance()->listener(),
                      &RtcEventListener::sigAudioMixingStateChanged);
    QVERIFY(states.wait());
    QVERIFY(states.first().at(1).toInt() != 0);
    QVERIFY(!button("btn_play")->isChecked());
    // The playlist still plays the others.
    doubleClick(0);
    QVERIFY(playing(0));
    wav(QStringLiteral("third.wav"), 60000, 100);
}

void TstAudioPlayerDialog::playsToTheEndAndBackToIdle()
{
    // Only 400 ms long, as the engine is left running here and has to reach the end by itself. The
    // 30 s below are just an upper limit.
    const QString path = wav(QStringLiteral("short.wav"), 400);
    FileDialogAnswer::next(this, path);
    m_dialog->findChild<QPushButton *>(QStringLiteral("btn_open"))->click();
    doubleClick(0);
    QVERIFY(playing(0));
    QTRY_VERIFY_WITH_TIMEOUT(!button("btn_play")->isChecked(), 30000);
    QVERIFY(!playing(0));
    QCOMPARE(timeText(), QStringLiteral("00:00/00:00"));
}

void TstAudioPlayerDialog::closeStopsAndKeepsThePlaylist()
{
    FileDialogAnswer::next(this, wav(QStringLiteral("added.wav"), 3000));
    m_dialog->findChild<QPushButton *>(QStringLiteral("btn_open"))->click();
    // Row 1 is Morning, pushed down by the added file.
    doubleClick(1);
    RoomcoreTesting::clearJournal();
    button("btn_close")->click();
    QVERIFY(RoomcoreTesting::wasCalled(QStringLiteral("RtcEngineBase"),
                                       QStringLiteral("stopAudioMixing")));
    // Closing hides the dialog without destroying it, so the rows, the added one included, are
    // there at the next show().
    QVERIFY(m_dialog->isHidden());
    QVERIFY(!button("btn_play")->isChecked());
    QVERIFY(!playing(1));
    m_dialog->show();
    QCOMPARE(model()->rowCount(), 4);
    QCOMPARE(model()->index(0, 0).data().toString(), QStringLiteral("added.wav"));
}

void TstAudioPlayerDialog::volumeRememberedAndMuted()
{
    auto *volume = m_dialog->findChild<QSlider *>(QStringLiteral("slider_volume"));
    QVERIFY(volume);
    volume->setValue(70);
    QCOMPARE(engineCalls("setAudioMixingVolume").constLast(), QVariantList({ 70 }));
    // Muting sends 0 but the 70 is remembered, so the second click can restore it.
    button("btn_volume")->click();
    QCOMPARE(engineCalls("setAudioMixingVolume").constLast(), QVariantList({ 0 }));
    button("btn_volume")->click();
    QCOMPARE(engineCalls("setAudioMixingVolume").constLast(), QVariantList({ 70 }));
    doubleClick(0);
    QCOMPARE(engineCalls("startAudioMixing").constLast().at(2).toInt(), 70);
    RoomcoreTesting::clearJournal();
    // Destroying the dialog while it plays has to stop the engine. The volume is read only
    // afterwards, so it must have reached LocalSetting by then.
    m_dialog.reset();
    QVERIFY(RoomcoreTesting::wasCalled(QStringLiteral("RtcEngineBase"),
                                       QStringLiteral("stopAudioMixing")));
    QCOMPARE(LocalSetting::instance()->getAudioPlayerVolume(), 70);
}

void TstAudioPlayerDialog::volumePopUpFollowsTheHover()
{
    QToolButton *volumeButton = button("btn_volume");
    auto *popUp = m_dialog->findChild<QWidget *>(QStringLiteral("VolumeWidget"));
    QVERIFY(popUp);
    QVERIFY(popUp->isHidden());
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(volumeButton, &enter);
    QVERIFY(popUp->isVisible());
    // Its bottom centre one pixel above the button's top centre, showing the volume.
    const QPoint top = volumeButton->mapToGlobal(QPoint(volumeButton->width() / 2, 0));
    // pos() is the top left corner. For a 40 by 120 pop-up and a button top centre at 200, 300 it
    // is 180, 179: the pop-up fills rows 179 to 298 and row 299 stays free.
    QCOMPARE(popUp->pos(), top - QPoint(popUp->width() / 2, popUp->height() + 1));
    QCOMPARE(popUp->findChild<QLabel *>(QStringLiteral("lb_volume"))->text(), QStringLiteral("35"));
    QCOMPARE(popUp->findChild<QSlider *>(QStringLiteral("slider_volume"))->value(), 35);
    // The pointer has to be away from the button when the leave event comes. The hiding may be
    // delayed, so it is retried below.
    QCursor::setPos(m_dialog->mapToGlobal(QPoint(1, 1)));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(volumeButton, &leave);
    QTRY_VERIFY(popUp->isHidden());
}

// Supplies a main() with the QApplication that widgets need. The moc output is included because
// the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TstAudioPlayerDialog)
#include "tst_audioplayerdialog.moc"
