/*
 * Checks a reader that takes the question out of an HTML page: the JSON object in the script
 * element with the id "question", reduced to a count of options and the index of the right one.
 * read() returns false and gives a reason when the page does not hold exactly one usable question.
 * The page() helper wraps a JSON text in a full page, so most rows vary just the question. The
 * same reader is also run over the material's own pages in the source tree.
 */
#include "roomcore/localquestionpage.h"

#include "paths/testpaths.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// The page holds a second script element after the question, so the reader has to tell the two
// apart and stop at the right closing tag.
QByteArray page(const QByteArray &question)
{
    return "<!DOCTYPE html>\n<html><body><div id=\"options\"></div>\n"
           "<script type=\"application/json\" id=\"question\">\n"
        + question + "\n</script>\n<script src=\"question.js\"></script>\n</body></html>\n";
}

} // namespace

// The question a class-material question page asks, as the class server judges it.
class TstLocalQuestionPage : public QObject
{
    Q_OBJECT
private slots:
    void readsTheQuestion_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<int>("options");
        QTest::addColumn<int>("answer");
        // The answer counts from 0, so 1 means "b". The title and text may be there but are not
        // needed, as the next row shows.
        QTest::newRow("four options, the second right")
            << page(R"({"title":"Q","text":"t","options":["a","b","c","d"],"answer":1})") << 4 << 1;
        QTest::newRow("one option") << page(R"({"options":["a"],"answer":0})") << 1 << 0;
        // JSON has one kind of number, so 3.0 is the whole number 3, here the last index of four
        // options. The refused row with 0.5 is the counterpart.
        QTest::newRow("answer written 3.0")
            << page(R"({"options":["a","b","c","d"],"answer":3.0})") << 4 << 3;
    }
    void readsTheQuestion()
    {
        QFETCH(QByteArray, page);
        LocalQuestionPage::Question question;
        QString why;
        QVERIFY2(LocalQuestionPage::read(page, &question, &why), qPrintable(why));
        QTEST(question.options, "options");
        QTEST(question.answer, "answer");
    }

    // Every question page of the class material holds a question the server can judge.
    void theMaterialsPagesRead()
    {
        const QDir folder(TestPaths::sourceDir()
                          + QStringLiteral("/resources/classmaterial/web/questions"));
        const QStringList pages = folder.entryList({ QStringLiteral("*.html") }, QDir::Files);
        // An empty or moved folder would otherwise let the loop below pass without checking a
        // page.
        QVERIFY(!pages.isEmpty());
        for (const QString &name : pages) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QString why;
            // A null question is allowed for a caller that wants just the verdict. The file name
            // in the message tells which page failed.
            QVERIFY2(LocalQuestionPage::read(file.readAll(), nullptr, &why),
                     qPrintable(name + QStringLiteral(": ") + why));
        }
    }

    void refusesAFaultyPage_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("why");
        const QString options = QStringLiteral("\"options\" is not 1 to 4 texts");
        QTest::newRow("no question")
            << QByteArray("<html><p>reading</p></html>") << "the page holds no question";
        // This script has neither the type nor the id, so it counts as no question at all rather
        // than as a faulty one.
        QTest::newRow("a script of another kind")
            << QByteArray("<script>window.QUESTION = { options: [\"a\"], answer: 0 };</script>")
            << "the page holds no question";
        QTest::newRow("not closed")
            << QByteArray("<script type=\"application/json\" id=\"question\">{\"answer\":0}")
            << "the question is not closed";
        // Two whole pages joined; the questions are equal, yet the page is still refused.
        QTest::newRow("two questions")
            << page(R"({"options":["a"],"answer":0})") + page(R"({"options":["a"],"answer":0})")
            << "the page holds more than one question";
        // The names are not quoted, which a script accepts but JSON does not.
        QTest::newRow("not JSON") << page("{ options: [\"a\"], answer: 0 }")
                                  << "the question is not a JSON object";
        QTest::newRow("an array") << page("[1]") << "the question is not a JSON object";
        QTest::newRow("no options") << page(R"({"answer":0})") << options;
        QTest::newRow("no option") << page(R"({"options":[],"answer":0})") << options;
        QTest::newRow("five options")
            << page(R"({"options":["a","b","c","d","e"],"answer":0})") << options;
        QTest::newRow("an option not a text")
            << page(R"({"options":["a",2],"answer":0})") << options;
        // A missing answer gets the same reason as one written as text, "A" below.
        QTest::newRow("no answer")
            << page(R"({"options":["a","b"]})") << "\"answer\" is not an option: not a number";
        // Two options have the indexes 0 and 1, so 2 is the first value out of range.
        QTest::newRow("answer beyond the options") << page(R"({"options":["a","b"],"answer":2})")
                                                   << "\"answer\" is not an option: out of range";
        QTest::newRow("answer below the options") << page(R"({"options":["a","b"],"answer":-1})")
                                                  << "\"answer\" is not an option: out of range";
        QTest::newRow("answer as a letter") << page(R"({"options":["a","b"],"answer":"A"})")
                                            << "\"answer\" is not an option: not a number";
        QTest::newRow("answer not whole") << page(R"({"options":["a","b"],"answer":0.5})")
                                          << "\"answer\" is not an option: not a whole number";
        // The question itself is good and just blanks follow it, so the size alone is the reason.
        // The blanks fill the limit and the page comes on top of them.
        QTest::newRow("too large") << page(R"({"options":["a"],"answer":0})")
                + QByteArray(int(LocalQuestionPage::kMaxPageBytes), ' ')
                                   << QStringLiteral("the page is larger than %1 bytes")
                                          .arg(LocalQuestionPage::kMaxPageBytes);
    }
    void refusesAFaultyPage()
    {
        QFETCH(QByteArray, page);
        LocalQuestionPage::Question question;
        // A count outside 1 to 4 cannot come from a page, so finding it again afterwards shows
        // that nothing was written.
        question.options = 7;
        QString why;
        QVERIFY(!LocalQuestionPage::read(page, &question, &why));
        // The reason is compared word for word, so a change to its wording needs a change in the
        // table.
        QTEST(why, "why");
        QCOMPARE(question.options, 7); // untouched
    }
};

QTEST_GUILESS_MAIN(TstLocalQuestionPage)
#include "tst_localquestionpage.moc"
