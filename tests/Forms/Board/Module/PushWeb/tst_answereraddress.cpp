// Which pushed pages a student's program gives her member id and answer key.

#include "Forms/Board/Module/PushWeb/answereraddress.h"

#include <QTest>
#include <QUrlQuery>

// Calls AnswererAddress::forMember() with member s-1 and key k1 on a list of addresses, then with
// one of the two left out.
class TstAnswererAddress : public QObject
{
    Q_OBJECT
private slots:
    // A question page qualifies with an interactId and isLive=true, unless showUserAns=true is
    // there; a contest page qualifies with its contestId, unless it has role=1. A qualifying
    // address loses any userId and answerKey of its own and gets the member's at the end, so
    // "interactId=interact-1&userId=s-9&isLive=true&answerKey=x" becomes
    // "interactId=interact-1&isLive=true&userId=s-1&answerKey=k1".
    void onlyLiveQuestionPagesAnswerAsTheMember_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("opened"); // the query opened; "=" the page unchanged
        const QString q
            = QStringLiteral("http://127.0.0.1:4000/classmaterial/web/questions/q1.html");
        QTest::newRow("a sent question")
            << q + "?interactId=interact-1&questionId=1&isLive=true"
            << "interactId=interact-1&questionId=1&isLive=true&userId=s-1&answerKey=k1";
        QTest::newRow("ids the teacher's address named are replaced")
            << q + "?interactId=interact-1&userId=s-9&isLive=true&answerKey=x"
            << "interactId=interact-1&isLive=true&userId=s-1&answerKey=k1";
        QTest::newRow("the teacher's look at an answer")
            << q + "?userId=s-9&showUserAns=true&interactId=interact-1&isLive=true"
            << "=";
        QTest::newRow("no interaction") << q + "?questionId=1&isLive=true"
                                        << "=";
        QTest::newRow("not live") << q + "?interactId=interact-1"
                                  << "=";
        const QString c
            = QStringLiteral("http://127.0.0.1:4000/classmaterial/web/contest/index.html");
        QTest::newRow("a contest") << c + "?contestId=contest-1"
                                   << "contestId=contest-1&userId=s-1&answerKey=k1";
        QTest::newRow("the contest's teacher page") << c + "?contestId=contest-1&role=1"
                                                    << "=";
        QTest::newRow("any other page") << QStringLiteral("https://example.org/") << "=";
    }

    void onlyLiveQuestionPagesAnswerAsTheMember()
    {
        QFETCH(QString, page);
        QFETCH(QString, opened);
        const QUrl url
            = AnswererAddress::forMember(QUrl(page), QStringLiteral("s-1"), QStringLiteral("k1"));
        // An unchanged page is compared as a whole address. A changed one is compared by its query
        // text, so the order of the parameters counts too.
        if (opened == QLatin1String("="))
            QCOMPARE(url, QUrl(page));
        else
            QCOMPARE(url.query(), opened);
    }

    // A missing id or a missing key is enough by itself to leave the address as it was, so a page
    // is not opened with half of the pair.
    void noMemberOrKeyChangesNothing()
    {
        const QUrl page(QStringLiteral("http://127.0.0.1:1/q.html?interactId=i&isLive=true"));
        QCOMPARE(AnswererAddress::forMember(page, QString(), QStringLiteral("k")), page);
        QCOMPARE(AnswererAddress::forMember(page, QStringLiteral("s"), QString()), page);
    }
};

// Only addresses are worked on, so the test needs no GUI application.
QTEST_GUILESS_MAIN(TstAnswererAddress)
#include "tst_answereraddress.moc"
