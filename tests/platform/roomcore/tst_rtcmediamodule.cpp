// The media module is opened at run time: a module that cannot be opened, has no entry or
// is of another build is refused with a reason that says so (what isAvailable answers), and
// nothing of it is called; the one beside Roomcore opens and makes connections.
#include "roomcore/rtcmediamodule.h"

#include "roomcore/rtcmediabackendhost.h"
#include "roomcore/rtcmediamoduleapi.h"
#include "roomcore/rtcmediapeer.h"
#include "roomcore/rtcmediabackend.h"

#include "paths/testpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Takes what a backend tells, and drops it.
class IdleHost : public RtcMediaBackendHost
{
public:
    void onLocalDescription(bool, const QString &) override { }
    void onLocalCandidate(int, const QString &) override { }
    void onConnectionState(int) override { }
    void onRemoteLevel(int) override { }
    void onRemoteFrame(QImage, int) override { }
    void onRemoteVoice(const qint16 *, int) override { }
    void onStats(const QVariantMap &) override { }
    void onFailure(const QString &) override { }
    void readVoice(qint64, qint16 *samples, int count) override
    {
        std::fill(samples, samples + count, qint16(0));
    }
    bool voiceMuted() const override { return false; }
};

} // namespace

class TestRtcMediaModule : public QObject
{
    Q_OBJECT
private slots:
    void refusedWithTheReason_data();
    void refusedWithTheReason();
    void moduleBesideRoomcoreOpens();
};

void TestRtcMediaModule::refusedWithTheReason_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("reason");

    const QString absent = QDir::temp().filePath(
        QStringLiteral("no-such-folder/%1").arg(QLatin1String(kRtcMediaModuleFile)));
    QTest::newRow("absent") << absent << QStringList { QStringLiteral("the media module"), absent };
    QTest::newRow("relative name") << QString::fromLatin1(kRtcMediaModuleFile)
                                   << QStringList { QStringLiteral("the media module"),
                                                    QStringLiteral("not an absolute file name") };
    QTest::newRow("not a library")
        << QStringLiteral("<text file>") << QStringList { QStringLiteral("the media module") };
    // A library with no entry: Roomcore's own.
    const QString roomcore = TestPaths::builtPath("ROOMCORE_PATH");
    QTest::newRow("no entry") << roomcore
                              << QStringList { QStringLiteral("the media module (no entry"),
                                               QString::fromLatin1(kRtcMediaModuleEntry) };
    const QString stale = TestPaths::builtPath("STALE_MEDIA_MODULE");
    QTest::newRow("of another build")
        << stale
        << QStringList { QStringLiteral("the media module of this build"), stale,
                         QStringLiteral("of version %1, not %2")
                             .arg(kRtcMediaModuleVersion + 1)
                             .arg(kRtcMediaModuleVersion) };
}

void TestRtcMediaModule::refusedWithTheReason()
{
    QFETCH(QString, path);
    QFETCH(QStringList, reason);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    if (path == QLatin1String("<text file>")) {
        path = folder.filePath(QString::fromLatin1(kRtcMediaModuleFile));
        QFile text(path);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a library\n");
    }

    const RtcMediaModule module(path);
    QVERIFY(!module.isLoaded());
    QString missing = QStringLiteral("(unchanged)");
    QVERIFY(!module.isAvailable(&missing));
    QCOMPARE(missing, module.error());
    for (const QString &part : reason)
        QVERIFY2(missing.contains(part), qPrintable(missing));
    IdleHost host;
    QVERIFY(!module.makeBackend(RtcMediaPeer::Config(), host));
}

void TestRtcMediaModule::moduleBesideRoomcoreOpens()
{
    QCOMPARE(QFileInfo(RtcMediaModule::roomcoreFolder()).canonicalFilePath(),
             QFileInfo(TestPaths::builtPath("ROOMCORE_PATH")).canonicalPath());
    const RtcMediaModule &module = RtcMediaModule::shared();
    QVERIFY2(module.isLoaded(), qPrintable(module.error()));
    QVERIFY(module.error().isEmpty());
    QString missing;
    if (!module.isAvailable(&missing))
        QSKIP(qPrintable(QStringLiteral("GStreamer lacks %1").arg(missing)));
    IdleHost host;
    std::unique_ptr<RtcMediaBackend> backend = module.makeBackend(RtcMediaPeer::Config(), host);
    QVERIFY(backend);
}

QTEST_GUILESS_MAIN(TestRtcMediaModule)
#include "tst_rtcmediamodule.moc"
