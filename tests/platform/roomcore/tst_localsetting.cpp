/*
 * Checks a settings singleton that is backed by an ini file. The instance outlives each test, so
 * init() deletes the file and has the singleton read again, which puts every test back on the
 * defaults. The other tests fill the file, by hand or through the setters, and compare what a
 * reader finds there. A change made to the file directly is looked for after a reset, since the
 * singleton may hold values it read before.
 */
#include "roomcore/localsetting.h"
#include "roomcore/roomcoretesting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

class TstLocalSetting : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // The file has to go before the reset, or the old values would be read in again. A missing
        // file is no error, so the result is ignored.
        QFile::remove(LocalSetting::filePath());
        RoomcoreTesting::resetRoom(); // re-reads the (now missing) file
    }

    void defaultsBeforeAnythingIsStored()
    {
        LocalSetting *s = LocalSetting::instance();
        // True is just the default here; hasOpenglAnswer() tells it apart from a stored answer.
        QVERIFY(s->isOpenglSupported());
        QVERIFY(!s->hasOpenglAnswer()); // nothing probed yet
        QVERIFY(s->getLastCamera().isEmpty());
        QVERIFY(s->getLastMicrophone().isEmpty());
        QVERIFY(s->getLastSpeaker().isEmpty());
        for (int kind = 0; kind < 3; ++kind)
            QVERIFY(!s->isDevicePassed(kind));
        QCOMPARE(s->getLastDeviceCheckTime(), qint64(0));
        QVERIFY(!s->isFocusMode());
        QVERIFY(!s->isCurrentClassRecord(QStringLiteral("10001")));
        QVERIFY(s->isHandupSound());
        QVERIFY(s->isHandupTip());
        QVERIFY(!s->isMixoutputEnabled(10001));
        QCOMPARE(s->getAudioPlayerVolume(), 50);
    }

    // A settings file edited by hand: the background index is read back within 0..19,
    // whatever the file says.
    void backgroundIndexWrittenByHand_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<int>("read");
        QTest::newRow("in range") << QByteArray("7") << 7;
        QTest::newRow("last") << QByteArray("19") << 19;
        // Values past the end are pulled to the nearest bound, 20 to 19 and -3 to 0, and text that
        // is no number reads as 0.
        QTest::newRow("one past the last") << QByteArray("20") << 19;
        QTest::newRow("far past") << QByteArray("40") << 19;
        QTest::newRow("negative") << QByteArray("-3") << 0;
        QTest::newRow("not a number") << QByteArray("seven") << 0;
        QTest::newRow("empty") << QByteArray("") << 0;
    }
    void backgroundIndexWrittenByHand()
    {
        QFETCH(QByteArray, written);
        QFETCH(int, read);
        QFile file(LocalSetting::filePath());
        // The settings folder may not exist yet, and opening a file for writing does not create
        // it.
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A key under [video] is what QSettings calls "video/mattingIndex".
        file.write("[video]\nmattingIndex=" + written + "\n");
        // Closing writes out the buffered bytes, so the reset below finds the whole file.
        file.close();
        LocalSetting::instance()->resetState();
        QCOMPARE(LocalSetting::instance()->getMattingIndex(), read);
    }

    void valuesSurviveIntoAFreshReader()
    {
        LocalSetting *s = LocalSetting::instance();
        // The opposite of the default, so that a lost value would show after the reset.
        s->setOpenglSupported(false);
        s->setLastCamera(QStringLiteral("USB Camera"));
        s->setDevicePassed(LocalSetting::Microphone, true);
        // Milliseconds of this size do not fit in 32 bits, so the value also checks that 64 are
        // kept.
        s->setLastDeviceCheckTime(1700000000000);
        s->setCurrentClassRecord(QStringLiteral("10001"));
        s->setMixoutputEnabled(10001, true);
        s->setMattingIndex(40); // out of range: kept within 0..19

        // Another process (or the next run) reads the same file.
        QSettings fresh(LocalSetting::filePath(), QSettings::IniFormat);
        // The section and key names are checked as text, so renaming one breaks this test as well
        // as files already stored.
        QCOMPARE(fresh.value(QStringLiteral("render/openglSupported")).toBool(), false);
        QCOMPARE(fresh.value(QStringLiteral("device/lastCamera")).toString(),
                 QStringLiteral("USB Camera"));

        RoomcoreTesting::resetRoom(); // our own reader starts again from the file
        QVERIFY(!s->isOpenglSupported());
        QVERIFY(s->hasOpenglAnswer());
        QCOMPARE(s->getLastCamera(), QStringLiteral("USB Camera"));
        QVERIFY(s->isDevicePassed(LocalSetting::Microphone));
        // Just the microphone was marked, so each kind of device keeps its own flag.
        QVERIFY(!s->isDevicePassed(LocalSetting::Camera));
        QCOMPARE(s->getLastDeviceCheckTime(), qint64(1700000000000));
        QVERIFY(s->isCurrentClassRecord(QStringLiteral("10001")));
        QVERIFY(!s->isCurrentClassRecord(QStringLiteral("10002")));
        QVERIFY(s->isMixoutputEnabled(10001));
        QVERIFY(!s->isMixoutputEnabled(10002));
        // The 40 set above was stored or read as the upper bound.
        QCOMPARE(s->getMattingIndex(), 19);

        s->setOpenglSupported(true); // true overwrites an earlier false
        QVERIFY(s->isOpenglSupported());
    }
};

QTEST_GUILESS_MAIN(TstLocalSetting)
#include "tst_localsetting.moc"
