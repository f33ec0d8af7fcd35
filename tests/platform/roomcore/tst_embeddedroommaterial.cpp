// The embedded room's description and its class material (resources/classmaterial/, served
// by the room's own class server): every address the description gives for the deck, its
// slide pictures and the music reaches a file of the material through the server, the
// deck's package unpacks into a deck with a picture and a thumbnail per slide, and the
// pieces are sound files whose length the engine reads.
#include "roomcore/configmanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/downloadmanager.h"
#include "roomcore/localclassaccess.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcaudiofile.h"
#include "paths/testpaths.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// The fixed server time the room is built with, so the test does not depend on the day it runs.
constexpr qint64 kNow = 1700000000000;
// Must equal the number of pictures under deck/images: it drives both the address rows and the
// check of the unpacked deck, so a slide added to the material goes unchecked until this follows.
constexpr int kSlides = 5;
constexpr int kPieces = 3;

QString materialFolder()
{
    return TestPaths::sourceDir() + QStringLiteral("/resources/classmaterial");
}

// An unreadable file gives empty bytes, the same as an empty one, so callers that need the file to
// exist check for emptiness.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// One room serves all the tests: initTestCase fills m_room and m_base, and the data function and
// tests after it only read them. If it fails, Qt Test runs none of the others, so m_room is not
// used while null.
class TstEmbeddedRoomMaterial : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void addressesReachTheMaterial_data();
    void addressesReachTheMaterial();
    void deckPackageUnpacksIntoTheDeck();
    void musicPiecesAreSoundOfAFewSeconds();

private:
    std::shared_ptr<ClassroomModel> m_room;
    QString m_base;
};

// The material folder is set before init(), and the spy is made before it too, so the ready signal
// cannot slip by unseen. QUrl::port() gives -1 for an address without a port, hence the check that
// the base address names one.
void TstEmbeddedRoomMaterial::initTestCase()
{
    RoomcoreTesting::resetRoom();
    RoomcoreTesting::setServerTime(kNow);
    ConfigManager *config = ConfigManager::instance();
    config->setLocalMaterialFolder(materialFolder());
    QSignalSpy ready(config, &ConfigManager::sigRoomInfoReady);
    config->init();
    QVERIFY(ready.wait(5000));
    m_room = config->getRoomInfo();
    m_base = config->getBaseServerUrl();
    QVERIFY2(QUrl(m_base).port() > 0, qPrintable(m_base));
}

void TstEmbeddedRoomMaterial::addressesReachTheMaterial_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("file"); // below the material folder

    QTest::newRow("deck package") << m_room->pptInfo.packageUrl
                                  << QStringLiteral("deck/fractions.zip");
    // The thumbnail strip asks "<prefix>/<n>.jpg".
    for (int n = 1; n <= kSlides; ++n) {
        QTest::addRow("slide %d picture", n)
            << m_room->pptImageUrl + QStringLiteral("/%1.jpg").arg(n)
            << QStringLiteral("deck/images/%1.jpg").arg(n);
    }
    // A row for each piece the room lists; an empty list would simply give no rows, which is why
    // musicPiecesAreSoundOfAFewSeconds checks the count.
    for (const ClassroomModel::MusicItem &piece : qAsConst(m_room->musicList)) {
        QTest::addRow("music %s", qPrintable(piece.fileName))
            << piece.url << QStringLiteral("music/%1.mp3").arg(piece.fileName);
    }
}

void TstEmbeddedRoomMaterial::addressesReachTheMaterial()
{
    QFETCH(QString, url);
    QFETCH(QString, file);
    QVERIFY2(url.startsWith(m_base + QStringLiteral("/classmaterial/")), qPrintable(url));
    const QByteArray expected = fileBytes(materialFolder() + QLatin1Char('/') + file);
    QVERIFY2(!expected.isEmpty(), qPrintable(file));

    QNetworkAccessManager network;
    // As the program's own requests (ZRNetworkManager, DownloadManager): with the run's key.
    QNetworkRequest request { QUrl(url) };
    LocalClassAccess::sign(&request);
    QNetworkReply *reply = network.get(request);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // The spy starts only after the request is sent, so isFinished() covers a reply that ended
    // before it; waiting alone would then run into the timeout.
    QVERIFY(reply->isFinished() || finished.wait(10000));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QVERIFY(reply->readAll() == expected);
    reply->deleteLater();
}

void TstEmbeddedRoomMaterial::deckPackageUnpacksIntoTheDeck()
{
    // The package is downloaded into a temporary folder that goes away with the test, so no
    // earlier unpacked deck can make the checks pass.
    QTemporaryDir cache;
    download::DownloadInfo info { m_room->pptInfo.packageUrl, m_room->pptInfo.deckFolder,
                                  cache.path() + QLatin1Char('/') + m_room->pptInfo.deckFolder
                                      + QStringLiteral(".zip"),
                                  true };
    // Connected before the task is added, so that even a quick finish is recorded. The signal's
    // second argument carries the result.
    QSignalSpy finished(DownloadManager::instance(), &DownloadManager::sigTaskFinished);
    DownloadManager::instance()->addTask(&info);
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().at(1).value<download::TaskResult>(), download::Success);

    const QString deck = download::packageFolder(info);
    QVERIFY(QFile::exists(deck + QStringLiteral("/index.html")));
    for (int n = 1; n <= kSlides; ++n) {
        const QString picture = QStringLiteral("/images/%1.jpg").arg(n);
        // That the material's own picture is there and not empty is checked by the rows of
        // addressesReachTheMaterial; here only equality counts.
        QCOMPARE(fileBytes(deck + picture), fileBytes(materialFolder() + "/deck" + picture));
        QVERIFY2(!fileBytes(deck + QStringLiteral("/thumbnail/%1.jpg").arg(n)).isEmpty(),
                 qPrintable(QStringLiteral("no thumbnail of slide %1").arg(n)));
    }
}

void TstEmbeddedRoomMaterial::musicPiecesAreSoundOfAFewSeconds()
{
    // Checked before the loop, which would pass over an empty list without testing anything.
    QCOMPARE(m_room->musicList.size(), kPieces);
    for (const ClassroomModel::MusicItem &piece : qAsConst(m_room->musicList)) {
        // Courseware preparation downloads only addresses ending with ".mp3".
        QVERIFY2(piece.url.endsWith(QLatin1String(".mp3")), qPrintable(piece.url));
        QVERIFY(!piece.name.isEmpty());
        qint64 durationMs = 0;
        QCOMPARE(
            RtcAudioFile::readDurationMs(
                materialFolder() + QStringLiteral("/music/%1.mp3").arg(piece.fileName), durationMs),
            RtcAudioFile::Result::Ok);
        // Both ends are allowed: 3000 ms passes and 2999 does not. As durationMs starts at 0, a
        // length never filled in fails here too.
        QVERIFY2(durationMs >= 3000 && durationMs <= 15000,
                 qPrintable(QStringLiteral("%1 lasts %2 ms").arg(piece.fileName).arg(durationMs)));
    }
}

QTEST_GUILESS_MAIN(TstEmbeddedRoomMaterial)
#include "tst_embeddedroommaterial.moc"
