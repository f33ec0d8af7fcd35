/*
 * Runs one LocalClassServer on a temporary material folder and sends it real HTTP requests through
 * send(), which signs each and unpacks the JSON envelope into an Answer. The tests cover contests,
 * question pages and their tallies, the lookup of packaged pages, and uploads. All of them share
 * that server, so contests, question ids and uploaded files carry over from one test to the next
 * and the order of tests matters. Refusals mostly come as a code in the envelope under HTTP status
 * 200; a wrong method or an unserved path shows in the HTTP status itself.
 */
#include "roomcore/localclassserver.h"

#include "roomcore/localclassaccess.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Written into webpackages.json below and expected back unchanged as "zipMd5" by the lookup rows.
const char kPackage[] = "00E0C77F05630FB6D96C3273C4E23BE5";

// What send() makes of a reply. The zeros stay when no reply came in time, and match none of the
// codes the tests expect.
struct Answer
{
    int status = 0; // HTTP
    int code = 0; // the envelope's
    QString message;
    QJsonObject data;
    QByteArray body;
};

// Makes the missing folders first, since QFile::open does not create them. An existing file is
// overwritten.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// The class-server requests the program sends, answered by the embedded room's server over
// a real connection.
class TstLocalClassApi : public QObject
{
    Q_OBJECT
private slots:
    // All the material is written before the server is made, and the room, upload folder and
    // answer check are set before it starts, so no request can meet a half-prepared server.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString material = m_dir.path() + QStringLiteral("/material");
        writeFile(material + QStringLiteral("/web/reading/index.html"), "<p>reading</p>");
        const QByteArray quiz = R"([{"text":"one","options":["a","b"],"right":1},
                                    {"text":"two","options":["a","b"],"right":0}])";
        writeFile(material + QStringLiteral("/web/contest/quiz-7.json"), quiz);
        writeFile(material + QStringLiteral("/web/contest/quiz-8.json"), quiz);
        // A valid file with no questions, told apart from quiz 6, for which there is no file at
        // all.
        writeFile(material + QStringLiteral("/web/contest/quiz-9.json"), "[]");
        // A question page of three options, the second right, and one whose question is
        // faulty.
        const QByteArray question = "<script type=\"application/json\" id=\"question\">";
        writeFile(material + QStringLiteral("/web/questions/q1.html"),
                  question + R"({"options":["a","b","c"],"answer":1})" + "</script>");
        // The options count from 0, so 0 to 2 are valid and 3 points past the last; in q1.html the
        // answer 1 is "b".
        writeFile(material + QStringLiteral("/web/questions/faulty.html"),
                  question + R"({"options":["a","b","c"],"answer":3})" + "</script>");
        // Only the first entry is usable: the second points above the material folder and the
        // third has an MD5 that is not hexadecimal. The lookup rows expect neither of those to
        // yield a package.
        writeFile(material + QStringLiteral("/packages/webpackages.json"),
                  QByteArray("[{\"pages\":\"web/reading/\",\"zipMd5\":\"") + kPackage
                      + "\"},{\"pages\":\"../\",\"zipMd5\":\"" + kPackage
                      + "\"},{\"pages\":\"web/\",\"zipMd5\":\"not-hex\"}]");
        m_server = new LocalClassServer(material, this);
        m_server->setUploadFolder(m_dir.path() + QStringLiteral("/uploads"));
        // The teacher's id and the class size, which the two getCurrentStudent rows read back as
        // "teacherUserId" and "studentsTotalNumber".
        m_server->setRoom(QStringLiteral("t-1001"), 3);
        // The class's students s1 to s4, each with the key "key-<id>".
        m_server->setAnswerCheck([](const QString &userId, const QString &key) {
            static const QStringList students { "s1", "s2", "s3", "s4" };
            // Both parts are needed: "x9" with "key-x9" has the right form but is not in the
            // class, and s4 with s1's key is in the class but has the wrong key.
            return students.contains(userId) && key == QStringLiteral("key-") + userId;
        });
        QVERIFY(m_server->start());
    }

    // Each row is one request and what must come back. The rows run in order on the shared server,
    // and Qt Test runs this function before the others that make questions, so "interact-1" is the
    // first question's id; a question made earlier would shift it.
    void answersTheClassServerRequests_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("code"); // the envelope's code; an HTTP status when no envelope
        QTest::addColumn<QString>("key"); // of "data", or of the message when refused
        QTest::addColumn<QString>("value"); // "{base}" stands for the server's address

        const QString base = QStringLiteral("{base}");
        QTest::newRow("contest created")
            << QByteArray("POST") << "/pc/teacher/createContest"
            << QByteArray("{\"liveId\":10001,\"quizId\":7,\"interval\":30000,"
                          "\"onlineStudentNum\":2}")
            << 200 << "baseUrl" << base + "/classmaterial/web/contest/index.html";
        QTest::newRow("contest of a quiz the material lacks")
            << QByteArray("POST") << "/pc/teacher/createContest" << QByteArray("{\"quizId\":6}")
            << 400 << "message"
            << "quiz 6: the class material holds no such quiz";
        QTest::newRow("contest of a quiz file without questions")
            << QByteArray("POST") << "/pc/teacher/createContest" << QByteArray("{\"quizId\":9}")
            << 400 << "message"
            << "quiz 9: the quiz holds 0 questions";
        // One below the lower bound of 5000. The upper bound of 100000 is used, and accepted, in
        // contestAnswersAreTheMembers.
        QTest::newRow("contest with too short a time per question")
            << QByteArray("POST") << "/pc/teacher/createContest"
            << QByteArray("{\"quizId\":7,\"interval\":4999}") << 400 << "message"
            << "\"interval\" is not 5000 to 100000 ms";
        QTest::newRow("state of a contest never made")
            << QByteArray("GET") << "/h5/contest/state?contestId=contest-99" << QByteArray() << 400
            << "message"
            << "\"contestId\" names no running contest";
        QTest::newRow("contest without quiz") << QByteArray("POST") << "/pc/teacher/createContest"
                                              << QByteArray("{\"liveId\":1}") << 400 << "message"
                                              << "\"quizId\" is not a quiz";
        QTest::newRow("contest body not JSON") << QByteArray("POST") << "/pc/teacher/createContest"
                                               << QByteArray("quiz=7") << 400 << "message"
                                               << "the body is not a JSON object";
        QTest::newRow("end of a contest never made")
            << QByteArray("POST") << "/pc/teacher/endContest"
            << QByteArray("{\"liveId\":1,\"contestId\":\"contest-99\"}") << 400 << "message"
            << "\"contestId\" names no running contest";
        QTest::newRow("question created")
            << QByteArray("POST") << "/pc/teacher/createExamQuestionId"
            << QByteArray("{\"liveId\":10001,\"questionUrl\":\"http://127.0.0.1:1/q1.html\"}")
            << 200 << "interactId"
            << "interact-1";
        // An address that is well formed but has another scheme than the web's must not be passed
        // on as a question page.
        QTest::newRow("question page not a web address")
            << QByteArray("POST") << "/pc/teacher/createExamQuestionId"
            << QByteArray("{\"liveId\":10001,\"questionUrl\":\"javascript:alert(1)\"}") << 400
            << "message"
            << "\"questionUrl\" is not a web address";
        // The page address is acceptable here, so the refusal can only be about "liveId".
        QTest::newRow("question without class")
            << QByteArray("POST") << "/pc/teacher/createExamQuestionId"
            << QByteArray("{\"liveId\":\"x\",\"questionUrl\":\"http://a/q\"}") << 400 << "message"
            << "\"liveId\" is not a class";
        QTest::newRow("question tally")
            << QByteArray("GET")
            << "/pc/teacher/getInteractInfo?liveId=1&interactId=interact-1"
               "&lessonId=2&onlinePersonNum=3"
            << QByteArray() << 200 << "onlinePersonTotal"
            << "3";
        QTest::newRow("question tally without question")
            << QByteArray("GET") << "/pc/teacher/getInteractInfo?liveId=1" << QByteArray() << 400
            << "message"
            << "\"interactId\" is missing";
        // Ends the question made by the "question created" row, so it has to stay below that row
        // and the tally.
        QTest::newRow("question ended")
            << QByteArray("GET") << "/pc/teacher/endOfAnswer?liveId=1&interactId=interact-1"
            << QByteArray() << 200 << QString() << QString();
        QTest::newRow("class information")
            << QByteArray("GET") << "/pc/getCurrentStudent?liveId=10001&zolpApiVersion=2.15.1"
            << QByteArray() << 200 << "teacherUserId"
            << "t-1001";
        QTest::newRow("class student total")
            << QByteArray("GET") << "/pc/getCurrentStudent?liveId=10001&zolpApiVersion=2.15.1"
            << QByteArray() << 200 << "studentsTotalNumber"
            << "3";
        QTest::newRow("device check result")
            << QByteArray("POST") << "/app/common/detect" << QByteArray("{\"cpu\":\"x\"}") << 200
            << QString() << QString();
        QTest::newRow("device check result not an object")
            << QByteArray("POST") << "/app/common/detect" << QByteArray("[1]") << 400 << "message"
            << "the body is not a JSON object";
        QTest::newRow("replay heartbeat")
            << QByteArray("POST") << "/app/student/heartbeat?liveId=10001" << QByteArray("{}")
            << 200 << QString() << QString();
        // The path is known but the method is wrong: the answer is HTTP status 405, so there is no
        // key or value to compare.
        QTest::newRow("get on a request that posts")
            << QByteArray("GET") << "/pc/teacher/createContest" << QByteArray() << 405 << QString()
            << QString();
        QTest::newRow("post on a request that gets")
            << QByteArray("POST") << "/pc/getCurrentStudent" << QByteArray("{}") << 405 << QString()
            << QString();

        // The push-web local-copy lookup.
        const auto lookup = [](const QString &page) {
            // The whole page address is encoded, so its own "?", "&" and "#" stay part of the
            // "url" value and do not split the request. The braces of "{base}" are encoded with it
            // and become "%7Bbase%7D".
            return QStringLiteral("/resource/local/info?url=")
                + QString::fromLatin1(QUrl::toPercentEncoding(page));
        };
        // "localUrl" is relative to the package's folder: "web/reading/" is taken off and
        // "/index.html" is left.
        QTest::newRow("page in a package")
            << QByteArray("GET") << lookup(base + "/classmaterial/web/reading/index.html")
            << QByteArray() << 200 << "localUrl"
            << "/index.html";
        QTest::newRow("page in a package: its MD5")
            << QByteArray("GET") << lookup(base + "/classmaterial/web/reading/index.html")
            << QByteArray() << 200 << "zipMd5" << QString::fromLatin1(kPackage);
        // An address ending at the folder gets "index.html" added, while the query and the part
        // after "#" are kept as they were.
        QTest::newRow("package folder with query and route")
            << QByteArray("GET") << lookup(base + "/classmaterial/web/reading/?a=1&b=2#top")
            << QByteArray() << 200 << "localUrl"
            << "/index.html?a=1&b=2#top";
        // "web/chess/" lies under "web/", the folder of the entry whose MD5 is not hexadecimal, so
        // this also shows that the entry is passed over. Finding no package is a normal answer:
        // the code is 200 and the MD5 is empty.
        QTest::newRow("page in no package")
            << QByteArray("GET") << lookup(base + "/classmaterial/web/chess/index.html")
            << QByteArray() << 200 << "zipMd5" << QString();
        // The path matches the package and only the host differs, so the path alone must not
        // decide.
        QTest::newRow("page of another server")
            << QByteArray("GET") << lookup("https://example.org/classmaterial/web/reading/")
            << QByteArray() << 200 << "zipMd5" << QString();
        // The address begins with the package's folder, but resolved it is "/classmaterial/x",
        // outside "web/reading/"; comparing beginnings without resolving would wrongly match.
        QTest::newRow("page leaving the material")
            << QByteArray("GET") << lookup(base + "/classmaterial/web/reading/../../x")
            << QByteArray() << 200 << "zipMd5" << QString();
        QTest::newRow("lookup without page")
            << QByteArray("GET") << "/resource/local/info" << QByteArray() << 400 << "message"
            << "\"url\" is missing";
    }
    void answersTheClassServerRequests()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, target);
        QFETCH(QByteArray, body);
        QFETCH(int, code);
        QFETCH(QString, key);
        QFETCH(QString, value);
        target.replace(QStringLiteral("{base}"), m_server->baseUrl());
        // Lookup targets hold the placeholder in encoded form, so it is replaced by the encoded
        // server address; putting in the plain address would leave it unescaped inside the
        // parameter.
        target.replace(QStringLiteral("%7Bbase%7D"),
                       QString::fromLatin1(QUrl::toPercentEncoding(m_server->baseUrl())));
        value.replace(QStringLiteral("{base}"), m_server->baseUrl());
        const Answer answer = send(method, target, body);
        // These replies are judged by the HTTP status alone, as they need not carry an envelope.
        if (code == 405) {
            QCOMPARE(answer.status, 405);
            return;
        }
        // Even a refused request arrives with HTTP status 200; the refusal is the envelope's code,
        // 400 for instance.
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.code, code);
        // A refusal is compared by its message, any other row by the named field of "data"; rows
        // with an empty key check only the code. Going through QVariant lets a number such as 3
        // compare with the text "3".
        if (key == QLatin1String("message"))
            QCOMPARE(answer.message, value);
        else if (!key.isEmpty())
            QCOMPARE(answer.data.value(key).toVariant().toString(), value);
    }

    // The second, identical request must be refused because the contest no longer runs, which
    // shows that ending it took effect.
    void contestEndsOnce()
    {
        const Answer made = send("POST", QStringLiteral("/pc/teacher/createContest"),
                                 "{\"liveId\":1,\"quizId\":8}");
        const QString contestId = made.data.value(QStringLiteral("contestId")).toString();
        QVERIFY(!contestId.isEmpty());
        const QByteArray end = "{\"liveId\":1,\"contestId\":\"" + contestId.toUtf8() + "\"}";
        QCOMPARE(send("POST", QStringLiteral("/pc/teacher/endContest"), end).code, 200);
        QCOMPARE(send("POST", QStringLiteral("/pc/teacher/endContest"), end).code, 400);
    }

    void contestAnswersAreTheMembers()
    {
        // The longest time per question: the first question runs all through the test.
        const QString contestId = send("POST", QStringLiteral("/pc/teacher/createContest"),
                                       "{\"quizId\":7,\"interval\":100000}")
                                      .data.value(QStringLiteral("contestId"))
                                      .toString();
        QVERIFY(!contestId.isEmpty());
        // Adds the contest's id, so each call below names only the fields it is about.
        const auto answer = [&](const QByteArray &fields) {
            return send("POST", QStringLiteral("/h5/contest/answer"),
                        "{\"contestId\":\"" + contestId.toUtf8() + "\"," + fields + "}");
        };
        const QByteArray first = "\"question\":0,\"choice\":1";
        // The same answer twice: the first is taken, the second gets 409 because s1 has answered
        // this question.
        QCOMPARE(answer(first + ",\"userId\":\"s1\",\"answerKey\":\"key-s1\"").code, 200);
        QCOMPARE(answer(first + ",\"userId\":\"s1\",\"answerKey\":\"key-s1\"").code, 409);
        // s2 with the key of s1 gets 403, as does the next request, which names no member at all.
        QCOMPARE(answer(first + ",\"userId\":\"s2\",\"answerKey\":\"key-s1\"").code, 403);
        QCOMPARE(answer(first).code, 403);
        // Question 1 is not the one running, since question 0 lasts 100 seconds, so a valid member
        // with a valid choice still gets 409.
        QCOMPARE(
            answer("\"question\":1,\"choice\":0,\"userId\":\"s2\",\"answerKey\":\"key-s2\"").code,
            409);
        // The question has two options, 0 and 1, so choice 2 is out of range; the request after it
        // leaves out the question number. Both get 400.
        QCOMPARE(
            answer("\"question\":0,\"choice\":2,\"userId\":\"s2\",\"answerKey\":\"key-s2\"").code,
            400);
        QCOMPARE(answer("\"choice\":0,\"userId\":\"s2\",\"answerKey\":\"key-s2\"").code, 400);
        // Of all the answers above only the first of s1 was taken, so "answered" is 1 and the
        // contest is still at question 0 of 2.
        const QJsonObject state
            = send("GET", QStringLiteral("/h5/contest/state?contestId=") + contestId, QByteArray())
                  .data;
        QCOMPARE(state.value(QStringLiteral("question")).toInt(), 0);
        QCOMPARE(state.value(QStringLiteral("questionCount")).toInt(), 2);
        QCOMPARE(state.value(QStringLiteral("answered")).toInt(), 1);
        QCOMPARE(state.value(QStringLiteral("text")).toString(), QStringLiteral("one"));
        QVERIFY(!state.value(QStringLiteral("over")).toBool());
        // Ended by the teacher: nothing more is taken or told.
        QCOMPARE(send("POST", QStringLiteral("/pc/teacher/endContest"),
                      "{\"contestId\":\"" + contestId.toUtf8() + "\"}")
                     .code,
                 200);
        // None of s2's earlier tries was accepted, so this refusal comes from the contest having
        // ended and not from a second answer.
        QCOMPARE(answer(first + ",\"userId\":\"s2\",\"answerKey\":\"key-s2\"").code, 400);
        QCOMPARE(
            send("GET", QStringLiteral("/h5/contest/state?contestId=") + contestId, QByteArray())
                .code,
            400);
    }

    void answersAreTallied()
    {
        // The page is one of the server's own, so the server can read from it that there are three
        // options and that 1 is right.
        const QByteArray id
            = makeQuestion(m_server->baseUrl().toUtf8() + "/classmaterial/web/questions/q1.html");
        QVERIFY(!id.isEmpty());
        const QString tally = QStringLiteral("/pc/teacher/getInteractInfo?interactId=") + id
            + QStringLiteral("&onlinePersonNum=3");
        // A question nobody has answered yet already has a tally, with 0 finished.
        QCOMPARE(
            send("GET", tally, QByteArray()).data.value(QStringLiteral("finishPersonNum")).toInt(),
            0);
        const auto answer = [&](const char *userId, const QByteArray &fields) {
            return answerQuestion(id, userId, fields);
        };
        // Right or wrong is the page's word: a request naming another right answer, or
        // claiming its own choice right, is scored by the page's.
        QCOMPARE(answer("s1", "\"choice\":1"), 200);
        // s2 chose 2 and claims it is right, but is counted as wrong. s3 below chose 1 and is
        // counted as right, though it names 0 as the right answer.
        QCOMPARE(answer("s2", "\"choice\":2,\"rightAnswer\":2,\"correct\":true"), 200);
        QCOMPARE(answer("s3", "\"choice\":1,\"rightAnswer\":0,\"options\":2"), 200);
        // Refused, and not counted: an option the page lacks (whatever the request says of
        // the options), no choice, a question never made.
        QCOMPARE(answer("s4", "\"choice\":3,\"options\":4"), 400);
        // Naming the right answer does not stand in for a choice.
        QCOMPARE(answer("s4", "\"rightAnswer\":1"), 400);
        QCOMPARE(send("POST", QStringLiteral("/h5/question/answer"),
                      "{\"interactId\":\"interact-999\",\"choice\":0,\"rightAnswer\":0,"
                      "\"userId\":\"s4\",\"answerKey\":\"key-s4\"}")
                     .code,
                 400);
        // Nobody's answer, an answer with another member's key or a wrong one, a second
        // answer of a member: refused, and not counted.
        const QByteArray choice = ",\"choice\":0,\"rightAnswer\":1";
        // With a null member answerQuestion adds no id or key, so this request has none, and the
        // three after it bring their own mismatched, empty or unknown ones.
        QCOMPARE(answer(nullptr, "\"choice\":0,\"rightAnswer\":1"), 403);
        QCOMPARE(answer(nullptr, "\"userId\":\"s4\",\"answerKey\":\"key-s1\"" + choice), 403);
        QCOMPARE(answer(nullptr, "\"userId\":\"s4\",\"answerKey\":\"\"" + choice), 403);
        QCOMPARE(answer(nullptr, "\"userId\":\"x9\",\"answerKey\":\"key-x9\"" + choice), 403);
        // This choice would be right, but the first answer of s2 stands; otherwise the number of
        // right answers below would be 3.
        QCOMPARE(answer("s2", "\"choice\":1,\"rightAnswer\":1"), 409);
        // Three answers were taken, from s1, s2 and s3, and two of them chose 1. Every refused
        // request above would show here if it had been counted.
        const QJsonObject data = send("GET", tally, QByteArray()).data;
        QCOMPARE(data.value(QStringLiteral("finishPersonNum")).toInt(), 3);
        QCOMPARE(data.value(QStringLiteral("accuracyPersonNum")).toInt(), 2);
        QCOMPARE(data.value(QStringLiteral("rightAnswer")).toInt(), 1);
        QCOMPARE(data.value(QStringLiteral("onlinePersonTotal")).toInt(), 3);
        // Options that nobody chose are listed too, so option 0 appears with 0.
        QCOMPARE(chosen(data), (QStringList { "0:0", "1:2", "2:1" }));
        // Who answered what, in the order the answers came: serial, member, score, choice.
        QCOMPARE(answered(data), (QStringList { "0 s1 100 1", "1 s2 0 2", "2 s3 100 1" }));
    }

    // A question whose right answer the server does not know: its answers are kept with
    // their choice, bounded by the options the request names, and never scored.
    void unjudgedAnswersKeepTheChoice_data()
    {
        QTest::addColumn<QString>("page"); // "{base}" stands for the server's address
        QTest::newRow("another server's page") << "http://127.0.0.1:1/q1.html";
        QTest::newRow("a page without question") << "{base}/classmaterial/web/reading/index.html";
        // The page does hold a question, but its answer 3 is outside its three options, so it must
        // be treated as unknown and not used for scoring.
        QTest::newRow("a page with a faulty question")
            << "{base}/classmaterial/web/questions/faulty.html";
        QTest::newRow("a page the material lacks") << "{base}/classmaterial/web/questions/q9.html";
        // The folder on disk is called "material", so going up one step and back in would reach
        // the real q1.html. If the server followed it, the answers would be scored and the row
        // would fail.
        QTest::newRow("a page leaving the material")
            << "{base}/classmaterial/../material/web/questions/q1.html";
    }
    void unjudgedAnswersKeepTheChoice()
    {
        QFETCH(QString, page);
        page.replace(QStringLiteral("{base}"), m_server->baseUrl());
        const QByteArray id = makeQuestion(page.toUtf8());
        QVERIFY(!id.isEmpty());
        // The request names its own choice as the right answer, yet below the right answer stays
        // -1 and nobody counts as accurate.
        QCOMPARE(answerQuestion(id, "s1", "\"choice\":2,\"rightAnswer\":2,\"options\":3"), 200);
        // With three options named, the valid choices are 0 to 2. The next request from s2 names
        // no options and is taken, so the refusal did not use up the member's answer.
        QCOMPARE(answerQuestion(id, "s2", "\"choice\":3,\"options\":3"), 400);
        QCOMPARE(answerQuestion(id, "s2", "\"choice\":0"), 200);
        const QJsonObject data
            = send("GET", QStringLiteral("/pc/teacher/getInteractInfo?interactId=") + id,
                   QByteArray())
                  .data;
        QCOMPARE(data.value(QStringLiteral("finishPersonNum")).toInt(), 2);
        QCOMPARE(data.value(QStringLiteral("accuracyPersonNum")).toInt(), 0);
        QCOMPARE(data.value(QStringLiteral("rightAnswer")).toInt(), -1);
        // Four options are listed although the request named three; the ones nobody chose have 0.
        QCOMPARE(chosen(data), (QStringList { "0:1", "1:0", "2:1", "3:0" }));
        // "-" means that the entry has no score at all, which is not the same as the 0 of a wrong
        // answer.
        QCOMPARE(answered(data), (QStringList { "0 s1 - 2", "1 s2 - 0" }));
    }

    // The name sent is "../../shot.png" in encoded form. The stored address may keep its ending
    // but neither its folders nor "shot".
    void uploadedPictureIsServed()
    {
        const Answer stored
            = send("POST", QStringLiteral("/api/upload/image"), "PNG-BYTES", "..%2F..%2Fshot.png");
        QCOMPARE(stored.code, 200);
        const QString address = stored.data.value(QStringLiteral("url")).toString();
        QVERIFY2(address.startsWith(m_server->baseUrl() + QStringLiteral("/uploads/")),
                 qPrintable(address));
        QVERIFY(address.endsWith(QLatin1String(".png")));
        QVERIFY(!address.contains(QLatin1String("shot")));
        // send() puts the base address in front, so only the path of the stored address is passed
        // on.
        QCOMPARE(send("GET", QUrl(address).path(), QByteArray()).body, QByteArray("PNG-BYTES"));
        // Two steps up from a folder below "uploads" would land here, had the name been followed.
        // The check after it does not look into subfolders: it shows that no file is left lying
        // directly in "uploads".
        QVERIFY(!QFileInfo::exists(m_dir.path() + QStringLiteral("/shot.png")));
        // The body came in through a file of its own, which became the picture.
        QCOMPARE(QDir(m_dir.path() + QStringLiteral("/uploads")).entryList(QDir::Files),
                 QStringList());
    }

    void uploadsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("fileName");
        QTest::addColumn<QString>("message");
        // Refused for its name: the ending does not belong to a picture.
        QTest::newRow("picture that is no picture")
            << "image" << QByteArray("MZ") << QByteArray("tool.exe")
            << "\"X-File-Name\" does not name a picture";
        // An empty name makes send() leave out the "X-File-Name" header altogether, so this is the
        // case of a missing header.
        QTest::newRow("picture without name") << "image" << QByteArray("x") << QByteArray()
                                              << "\"X-File-Name\" does not name a picture";
        // The name is acceptable, so only the empty body can be the cause.
        QTest::newRow("empty file")
            << "log" << QByteArray() << QByteArray("logs.zip") << "the file is empty";
    }
    void uploadsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, fileName);
        const Answer answer = send("POST", QStringLiteral("/api/upload/") + kind, body, fileName);
        QCOMPARE(answer.code, 400);
        // QTEST compares with the "message" column of the current row, so that column needs no
        // QFETCH.
        QTEST(answer.message, "message");
    }

    // An address is returned for the log as well, but fetching it must give 404, while the file
    // itself is kept under "uploads/logs".
    void logArchiveIsKeptNotServed()
    {
        const Answer stored
            = send("POST", QStringLiteral("/api/upload/log"), "PK-LOGS", "logs.zip");
        QCOMPARE(stored.code, 200);
        const QString address = stored.data.value(QStringLiteral("url")).toString();
        // Exactly one file: the empty log refused in the test before must have left nothing
        // behind.
        QCOMPARE(QDir(m_dir.path() + QStringLiteral("/uploads/logs")).entryList(QDir::Files).size(),
                 1);
        QCOMPARE(send("GET", QUrl(address).path(), QByteArray()).status, 404);
    }

private:
    // Returns the new question's id, or an empty one if the server refused, which callers check.
    // The page goes into the JSON text as it is, so it must not contain quotes or backslashes.
    QByteArray makeQuestion(const QByteArray &page)
    {
        return send("POST", QStringLiteral("/pc/teacher/createExamQuestionId"),
                    "{\"liveId\":1,\"questionUrl\":\"" + page + "\"}")
            .data.value(QStringLiteral("interactId"))
            .toString()
            .toUtf8();
    }
    // The envelope's code of a member's answer (with the member's key), or nobody's.
    int answerQuestion(const QByteArray &interactId, const char *userId, const QByteArray &fields)
    {
        // The key follows the "key-<id>" rule of the answer check in initTestCase; both have to
        // change together. The trailing comma is why callers must pass at least one field.
        const QByteArray member = userId
            ? QByteArray("\"userId\":\"") + userId + "\",\"answerKey\":\"key-" + userId + "\","
            : QByteArray();
        return send("POST", QStringLiteral("/h5/question/answer"),
                    "{\"interactId\":\"" + interactId + "\"," + member + fields + "}")
            .code;
    }
    // How many chose each option, "option:count".
    static QStringList chosen(const QJsonObject &data)
    {
        // Keeps the order in which the server listed the options, so the comparisons above check
        // that order too.
        QStringList out;
        for (const QJsonValue &option : data.value(QStringLiteral("questionInfoList")).toArray())
            out << QStringLiteral("%1:%2")
                       .arg(option.toObject().value(QStringLiteral("options")).toInt())
                       .arg(option.toObject().value(QStringLiteral("personNum")).toInt());
        return out;
    }
    // Each answer as "serial member score choice", "-" for no score.
    static QStringList answered(const QJsonObject &data)
    {
        QStringList out;
        for (const QJsonValue &entry :
             data.value(QStringLiteral("questionDetailLists")).toArray()) {
            const QJsonObject detail = entry.toObject();
            // An undefined score is told apart before toInt(), which would turn it into 0 and make
            // it look like a wrong answer.
            const QJsonValue score = detail.value(QStringLiteral("score"));
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(detail.value(QStringLiteral("serialNumber")).toInt())
                       .arg(detail.value(QStringLiteral("userId")).toString())
                       .arg(score.isUndefined() ? QStringLiteral("-")
                                                : QString::number(score.toInt()))
                       .arg(detail.value(QStringLiteral("studentChoiceResult")).toInt());
        }
        return out;
    }

    // The one way the tests reach the server: it blocks until the reply is in or ten seconds have
    // passed, running the event loop meanwhile. The file name is needed only for uploads.
    Answer send(const QByteArray &method, const QString &target, const QByteArray &body,
                const QByteArray &fileName = QByteArray())
    {
        QNetworkRequest request(QUrl(m_server->baseUrl() + target));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        if (!fileName.isEmpty())
            request.setRawHeader("X-File-Name", fileName);
        // Signed as the last step before sending, with the same call the other requests to the
        // room's server use.
        LocalClassAccess::sign(&request);
        // Any method other than "POST" is sent as a GET, and the body is then ignored.
        QNetworkReply *reply
            = method == "POST" ? m_network.post(request, body) : m_network.get(request);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        Answer answer;
        // A timeout gives the Answer with its zeros, so the caller's comparison fails there
        // instead of hanging.
        if (!reply->isFinished() && !finished.wait(10000))
            return answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The raw bytes are kept for replies that are not JSON, such as a served picture; for
        // those the parsed object is empty and the code stays 0.
        answer.body = reply->readAll();
        const QJsonObject root = QJsonDocument::fromJson(answer.body).object();
        answer.code = root.value(QStringLiteral("code")).toInt();
        answer.message = root.value(QStringLiteral("message")).toString();
        answer.data = root.value(QStringLiteral("data")).toObject();
        reply->deleteLater();
        return answer;
    }

    // Holds both the material and the uploads, and is removed with the test object.
    QTemporaryDir m_dir;
    // Made in initTestCase with this object as its parent, which deletes it; it stays null until
    // then.
    LocalClassServer *m_server = nullptr;
    QNetworkAccessManager m_network;
};

// The server and the requests to it need an event loop but no windows.
QTEST_GUILESS_MAIN(TstLocalClassApi)
#include "tst_localclassapi.moc"
