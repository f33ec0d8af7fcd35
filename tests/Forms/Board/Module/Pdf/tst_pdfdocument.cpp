// A PDF document through MuPDF: a generated two-page document opens, counts its pages and
// renders each page at the width asked with the page's proportions and colours; what is
// not a document is refused with MuPDF's reason and leaves nothing open.

#include "Forms/Board/Module/Pdf/pdfdocument.h"

#include "twopagepdf.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Opens one generated PDF, written once into a temporary folder, through a new PdfDocument in each
// test, so no test depends on what another left open. The slots ending in _data fill a table, and
// Qt Test runs the slot of the matching name once per row. A failed open and a close are held to
// the same result: not open, no pages, and a null image from renderPage.
class TestPdfDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failed check in this slot makes Qt Test skip the tests, which could not run without
        // the file.
        QVERIFY(m_dir.isValid());
        // The space and the accented letter make each open prove that such a path reaches the PDF
        // library intact.
        m_path = m_dir.filePath(QStringLiteral("two pages é.pdf"));
        QVERIFY(TwoPagePdf::write(m_path));
    }

    void opensAndCountsItsPages()
    {
        PdfDocument document;
        QVERIFY2(document.open(m_path), qPrintable(document.error()));
        QVERIFY(document.isOpen());
        QCOMPARE(document.pageCount(), 2);
    }

    void rendersAPageAtTheWidthAsked_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("width");
        // Pages count from zero, so the row named page 1 passes 0.
        QTest::newRow("page 1, narrow") << 0 << 300;
        QTest::newRow("page 1, board width") << 0 << 1240;
        QTest::newRow("page 2") << 1 << 620;
    }

    void rendersAPageAtTheWidthAsked()
    {
        QFETCH(int, page);
        QFETCH(int, width);
        PdfDocument document;
        QVERIFY(document.open(m_path));
        const QImage image = document.renderPage(page, width);
        QVERIFY(!image.isNull());
        QCOMPARE(image.width(), width);
        // Two pixels are left for rounding: at width 1240 the height must lie within 2 of 1240 *
        // kAspect.
        QVERIFY2(qAbs(image.height() - width * TwoPagePdf::kAspect) <= 2,
                 qPrintable(QString::number(image.height())));
        // The coloured band fills the top kBandShare of the page, so half that share is its middle
        // row. The second sample, three quarters down, must be plain paper.
        const int bandMiddle = static_cast<int>(image.height() * TwoPagePdf::kBandShare / 2);
        QVERIFY(TwoPagePdf::near(image.pixelColor(width / 2, bandMiddle), TwoPagePdf::band(page)));
        QVERIFY(TwoPagePdf::near(image.pixelColor(width / 2, image.height() * 3 / 4), Qt::white));
    }

    void refusesWhatIsNoDocument_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing file") << QByteArray() << "cannot open document:";
        QTest::newRow("text") << QByteArray("just some words\n") << "cannot";
        QTest::newRow("cut short") << QByteArray("%PDF-1.4\n1 0 obj\n<<") << "cannot";
    }

    void refusesWhatIsNoDocument()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        const QString path = m_dir.filePath(QStringLiteral("broken.pdf"));
        // The rows share this path, so an earlier row's file must go before the missing file row
        // can mean what it says.
        QFile::remove(path);
        if (!content.isEmpty()) {
            // The inner scope closes the file, which flushes the bytes to disk before the document
            // reads them.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        PdfDocument document;
        QVERIFY(document.open(m_path));
        // A failed open leaves nothing of the document before it either.
        QVERIFY(!document.open(path));
        QVERIFY2(document.error().startsWith(reason), qPrintable(document.error()));
        QVERIFY(!document.isOpen());
        QCOMPARE(document.pageCount(), 0);
        QVERIFY(document.renderPage(0, 100).isNull());
    }

    void rendersNothingOutOfRange_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("width");
        // The valid pages are 0 and 1, so -1 and 2 are the nearest values outside on either side.
        QTest::newRow("before the first page") << -1 << 100;
        QTest::newRow("after the last page") << 2 << 100;
        QTest::newRow("no width") << 0 << 0;
    }

    void rendersNothingOutOfRange()
    {
        QFETCH(int, page);
        QFETCH(int, width);
        PdfDocument document;
        QVERIFY(document.open(m_path));
        QVERIFY(document.renderPage(page, width).isNull());
        // A refused page or width is no reason to drop the document, unlike a failed open.
        QVERIFY(document.isOpen());
    }

    void closingLetsTheDocumentGo()
    {
        PdfDocument document;
        QVERIFY(document.open(m_path));
        document.close();
        QVERIFY(!document.isOpen());
        QCOMPARE(document.pageCount(), 0);
        QVERIFY(document.renderPage(0, 100).isNull());
        // It opens again afterwards.
        QVERIFY(document.open(m_path));
        QVERIFY(!document.renderPage(1, 100).isNull());
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

QTEST_MAIN(TestPdfDocument)
#include "tst_pdfdocument.moc"
