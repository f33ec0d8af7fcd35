// Where an unpacked deck's player page is found: "index.html" first, else
// "keslide/play.html", in a folder written with either slash.

#include "Forms/Board/PPT/pptdeckpage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestPPTDeckPage : public QObject
{
    Q_OBJECT
private slots:
    void playerPageOfTheFolder_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("backslashes");
        QTest::addColumn<QString>("found"); // relative to the folder; empty: nothing
        QTest::newRow("index page") << QStringList { "index.html" } << false << "/index.html";
        QTest::newRow("player page")
            << QStringList { "keslide/play.html" } << false << "/keslide/play.html";
        // The index page is created last here, so the expected result can't come from taking the
        // file made first.
        QTest::newRow("both: the index page first")
            << QStringList { "keslide/play.html", "index.html" } << false << "/index.html";
        QTest::newRow("folder with backslashes")
            << QStringList { "keslide/play.html" } << true << "/keslide/play.html";
        QTest::newRow("neither") << QStringList { "slides/1.png" } << false << "";
    }

    void playerPageOfTheFolder()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, backslashes);
        QFETCH(QString, found);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        for (const QString &file : files) {
            const QString path = folder.filePath(file);
            // Opening a file for writing creates no folders, so "keslide" has to exist first.
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile page(path);
            // Nothing is written: the lookup has to accept an empty file.
            QVERIFY(page.open(QIODevice::WriteOnly));
        }
        QString given = folder.path();
        // Only the argument changes. The expected path keeps the forward slashes of folder.path(),
        // so "C:\t" has to come back as "C:/t/keslide/play.html".
        if (backslashes)
            given.replace(QLatin1Char('/'), QLatin1Char('\\'));
        // Without the empty case, the "neither" row would expect the bare folder path instead of
        // an empty string.
        const QString expected = found.isEmpty() ? QString() : folder.path() + found;
        QCOMPARE(PPTDeckPage::localPlayerPage(given), expected);
    }

    // QCOMPARE holds a null and an empty QString equal, so either passes as "no page".
    void noFolderNoPage() { QCOMPARE(PPTDeckPage::localPlayerPage(QString()), QString()); }
};

QTEST_MAIN(TestPPTDeckPage)
#include "tst_pptdeckpage.moc"
