/*
 * Tests free helper functions for JSON text, log and cache cleanup, and the rewriting of web
 * addresses to local page files. The cleanup tests build a small tree in a temporary folder, give
 * its entries an age with touch() and age(), run one cleaner and compare what tree() then lists.
 * The address tests take their prefixes from webModuleRules(), so they depend on the order of that
 * table. One test goes through the shared DataCenter and leaves its classroom model there.
 */
#include "app/Util/commonhelper.h"
#include "roomcore/datacenter.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <limits>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Creates the file and its parent folders, or adds one byte to an existing file, then sets its
// age. A failed QVERIFY in here marks the test as failed but returns only from this helper, so the
// calling test runs on.
void touch(const QString &path, int daysAgo)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Append));
    file.write("x");
    // The byte has to reach the file before its time is set; written later, on close, it would
    // move the modification time back to now.
    file.flush();
    const QDateTime when = QDateTime::currentDateTime().addDays(-daysAgo);
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// Sets the modification time of a folder (or of a link itself, not its target).
void age(const QString &path, int daysAgo)
{
    // Call this after the folder has been filled, because creating an entry updates the folder's
    // own modification time. The system call is used since QFile::setFileTime() needs an open
    // file, which a folder or a link itself cannot give.
    const qint64 seconds = QDateTime::currentDateTime().addDays(-daysAgo).toSecsSinceEpoch();
    struct timespec times[2] = { { seconds, 0 }, { seconds, 0 } };
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW),
             0);
}

// Lists files, folders and links below root as sorted relative paths, since the order of a
// directory scan is not defined. Sorting goes by character code, which puts capitals before small
// letters. Links are listed but not entered, and hidden entries are left out.
QStringList tree(const QString &root)
{
    QStringList found;
    QDir base(root);
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << base.relativeFilePath(it.next());
    found.sort();
    return found;
}

} // namespace

class TestCommonHelper : public QObject
{
    Q_OBJECT
private slots:
    void jsonIsCompact_data();
    void jsonIsCompact();
    void pageMessagesReadAsObjects_data();
    void pageMessagesReadAsObjects();
    void exactJsonMatchesTheCompactForm_data();
    void exactJsonMatchesTheCompactForm();
    void exactJsonKeepsEveryBitOfIntegers_data();
    void exactJsonKeepsEveryBitOfIntegers();
    void appPathIsTheProgramFolder();
    void removesEntriesOlderThanFiveDays();
    void removingAnOldLinkKeepsItsTarget();
    void cleansClientLogsAndNestedFenz();
    void cleansOnlyTheFirstRtcSubfolder();
    void prunesOldReportsWithTheLogs_data();
    void prunesOldReportsWithTheLogs();
    void rewritesKnownAddresses_data();
    void rewritesKnownAddresses();
    void fileUrlsSurviveOddFolders_data();
    void fileUrlsSurviveOddFolders();
    void readsThePackageFoldersOfTheClass();
};

void TestCommonHelper::jsonIsCompact_data()
{
    QTest::addColumn<QJsonObject>("object");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QJsonObject() << "{}";
    // QJsonObject keeps its keys sorted, so "data" comes out before "event" whatever the order
    // here.
    QTest::newRow("event") << QJsonObject { { "event", "alive" }, { "data", 5 } }
                           << R"({"data":5,"event":"alive"})";
    QTest::newRow("nested and unicode")
        << QJsonObject { { "a", QJsonArray { 1, "两" } }, { "b", QJsonObject { { "c", true } } } }
        << QString::fromUtf8(R"({"a":[1,"两"],"b":{"c":true}})");
}

void TestCommonHelper::jsonIsCompact()
{
    QFETCH(QJsonObject, object);
    QFETCH(QString, text);
    QCOMPARE(jsonToString(object), text);
}

// What a page hands a bridge: an object however it comes, and nothing else.
void TestCommonHelper::pageMessagesReadAsObjects_data()
{
    QTest::addColumn<QVariant>("message");
    QTest::addColumn<bool>("isObject");
    QTest::addColumn<QString>("object"); // compact JSON
    const QJsonObject move { { "key", "2,3" }, { "value", 1 } };
    QTest::newRow("a map") << QVariant(QVariantMap { { "key", "2,3" }, { "value", 1 } }) << true
                           << R"({"key":"2,3","value":1})";
    QTest::newRow("a JSON object") << QVariant(move) << true << R"({"key":"2,3","value":1})";
    QTest::newRow("a JSON value holding one")
        << QVariant(QJsonValue(move)) << true << R"({"key":"2,3","value":1})";
    QTest::newRow("its JSON text") << QVariant(QStringLiteral(R"({"key":"2,3","value":1})")) << true
                                   << R"({"key":"2,3","value":1})";
    QTest::newRow("an empty object") << QVariant(QVariantMap()) << true << "{}";
    QTest::newRow("a number") << QVariant(42) << false << "{}";
    QTest::newRow("a list") << QVariant(QVariantList { 1, 2 }) << false << "{}";
    // This parses as valid JSON but is a list, so parsing without error is not enough to count as
    // an object.
    QTest::newRow("text of a list") << QVariant(QStringLiteral("[1,2]")) << false << "{}";
    QTest::newRow("text of no JSON") << QVariant(QStringLiteral("{key: 1")) << false << "{}";
    QTest::newRow("empty text") << QVariant(QString()) << false << "{}";
    QTest::newRow("nothing") << QVariant() << false << "{}";
}

void TestCommonHelper::pageMessagesReadAsObjects()
{
    QFETCH(QVariant, message);
    // The object starts with an old entry on purpose. A refused message must clear it, not leave
    // it, and an accepted one must replace it and not add to it.
    QJsonObject object { { "left", "from before" } };
    QTEST(pageMessageObject(message, &object), "isObject");
    QTEST(jsonToString(object), "object");
}

// Whatever a QJsonObject holds exactly comes out as jsonToString writes it.
void TestCommonHelper::exactJsonMatchesTheCompactForm_data()
{
    QTest::addColumn<QVariantMap>("object");
    QTest::newRow("empty") << QVariantMap();
    QTest::newRow("message") << QVariantMap { { "event", "classClose" },
                                              { "data", QVariantMap { { "liveId", 123 } } } };
    QTest::newRow("string live id")
        << QVariantMap { { "event", "classClose" },
                         { "data", QVariantMap { { "liveId", "preview-7" } } } };
    // Covers quotes in a key as well as a line break, a backslash, a control character and a slash
    // in a value, where two JSON writers could easily differ in their escapes.
    QTest::newRow("escapes and unicode")
        << QVariantMap { { "t\"k", QString::fromUtf8("两\n\"\\\x01/") }, { "b", true } };
    // Capital B sorts before a, and a before aa, so this row fixes the key order along with the
    // text of fractions, null and nested values.
    QTest::newRow("key order, doubles, null, lists")
        << QVariantMap { { "b", 1.5 },
                         { "B", QVariant() },
                         { "a", QVariantList { 1, "x", QVariantMap { { "z", 0 }, { "y", -2 } } } },
                         { "aa", -0.25 } };
}

void TestCommonHelper::exactJsonMatchesTheCompactForm()
{
    QFETCH(QVariantMap, object);
    // jsonToString() supplies the expected text, so the two writers are held to the same form. The
    // rows avoid integers too large for a double; those have their own test.
    QCOMPARE(jsonToStringExact(object), jsonToString(QJsonObject::fromVariantMap(object)));
}

void TestCommonHelper::exactJsonKeepsEveryBitOfIntegers_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    // The first whole number a double cannot hold. A detour through double would give
    // 9007199254740992.
    QTest::newRow("2^53 + 1") << QVariant(qint64(9007199254740993)) << "9007199254740993";
    QTest::newRow("largest qint64")
        << QVariant(std::numeric_limits<qint64>::max()) << "9223372036854775807";
    QTest::newRow("smallest qint64")
        << QVariant(std::numeric_limits<qint64>::min()) << "-9223372036854775808";
    // Twice the range of qint64, so unsigned values must not pass through a signed type, where
    // this one would become -1.
    QTest::newRow("largest quint64")
        << QVariant(std::numeric_limits<quint64>::max()) << "18446744073709551615";
    QTest::newRow("in a list") << QVariant(QVariantList { qint64(9007199254740993) })
                               << "[9007199254740993]";
}

void TestCommonHelper::exactJsonKeepsEveryBitOfIntegers()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    // The value sits two levels deep, so exactness has to survive the nesting; the list row adds
    // one level more.
    const QVariantMap message { { "data", QVariantMap { { "liveId", value } } },
                                { "event", "quit" } };
    QCOMPARE(jsonToStringExact(message),
             QStringLiteral(R"({"data":{"liveId":%1},"event":"quit"})").arg(text));
}

void TestCommonHelper::appPathIsTheProgramFolder()
{
    QCOMPARE(getAppPath(), QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
    // No separator at the end, so code that appends a file name has to add its own.
    QVERIFY(!getAppPath().endsWith(QDir::separator()));
}

void TestCommonHelper::removesEntriesOlderThanFiveDays()
{
    QTemporaryDir dir;
    touch(dir.filePath("today.txt"), 0);
    // By the time the cleaner runs this file is a moment older than five full days, and it still
    // has to stay. Six days is the age that must go.
    touch(dir.filePath("five.txt"), 5);
    touch(dir.filePath("six.txt"), 6);
    touch(dir.filePath("old/inner.txt"), 0);
    // Set after inner.txt was written, which had just made the folder new again. The folder goes
    // as a whole, fresh file included.
    age(dir.filePath("old"), 9);
    touch(dir.filePath("young/inner.txt"), 30); // the folder's own time decides
    removeOldEntries(dir.path());
    QCOMPARE(tree(dir.path()),
             QStringList({ "five.txt", "today.txt", "young", "young/inner.txt" }));

    removeOldEntries(dir.filePath("missing")); // nothing to list, nothing happens
}

void TestCommonHelper::removingAnOldLinkKeepsItsTarget()
{
    QTemporaryDir cache;
    QTemporaryDir precious;
    touch(precious.filePath("keep.txt"), 30);
    // The target is as old as the link, so a cleaner that followed the link would have reason to
    // delete there too.
    age(precious.path(), 30);
    QVERIFY(QFile::link(precious.path(), cache.filePath("link")));
    age(cache.filePath("link"), 30);
    removeOldEntries(cache.path());
    // Asks about the link itself. QFile::exists() follows links and could not tell a removed link
    // from one whose target is gone.
    QVERIFY(!QFileInfo(cache.filePath("link")).isSymLink());
    QVERIFY(QFile::exists(precious.filePath("keep.txt")));
}

void TestCommonHelper::cleansClientLogsAndNestedFenz()
{
    QTemporaryDir dir;
    touch(dir.filePath("old.log_"), 7);
    touch(dir.filePath("new.log_"), 1);
    touch(dir.filePath("Fenz/old.log"), 7);
    touch(dir.filePath("Fenz/new.log"), 0);
    // A Fenz folder inside Fenz is cleaned file by file as well. Its old file goes, while the
    // emptied folder stays because it was created just now.
    touch(dir.filePath("Fenz/Fenz/old.log"), 7);
    touch(dir.filePath("Fenz/other/old.log"), 7); // pruned only as a whole folder
    cleanClientLogs(dir.path());
    QCOMPARE(tree(dir.path()),
             QStringList({ "Fenz", "Fenz/Fenz", "Fenz/new.log", "Fenz/other", "Fenz/other/old.log",
                           "new.log_" }));
}

namespace {

// Builds one report line with its time in milliseconds since 1970, as a JSON number. The event
// name is inserted without escaping, so it must not contain quotes or backslashes.
QByteArray reportLine(const char *event, int daysAgo)
{
    const qint64 time = QDateTime::currentDateTime().addDays(-daysAgo).toMSecsSinceEpoch();
    return QByteArray(R"({"common":{},"event":")") + event + R"(","json":"{}","time":)"
        + QByteArray::number(time) + "}";
}

} // namespace

void TestCommonHelper::prunesOldReportsWithTheLogs_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("kept");
    QTest::newRow("today") << reportLine("a", 0) << true;
    QTest::newRow("five days ago") << reportLine("b", 5) << true;
    QTest::newRow("six days ago") << reportLine("c", 6) << false;
    QTest::newRow("a year ago") << reportLine("d", 365) << false;
    // From here on the line has no time that can be read as a number in an object, and a line of
    // unknown age is kept.
    QTest::newRow("not JSON") << QByteArray("not a report") << true;
    QTest::newRow("no time") << QByteArray(R"({"event":"e"})") << true;
    QTest::newRow("time as text") << QByteArray(R"({"event":"f","time":"1"})") << true;
    QTest::newRow("an array") << QByteArray(R"([{"time":1}])") << true;
    QTest::newRow("torn line") << QByteArray(R"({"event":"g","ti)") << true;
}

void TestCommonHelper::prunesOldReportsWithTheLogs()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, kept);
    QTemporaryDir dir;
    const QString path = dir.filePath("stavelog.jsonl");
    const QByteArray recent = reportLine("recent", 1);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The first line is always old enough to go, so the file has to be rewritten in each row,
        // even where the line under test stays. The recent line at the end shows that the rest is
        // kept byte for byte and in order.
        file.write(reportLine("older", 7) + '\n' + line + '\n' + recent + '\n');
    }
    touch(dir.filePath("new.log_"), 0);
    cleanClientLogs(dir.path());

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray expected = kept ? line + '\n' + recent + '\n' : recent + '\n';
    QCOMPARE(file.readAll(), expected);
    QVERIFY(QFile::exists(dir.filePath("new.log_")));
}

void TestCommonHelper::cleansOnlyTheFirstRtcSubfolder()
{
    QTemporaryDir dir;
    touch(dir.filePath("a.zip"), 0); // a file at the top is not looked at
    touch(dir.filePath("first/x.zip"), 0);
    // This one is deleted too, so the match is wider than names that end in .zip.
    touch(dir.filePath("first/y.zipx"), 0);
    touch(dir.filePath("first/z.qvlog"), 0);
    touch(dir.filePath("first/keep.log"), 0);
    touch(dir.filePath("first/keep.ZIP"), 0); // case matters
    touch(dir.filePath("second/x.zip"), 0);
    cleanRtcLogs(dir.path());
    // The second folder keeps its .zip and so does the top level; inside the first folder, just
    // the two names that do not match are left.
    QCOMPARE(tree(dir.path()),
             QStringList({ "a.zip", "first", "first/keep.ZIP", "first/keep.log", "second",
                           "second/x.zip" }));
}

void TestCommonHelper::rewritesKnownAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("expected");
    const QVector<WebModuleRule> &rules = webModuleRules();
    // The rows pick rules by position, so a changed table must be noticed here. A mismatch returns
    // before any row is added.
    QCOMPARE(rules.size(), 11);
    const QString chess = rules.at(0).prefix + "tarvinclass.net";
    const QString editor = rules.at(1).prefix + "tarvinclass.net/";
    const QString code = rules.at(5).prefix;

    // The page's path and query move behind the #, where the local page finds its route.
    QTest::newRow("chess page") << chess + "/interactive/chess?id=7"
                                << "file:///pages/chess/build/index.html#/interactive/chess?id=7";
    QTest::newRow("report becomes the weiqi board")
        << chess + "/report/chessboard"
        << "file:///pages/chess/build/index.html#/weiqi/chessboard";
    QTest::newRow("editor") << editor + "#/editor?fen=x"
                            << "file:///pages/chess/build/index.html#/chess/editor?fen=x";
    QTest::newRow("quiz keeps its query") << rules.at(3).prefix + "/q?a=1&b=2"
                                          << "file:///pages/quiz/quiz/index.html?a=1&b=2";
    // The path is taken apart: ada/cpp selects the folder, the last part 123 becomes id, and cpp
    // comes back as language. The address's own query stays between the two.
    QTest::newRow("code course")
        << code + "/ada/cpp/123?x=1"
        << "file:///pages/code/out/ada/cpp/index.html?id=123&x=1&language=cpp";
    QTest::newRow("code course, every ? becomes &")
        << code + "/ada/cpp/9?a=1?b=2"
        << "file:///pages/code/out/ada/cpp/index.html?id=9&a=1&b=2&language=cpp";
    QTest::newRow("contest") << rules.at(10).prefix + "/x?room=3"
                             << "file:///pages/contest/buildLocal/index.html?room=3";
    QTest::newRow("unknown host") << "https://example.org/interactive/chess"
                                  << "https://example.org/interactive/chess";
    // The address starts with a known prefix but has no part that the rule can translate, so it
    // comes back unchanged.
    QTest::newRow("known host, no fragment, later rule not tried")
        << chess + "/other" << chess + "/other";
    // Without a question mark there is nothing to carry over, and the address stays a web address.
    QTest::newRow("quiz host without a query")
        << rules.at(2).prefix + "/index" << rules.at(2).prefix + "/index";
}

void TestCommonHelper::rewritesKnownAddresses()
{
    QFETCH(QString, address);
    QFETCH(QString, expected);
    // The order is chess, quiz, code, contest. The code folder ends in a slash and the others do
    // not; either form must give a single slash in the result.
    const LocalPageFolders folders { "/pages/chess", "/pages/quiz", "/pages/code/",
                                     "/pages/contest" };
    QCOMPARE(toLocalWebModuleUrl(address, folders), expected);
}

void TestCommonHelper::fileUrlsSurviveOddFolders_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("space") << "/home/a b/pages";
    QTest::newRow("hash") << "/home/a#b/pages";
    // The %20 is part of the folder's real name and must not turn into a space. A bare ? or #
    // would end the path early, so they have to be encoded.
    QTest::newRow("question mark and percent") << "/home/a?b%20/pages";
    QTest::newRow("unicode") << QString::fromUtf8("/home/课件/pages");
}

void TestCommonHelper::fileUrlsSurviveOddFolders()
{
    QFETCH(QString, folder);
    const QString chess = webModuleRules().at(0).prefix + "x.net/interactive/chess?id=1";
    // Only the folder this address needs is filled in; the other three stay empty.
    const QUrl chessUrl(toLocalWebModuleUrl(chess, LocalPageFolders { folder, {}, {}, {} }));
    QVERIFY(chessUrl.isValid());
    QCOMPARE(chessUrl.toLocalFile(), folder + "/build/index.html");
    // The question mark comes after the #, so it belongs to the fragment and the URL has no query
    // of its own.
    QCOMPARE(chessUrl.fragment(), QString("/interactive/chess?id=1"));

    const QString code = webModuleRules().at(5).prefix + "/ada/cpp/5?k=v";
    const QUrl codeUrl(toLocalWebModuleUrl(code, LocalPageFolders { {}, {}, folder, {} }));
    QCOMPARE(codeUrl.toLocalFile(), folder + "/out/ada/cpp/index.html");
    // The code page gets a real query instead, which must survive next to a folder name that
    // contains a question mark.
    QCOMPARE(codeUrl.query(), QString("id=5&k=v&language=cpp"));

    // With the package missing the address stays as it is.
    QCOMPARE(toLocalWebModuleUrl(chess, LocalPageFolders {}), chess);
}

void TestCommonHelper::readsThePackageFoldersOfTheClass()
{
    const QString quiz = webModuleRules().at(2).prefix + "/p?x=1";
    auto room = std::make_shared<ClassroomModel>();
    DataCenter::instance()->setClassroomModel(room);
    // The call without folders takes them from the current classroom model. No quiz folder is set
    // yet, so the address is returned as it came.
    QCOMPARE(toLocalWebModuleUrl(quiz), quiz);
    // Changed after the model was handed over and after a first call, so the folder has to be read
    // anew each time and not remembered.
    room->quizPagesFolder = "/data/quiz";
    QCOMPARE(toLocalWebModuleUrl(quiz), QString("file:///data/quiz/quiz/index.html?x=1"));
}

QTEST_MAIN(TestCommonHelper)
#include "tst_commonhelper.moc"
