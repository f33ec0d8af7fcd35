// A quiz contest of the embedded class server: its quiz file, its schedule, who may answer
// what and when, and what its pages are told.

#include "roomcore/localcontest.h"

#include <QJsonArray>
#include <QTest>

namespace {

// "right" is a zero-based index into "options". The questions have two, three and four options, so
// an index valid in one can be out of range in another.
const QByteArray kQuiz = R"([
  {"text": "first", "options": ["a", "b"], "right": 0},
  {"text": "second", "options": ["a", "b", "c"], "right": 2},
  {"text": "third", "options": ["a", "b", "c", "d"], "right": 1}
])";
// Times are plain millisecond counts handed to each call, so the tests step through the contest
// without waiting.
constexpr qint64 kStart = 1000000;
constexpr qint64 kInterval = 10000;

// At t ms into the question (0-based) of the contest.
qint64 at(int question, qint64 t = 1000)
{
    // at(1) is 1000000 + 10000 + 1000 = 1011000, one second into the second question. With three
    // questions, at(3, 0) = 1030000 is the first moment after the contest.
    return kStart + question * kInterval + t;
}

LocalContest contest()
{
    QVector<LocalContest::Question> questions;
    QString error;
    // QCOMPARE and QVERIFY leave the function with a bare return, which a function returning a
    // value can't use, so a refused fixture aborts the run instead.
    if (!LocalContest::readQuiz(kQuiz, &questions, &error))
        qFatal("the fixture quiz is refused: %s", qPrintable(error));
    return LocalContest(questions, kInterval, kStart);
}

// Going through QVariant turns numbers into text as well, so indices, counts and names can all be
// compared with a QStringList. A missing key yields an empty list.
QStringList strings(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &entry : value.toArray())
        list << entry.toVariant().toString();
    return list;
}

} // namespace

// Each test builds its own contest, so no answers carry over from one test to another.
class TstLocalContest : public QObject
{
    Q_OBJECT
private slots:
    void quizFilesAreRead_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("taken");
        QByteArray many = "[";
        // The <= gives kMaxQuestions + 1 entries, each well formed, so only their number can get
        // the file refused.
        for (int i = 0; i <= LocalContest::kMaxQuestions; ++i)
            many += QByteArray(i ? "," : "") + R"({"text":"q","options":["a","b"],"right":0})";
        many += "]";
        QTest::newRow("three questions") << kQuiz << true;
        QTest::newRow("not JSON") << QByteArray("[{") << false;
        QTest::newRow("an object") << QByteArray(R"({"text":"q"})") << false;
        QTest::newRow("no question") << QByteArray("[]") << false;
        QTest::newRow("too many questions") << many << false;
        QTest::newRow("a question not an object") << QByteArray("[1]") << false;
        QTest::newRow("no text") << QByteArray(R"([{"options":["a","b"],"right":0}])") << false;
        QTest::newRow("one option")
            << QByteArray(R"([{"text":"q","options":["a"],"right":0}])") << false;
        QTest::newRow("five options")
            << QByteArray(R"([{"text":"q","options":["a","b","c","d","e"],"right":0}])") << false;
        QTest::newRow("an option not a text")
            << QByteArray(R"([{"text":"q","options":["a",2],"right":0}])") << false;
        // Two options allow the indices 0 and 1, so 2 is the first one out of range.
        QTest::newRow("right beyond the options")
            << QByteArray(R"([{"text":"q","options":["a","b"],"right":2}])") << false;
        QTest::newRow("no right option")
            << QByteArray(R"([{"text":"q","options":["a","b"]}])") << false;
    }

    void quizFilesAreRead()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, taken);
        QVector<LocalContest::Question> questions;
        QString error;
        QCOMPARE(LocalContest::readQuiz(json, &questions, &error), taken);
        // An error text must be set exactly when the file is refused.
        QCOMPARE(error.isEmpty(), taken);
        if (taken && json == kQuiz) {
            QCOMPARE(questions.size(), 3);
            QCOMPARE(questions.at(1).options, (QStringList { "a", "b", "c" }));
            QCOMPARE(questions.at(2).right, 1);
        }
    }

    void questionsRunOneAfterTheOther()
    {
        const LocalContest running = contest();
        // A time before the start counts as the first question, not as a negative index.
        QCOMPARE(running.questionAt(kStart - 500), 0);
        QCOMPARE(running.questionAt(at(0, 0)), 0);
        // A question's last millisecond still belongs to it; the next one begins exactly at
        // kInterval.
        QCOMPARE(running.questionAt(at(0, kInterval - 1)), 0);
        QCOMPARE(running.questionAt(at(1, 0)), 1);
        QCOMPARE(running.questionAt(at(2, kInterval - 1)), 2);
        QVERIFY(!running.isOver(at(2, kInterval - 1)));
        QVERIFY(running.isOver(at(3, 0)));
        // Long after the end the index stays at 3, the number of questions, instead of growing to
        // 40.
        QCOMPARE(running.questionAt(at(40)), 3);
    }

    void membersAnswerTheRunningQuestionOnceWhileIn()
    {
        using A = LocalContest::Answer;
        LocalContest running = contest();
        // First question (right: 0): Ada right, Ben wrong; Cleo not at all.
        QCOMPARE(running.answer("ada", 0, 0, at(0)), A::Taken);
        // The first answer stands: a second one is refused even though it names another option.
        QCOMPARE(running.answer("ada", 0, 1, at(0)), A::Again);
        QCOMPARE(running.answer("ben", 0, 1, at(0)), A::Taken);
        QCOMPARE(running.answer("ben", 1, 2, at(0)), A::NotRunning);
        // Option 2 doesn't exist in a question with two options. The refused try isn't counted, so
        // "answered" below is 2, for Ada and Ben.
        QCOMPARE(running.answer("cleo", 0, 2, at(0)), A::NoOption);
        QJsonObject state = running.state(at(0, 2500));
        QCOMPARE(state.value("question").toInt(), 0);
        QCOMPARE(state.value("answered").toInt(), 2);
        // 10000 - 2500 = 7500 ms remain.
        QCOMPARE(state.value("leftMs").toInt(), 7500);
        QCOMPARE(state.value("text").toString(), QStringLiteral("first"));
        // The right answer is withheld for as long as its question runs.
        QVERIFY(state.value("rightAnswers").toArray().isEmpty());

        // Second question (right: 2): Ben and Cleo are out; the first is closed.
        QCOMPARE(running.answer("ada", 0, 0, at(1)), A::NotRunning);
        QCOMPARE(running.answer("ben", 1, 2, at(1)), A::Out);
        // Cleo is out for having no accepted answer to the first question, just as Ben is for a
        // wrong one.
        QCOMPARE(running.answer("cleo", 1, 2, at(1)), A::Out);
        QCOMPARE(running.answer("ada", 1, 2, at(1)), A::Taken);
        state = running.state(at(1));
        QCOMPARE(state.value("question").toInt(), 1);
        QCOMPARE(strings(state.value("rightAnswers")), (QStringList { "0" }));
        // Wrong answers count too: Ada's and Ben's make 2. Both arrays gain an entry only once a
        // question has closed.
        QCOMPARE(strings(state.value("answerCounts")), (QStringList { "2" }));
        QCOMPARE(state.value("standing").toInt(), 1);
        // Only accepted answers to the running question count, so the two refused as Out leave
        // this at 1.
        QCOMPARE(state.value("answered").toInt(), 1);
        QCOMPARE(strings(state.value("options")), (QStringList { "a", "b", "c" }));
        QVERIFY(!state.value("over").toBool());

        // Third question (right: 1), then the end: Ada won.
        QCOMPARE(running.answer("ada", 2, 1, at(2)), A::Taken);
        // Once the contest is over the time decides, so a repeated answer gets NotRunning and not
        // Again.
        QCOMPARE(running.answer("ada", 2, 1, at(3)), A::NotRunning);
        state = running.state(at(3));
        QVERIFY(state.value("over").toBool());
        QCOMPARE(state.value("leftMs").toInt(), 0);
        QCOMPARE(strings(state.value("rightAnswers")), (QStringList { "0", "2", "1" }));
        QCOMPARE(strings(state.value("answerCounts")), (QStringList { "2", "1", "1" }));
        QCOMPARE(strings(state.value("winners")), (QStringList { "ada" }));
        QVERIFY(!state.contains("text"));
    }

    void aWrongLastAnswerLeavesNoWinner()
    {
        LocalContest running = contest();
        QCOMPARE(running.answer("ada", 0, 0, at(0)), LocalContest::Answer::Taken);
        QCOMPARE(running.answer("ada", 1, 2, at(1)), LocalContest::Answer::Taken);
        // Option 3 exists but is wrong. It is still Taken, so the reply doesn't tell the member
        // whether the answer was right.
        QCOMPARE(running.answer("ada", 2, 3, at(2)), LocalContest::Answer::Taken);
        const QJsonObject state = running.state(at(3));
        QVERIFY(state.value("winners").toArray().isEmpty());
        QCOMPARE(state.value("standing").toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TstLocalContest)
#include "tst_localcontest.moc"
