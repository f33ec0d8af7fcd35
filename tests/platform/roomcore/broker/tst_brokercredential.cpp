// The real program joins a class on a broker with its credential given off the command
// line: from the environment, or on standard input ("--cookies -").  Its command line, its
// logs and its output then hold no credential, and a member of the class sees it come.
#include "classbroker.h"
#include "memberprocess.h"

#include "paths/testpaths.h"
#include "roomcore/systemdevicesource.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString kAda = QStringLiteral("s-2001");
const QString kChloe = QStringLiteral("s-2003");

// The value picks how the credential is handed over, and the test branches on it twice: once
// before the start, for the environment or the arguments, and once after it, for standard input.
enum class Road { Environment, StandardInput };

// A user who passed the device check a moment ago, so the class opens without it.
void passDevices(const QString &dataFolder)
{
    // The settings reach the disk at the latest when this object is destroyed at the end of the
    // function, so the program must be started after the call returns. Each device list must hold
    // at least one entry, since its first is taken.
    QSettings settings(dataFolder + QStringLiteral("/localsetting.ini"), QSettings::IniFormat);
    settings.setValue("device/lastCamera",
                      SystemDeviceSource().devices(RtcDeviceSource::Camera).first().id);
    settings.setValue("device/lastMicrophone",
                      SystemDeviceSource().devices(RtcDeviceSource::Microphone).first().id);
    settings.setValue("device/lastSpeaker",
                      SystemDeviceSource().devices(RtcDeviceSource::Speaker).first().id);
    // Writes the keys device/passed0, device/passed1 and device/passed2.
    for (int kind : { 0, 1, 2 })
        settings.setValue(QStringLiteral("device/passed%1").arg(kind), true);
    settings.setValue("device/lastCheckTime", QDateTime::currentMSecsSinceEpoch());
}

// Everything the program wrote: its log files and its output.
QByteArray writtenBy(const QString &home)
{
    // A file that cannot be opened adds nothing, so an empty result does not prove that the
    // program kept quiet. The caller therefore also looks for a line that must be there.
    QByteArray text;
    QFile output(home + QStringLiteral("/output.txt"));
    if (output.open(QIODevice::ReadOnly))
        text = output.readAll();
    QDirIterator files(home + QStringLiteral("/data/TarvinClass/log"), QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            text += file.readAll();
    }
    return text;
}

} // namespace

// QTest stores the column's values as QVariant, which needs the type declared, and the macro has
// to stand outside any namespace.
Q_DECLARE_METATYPE(Road)

class TstBrokerCredential : public QObject
{
    Q_OBJECT

private slots:
    void joinsWithTheCredentialOffTheCommandLine_data()
    {
        QTest::addColumn<Road>("road");
        QTest::newRow("environment") << Road::Environment;
        QTest::newRow("standard input") << Road::StandardInput;
    }

    // The broker, the watching member, the folder and the client are locals in that order. When a
    // check fails and returns early, they go in reverse: the client is killed first, then its
    // folder is removed, and the broker goes last.
    void joinsWithTheCredentialOffTheCommandLine()
    {
        QFETCH(Road, road);
        SKIP_WITHOUT_MOSQUITTO();
        ClassBroker broker;
        QString error;
        QVERIFY2(broker.start(&error), qPrintable(error));
        MemberProcess chloe(broker.url(), kChloe, 0);
        QVERIFY(chloe.start());

        QTemporaryDir home;
        const QString data = home.filePath(QStringLiteral("data/TarvinClass"));
        // QFile and QSettings are given paths inside these folders, and QFile does not create a
        // missing folder.
        for (const QString &folder :
             { data, home.filePath("config"), home.filePath("cache"), home.filePath("tmp") })
            QVERIFY(QDir().mkpath(folder));
        QFile config(data + QStringLiteral("/testconfig.ini"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QStringLiteral("sync=%1\n").arg(broker.url()).toUtf8());
        // Closing flushes the line, so the client finds the broker's address when it starts.
        config.close();
        passDevices(data);

        const QString credential = ClassBroker::credentialOf(kAda);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", home.filePath("data"));
        environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
        environment.insert("XDG_CACHE_HOME", home.filePath("cache"));
        environment.insert("TMPDIR", home.filePath("tmp"));
        environment.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        // A platform chosen by the caller stays; otherwise the client runs without a display.
        if (!environment.contains("QT_QPA_PLATFORM"))
            environment.insert("QT_QPA_PLATFORM", "offscreen");
        QStringList arguments { "--id", ClassBroker::liveId(), "--host", "local",    "--role",
                                "0",    "--nickname",          "Ada",    "--opengl", "soft" };
        // On standard input the command line carries only "-" in the credential's place.
        if (road == Road::Environment)
            environment.insert("TARVIN_COOKIES", credential);
        else
            arguments << "--cookies"
                      << "-";
        QProcess client;
        client.setProcessEnvironment(environment);
        // Error output goes into output.txt too, so the search for the credential covers both
        // streams.
        client.setProcessChannelMode(QProcess::MergedChannels);
        client.setStandardOutputFile(home.filePath(QStringLiteral("output.txt")));
        client.start(TestPaths::binaryDir() + QStringLiteral("/bin/TarvinClass"), arguments);
        QVERIFY(client.waitForStarted(10000));
        if (road == Road::StandardInput) {
            client.write(credential.toUtf8() + '\n');
            QVERIFY(client.waitForBytesWritten(10000));
            // Ends the input, so a reader that waits for its end is not left hanging.
            client.closeWriteChannel();
        }

        // The broker let Ada in with her credential: Chloe sees her come.
        const QJsonObject came
            = chloe.waitFor(MemberProcess::event(QStringLiteral("online"), kAda), 90000);
        QByteArray written;
        // Only a failed join needs the logs here; their last 3000 bytes become the failure
        // message.
        if (came.isEmpty())
            written = writtenBy(home.path());
        QVERIFY2(!came.isEmpty(), written.right(3000).constData());

        // Read while the client still runs, because its entry under /proc goes away with the
        // process.
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(client.processId()));
        QVERIFY(commandLine.open(QIODevice::ReadOnly));
        const QByteArray onTheCommandLine = commandLine.readAll();
        // Finding the nickname shows that the arguments were really read; an empty read would pass
        // the next check for nothing.
        QVERIFY(onTheCommandLine.contains("Ada"));
        QVERIFY(!onTheCommandLine.contains(credential.toUtf8()));

        client.terminate();
        // Waiting for the exit lets the search include what the program writes while it shuts
        // down.
        QVERIFY(client.waitForFinished(60000));
        written = writtenBy(home.path());
        // Shows that the program's text was found at all, which gives the absence of the
        // credential its meaning.
        QVERIFY(written.contains("check arguments success!"));
        QVERIFY(!written.contains(credential.toUtf8()));
    }
};

// The test itself needs no GUI application object, as the windows belong to the client process.
QTEST_GUILESS_MAIN(TstBrokerCredential)
#include "tst_brokercredential.moc"
