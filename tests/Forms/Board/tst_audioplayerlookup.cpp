// The background-music player made once per process: the first lookup makes it (centred on
// the primary screen and shown when asked), later ones find the same window; and the
// window registry closes and deletes it at the end of the class.

#include "Dialogs/AudioPlayerDialog/audioplayerdialog.h"
#include "Forms/Board/audioplayerlookup.h"
#include "app/Controls/dpiutil.h"
#include "app/Util/windowsmanager.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginemanager.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

// Exercises the player lookup together with the window registry. Every test starts from a reset
// room with an initialised engine and asks for the player under one fixed name. The cleanup
// deletes a player that is still registered and only then releases the engine, because closing the
// player is expected to reach the engine as a stopAudioMixing call.
class TstAudioPlayerLookup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { DpiUtil::init(); }
    void init()
    {
        RoomcoreTesting::resetRoom();
        QVERIFY(RtcEngineManager::instance()->initEngine(0));
    }
    void cleanup()
    {
        // After classEndDeletesIt nothing is registered any more; the lookup then gives null, and
        // deleting null does nothing.
        delete WindowsManager::findWidget(QStringLiteral("AudioPlayerDialog"));
        RtcEngineManager::instance()->releaseEngine();
    }

    void createsOnceThenFinds()
    {
        const QString name = QStringLiteral("AudioPlayerDialog");
        QVERIFY(!WindowsManager::findWidget(name));
        QWidget *made = findOrCreateAudioPlayerDialog(name, nullptr, true);
        QVERIFY(qobject_cast<AudioPlayerDialog *>(made));
        QVERIFY(made->isVisible());
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(made->pos(),
                 QPoint(screen.x() + (screen.width() - made->width()) / 2,
                        screen.y() + (screen.height() - made->height()) / 2));
        QCOMPARE(WindowsManager::findWidget(name), made);

        // A later lookup with false leaves a hidden player hidden, and one with true shows it
        // again.
        made->hide();
        QCOMPARE(findOrCreateAudioPlayerDialog(name, nullptr, false), made);
        QVERIFY(made->isHidden());
        QCOMPARE(findOrCreateAudioPlayerDialog(name, nullptr, true), made);
        QVERIFY(made->isVisible());
        // Counts hidden top-level windows too, so a duplicate that the registry does not return
        // would still be noticed.
        int named = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            named += widget->objectName() == name;
        QCOMPARE(named, 1);
    }

    void madeHiddenWhenNotAsked()
    {
        QWidget *made
            = findOrCreateAudioPlayerDialog(QStringLiteral("AudioPlayerDialog"), nullptr, false);
        QVERIFY(made);
        QVERIFY(made->isHidden());
    }

    void classEndDeletesIt()
    {
        QPointer<QWidget> made
            = findOrCreateAudioPlayerDialog(QStringLiteral("AudioPlayerDialog"), nullptr, true);
        // No event loop runs before the check below, so the deletion has to happen inside this
        // call; a deferred delete would leave the pointer set.
        WindowsManager::instance()->closeClassWindows();
        QVERIFY(made.isNull());
        QVERIFY(RoomcoreTesting::wasCalled(QStringLiteral("RtcEngineBase"),
                                           QStringLiteral("stopAudioMixing")));
    }
};

QTEST_MAIN(TstAudioPlayerLookup)
#include "tst_audioplayerlookup.moc"
