// A page's address in the log keeps everything but a member's answer key.

#include "BaseWidgets/weburltext.h"

#include <QTest>

// Compares WebUrlText::forLog with the expected log text, row by row: the value of answerKey
// becomes "-", and the rest comes back as it was.
class TstWebUrlText : public QObject
{
    Q_OBJECT
private slots:
    void answerKeysAreLeftOut_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("logged");
        QTest::newRow("no key") << "http://127.0.0.1:1/q.html?interactId=i-1&userId=s-1"
                                << "http://127.0.0.1:1/q.html?interactId=i-1&userId=s-1";
        // The parameter's name stays, so the log still shows that a key was sent; the fragment
        // after it survives.
        QTest::newRow("a key")
            << "http://127.0.0.1:1/q.html?interactId=i-1&userId=s-1&answerKey=0f3a#top"
            << "http://127.0.0.1:1/q.html?interactId=i-1&userId=s-1&answerKey=-#top";
        // Both keys are replaced, not just the first. %26 must stay encoded: as a plain & it would
        // split x's value.
        QTest::newRow("keys twice, encoded neighbours")
            << "http://h/p?answerKey=a&x=%26b&answerKey=c"
            << "http://h/p?answerKey=-&x=%26b&answerKey=-";
        QTest::newRow("a local file") << "file:///tmp/a.html"
                                      << "file:///tmp/a.html";
    }

    void answerKeysAreLeftOut()
    {
        QFETCH(QString, url);
        QFETCH(QString, logged);
        QCOMPARE(WebUrlText::forLog(QUrl(url)), logged);
    }
};

QTEST_GUILESS_MAIN(TstWebUrlText)
#include "tst_weburltext.moc"
