// The practice pages' question bank: what the teacher writes back and scores stays the
// teacher's kept word, so a teacher's program that comes back finds it, and only the
// teacher's word is kept; the embedded room's bank gives each page of the class material's
// practice book its picture (which the client's download gets through the room's class
// server) and its answer areas with their scores; the practice book is read as outside
// input.

#include "roomcore/configmanager.h"
#include "roomcore/downloadmanager.h"
#include "roomcore/practicebookindex.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/tiku.h"
#include "roomcore/usermanager.h"
#include "paths/testpaths.h"

#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kTopic = QStringLiteral("tiku");
const QString kTeacher = QStringLiteral("t-1");
const QString kStudent = QStringLiteral("s-1");
const QString kPage = QStringLiteral("A.1.1");
const QString kRecords = QStringLiteral(R"([{"id":1,"type":1}])");

QString materialFolder()
{
    return TestPaths::sourceDir() + QStringLiteral("/resources/classmaterial");
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void beTeacher()
{
    UserManager::instance()->setRole(1);
    UserManager::instance()->setUserId(kTeacher);
}

QJsonObject boardBody(const QString &dot = kPage)
{
    return { { "userId", kStudent }, { "dot", dot }, { "data", kRecords } };
}

QJsonObject scoreBody(const QJsonValue &questionId, const QJsonValue &score)
{
    return {
        { "userId", kStudent }, { "dot", kPage }, { "questionId", questionId }, { "score", score }
    };
}

} // namespace

class TstTiku : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        RoomcoreTesting::resetRoom();
        UserManager::instance()->setTeacherId(kTeacher);
    }

    // The teacher's program writes back and scores, quits, and comes back: the room hands
    // it what it kept, and the page it asks for again brings the records back.
    void aTeacherComingBackFindsItsRecords()
    {
        beTeacher();
        Tiku *tiku = Tiku::instance();
        tiku->submitTeacherBoardData(kStudent, kPage, kRecords);
        tiku->scoreQuestion(kStudent, kPage, 2, 3);
        const QVector<SyncMessage> kept = RoomcoreTesting::sentSyncMessages(kTopic);
        QCOMPARE(kept.size(), 2);

        RoomcoreTesting::resetRoom();
        UserManager::instance()->setTeacherId(kTeacher);
        beTeacher();
        QCOMPARE(tiku->teacherBoardData(kStudent, kPage), QString());
        for (const SyncMessage &message : kept)
            RoomcoreTesting::receiveFromMember(kTeacher, kTopic, message.type, message.body);
        QCOMPARE(tiku->teacherBoardData(kStudent, kPage), kRecords);
        QSignalSpy records(tiku, &Tiku::onGetTeacherCanvasData);
        tiku->getPageInfo(kStudent, kPage, 1, 1);
        QVERIFY(records.wait());
        QCOMPARE(records.first().at(0).toString(), kPage);
        QCOMPARE(records.first().at(1).toString(), kRecords);
        // Another student's page of the same address has none.
        QCOMPARE(tiku->teacherBoardData(QStringLiteral("s-2"), kPage), QString());
    }

    // A student's program keeps and sends nothing of the teacher's.
    void aStudentsProgramStoresNothing()
    {
        UserManager::instance()->setRole(0);
        UserManager::instance()->setUserId(kStudent);
        Tiku::instance()->submitTeacherBoardData(kStudent, kPage, kRecords);
        Tiku::instance()->scoreQuestion(kStudent, kPage, 2, 3);
        QCOMPARE(RoomcoreTesting::sentSyncMessages(kTopic).size(), 0);
        QCOMPARE(Tiku::instance()->teacherBoardData(kStudent, kPage), QString());
    }

    // Each row: who says it, what, and whether the records are kept.
    void onlyTheTeachersRecordsAreKept_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<bool>("kept");
        QTest::newRow("the teacher") << kTeacher << boardBody() << true;
        QTest::newRow("a student") << kStudent << boardBody() << false;
        QTest::newRow("a page name that climbs out") << kTeacher << boardBody("../x") << false;
        QJsonObject noStudent = boardBody();
        noStudent.remove("userId");
        QTest::newRow("no student") << kTeacher << noStudent << false;
        QJsonObject numbers = boardBody();
        numbers.insert("data", 5);
        QTest::newRow("records not a text") << kTeacher << numbers << false;
    }

    void onlyTheTeachersRecordsAreKept()
    {
        QFETCH(QString, sender);
        QFETCH(QJsonObject, body);
        QFETCH(bool, kept);
        RoomcoreTesting::receiveFromMember(sender, kTopic, QStringLiteral("practiceBoard"), body);
        QCOMPARE(Tiku::instance()->teacherBoardData(kStudent, body.value("dot").toString()),
                 kept ? kRecords : QString());
    }

    // Each row: the page asked (book, page number), the scores the teacher left, and what
    // the bank answers: the picture's file in the material ("" none) and the answer areas
    // ("question:score:left,top,width,height" in pen dots).
    void pagesOfTheBookHaveTheirMaterial_data()
    {
        QTest::addColumn<int>("book");
        QTest::addColumn<int>("page");
        QTest::addColumn<QList<QJsonObject>>("scores");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QStringList>("areas");
        QTest::newRow("first page") << 1 << 1 << QList<QJsonObject> {} << "pages/1_1.png"
                                    << QStringList { "1:0:40,120,540,200", "2:0:40,380,540,200" };
        QTest::newRow("second page") << 1 << 2 << QList<QJsonObject> {} << "pages/1_2.png"
                                     << QStringList { "3:0:40,120,540,320", "4:0:40,500,540,300" };
        QTest::newRow("scored") << 1 << 1 << QList<QJsonObject> { scoreBody(2, 3) }
                                << "pages/1_1.png"
                                << QStringList { "1:0:40,120,540,200", "2:3:40,380,540,200" };
        QTest::newRow("score out of range")
            << 1 << 1 << QList<QJsonObject> { scoreBody(2, 3), scoreBody(2, 9) } << "pages/1_1.png"
            << QStringList { "1:0:40,120,540,200", "2:3:40,380,540,200" };
        QTest::newRow("question id a fraction")
            << 1 << 1 << QList<QJsonObject> { scoreBody(1.5, 3) } << "pages/1_1.png"
            << QStringList { "1:0:40,120,540,200", "2:0:40,380,540,200" };
        QTest::newRow("a page the book lacks")
            << 1 << 7 << QList<QJsonObject> {} << "" << QStringList {};
    }

    void pagesOfTheBookHaveTheirMaterial()
    {
        QFETCH(int, book);
        QFETCH(int, page);
        QFETCH(QList<QJsonObject>, scores);
        QFETCH(QString, picture);
        QFETCH(QStringList, areas);
        startMaterial();
        for (const QJsonObject &score : scores)
            RoomcoreTesting::receiveFromMember(kTeacher, kTopic, "practiceScore", score);
        Tiku *tiku = Tiku::instance();
        QSignalSpy info(tiku, &Tiku::onGetPageInfo);
        QSignalSpy images(tiku, &Tiku::onGetImage);
        QSignalSpy answerAreas(tiku, &Tiku::onGetAnswerArea);
        tiku->getPageInfo(kStudent, kPage, book, page);
        // Asked once more after the book is read: answered from what was read.
        tiku->getPageInfo(kStudent, kPage, book, page);
        QTRY_COMPARE(info.size(), 2);
        if (picture.isEmpty()) {
            // A page of the book asked after it is answered; the lacking one never is.
            const QString other = QStringLiteral("B.1.1");
            tiku->getPageInfo(kStudent, other, 1, 1);
            QTRY_COMPARE(images.size(), 1);
            QCOMPARE(images.first().at(0).toString(), other);
            for (const QList<QVariant> &area : qAsConst(answerAreas))
                QCOMPARE(area.at(0).toString(), other);
            return;
        }
        QTRY_COMPARE(images.size(), 2);
        QTRY_COMPARE(answerAreas.size(), 2 * areas.size());
        for (const QList<QVariant> &image : qAsConst(images)) {
            QCOMPARE(image.at(0).toString(), kPage);
            QCOMPARE(image.at(1).toString(),
                     ConfigManager::instance()->getBaseServerUrl()
                         + QStringLiteral("/classmaterial/practice/") + picture);
        }
        QStringList said;
        for (int i = 0; i < areas.size(); ++i) {
            const QList<QVariant> &area = answerAreas.at(i);
            QCOMPARE(area.at(0).toString(), kPage);
            QCOMPARE(area.at(3).toInt(), 620);
            const QRectF rect = area.at(4).toRectF();
            said << QStringLiteral("%1:%2:%3,%4,%5,%6")
                        .arg(area.at(1).toInt())
                        .arg(area.at(2).toInt())
                        .arg(rect.left())
                        .arg(rect.top())
                        .arg(rect.width())
                        .arg(rect.height());
        }
        QCOMPARE(said, areas);
    }

    // The picture the bank names is what the client's download gets.
    void theClientsDownloadGetsThePagePicture()
    {
        startMaterial();
        QSignalSpy images(Tiku::instance(), &Tiku::onGetImage);
        Tiku::instance()->getPageInfo(kStudent, kPage, 1, 2);
        QVERIFY(images.wait(10000));
        QTemporaryDir cache;
        download::DownloadInfo info { images.first().at(1).toString(), "A.1.1_1_2.png",
                                      cache.filePath("A.1.1_1_2.png"), false };
        QSignalSpy finished(DownloadManager::instance(), &DownloadManager::sigTaskFinished);
        DownloadManager::instance()->addTask(&info);
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first().at(1).value<download::TaskResult>(), download::Success);
        const QByteArray expected = fileBytes(materialFolder() + "/practice/pages/1_2.png");
        QVERIFY(!expected.isEmpty());
        QVERIFY(fileBytes(info.file) == expected);
    }

    // Each row: a practice book's text, and whether it is taken.
    void theBookIsReadAsOutsideInput_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("taken");
        const QByteArray page = R"({"book":1,"page":2,"image":"pages/a.png","dotWidth":620,)"
                                R"("questions":[{"id":1,"area":[1,2,3,4]}]})";
        QTest::newRow("the material's book")
            << fileBytes(materialFolder() + "/practice/pages.json") << true;
        QTest::newRow("one page") << QByteArray(R"({"pages":[)" + page + "]}") << true;
        QTest::newRow("not JSON") << QByteArray("{\"pages\":") << false;
        QTest::newRow("no pages") << QByteArray("{}") << false;
        QByteArray climbing = page;
        climbing.replace("pages/a.png", "../../etc/passwd");
        QTest::newRow("a picture that climbs out")
            << QByteArray(R"({"pages":[)" + climbing + "]}") << false;
        QByteArray absolute = page;
        absolute.replace("pages/a.png", "/etc/passwd");
        QTest::newRow("an absolute picture")
            << QByteArray(R"({"pages":[)" + absolute + "]}") << false;
        QByteArray zeroWidth = page;
        zeroWidth.replace("620", "0");
        QTest::newRow("no width") << QByteArray(R"({"pages":[)" + zeroWidth + "]}") << false;
        QByteArray shortArea = page;
        shortArea.replace("[1,2,3,4]", "[1,2,3]");
        QTest::newRow("an area of three numbers")
            << QByteArray(R"({"pages":[)" + shortArea + "]}") << false;
        QByteArray negative = page;
        negative.replace("\"book\":1", "\"book\":-1");
        QTest::newRow("a negative book") << QByteArray(R"({"pages":[)" + negative + "]}") << false;
    }

    void theBookIsReadAsOutsideInput()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, taken);
        PracticeBookIndex book;
        QString error;
        QCOMPARE(book.parse(text, &error), taken);
        QCOMPARE(error.isEmpty(), taken);
        QCOMPARE(book.isEmpty(), !taken);
    }

private:
    // The embedded room with its class server on the material.
    static void startMaterial()
    {
        ConfigManager *config = ConfigManager::instance();
        config->setLocalMaterialFolder(materialFolder());
        QSignalSpy ready(config, &ConfigManager::sigRoomInfoReady);
        config->init();
        QVERIFY(ready.wait(5000));
        QVERIFY(config->runsLocalClassServer());
        // The room's description names its own teacher.
        UserManager::instance()->setTeacherId(kTeacher);
    }
};

QTEST_MAIN(TstTiku)
#include "tst_tiku.moc"
