// The PDF module is opened with the first PDF document: a module that cannot be opened,
// has no entry or is of another build is refused with a reason that says so, and nothing
// of it is called; the one beside ClassroomUi opens, and its documents render.
#include "Forms/Board/Module/Pdf/pdfbackend.h"
#include "Forms/Board/Module/Pdf/pdfdocument.h"
#include "Forms/Board/Module/Pdf/pdfrendermodule.h"
#include "Forms/Board/Module/Pdf/pdfrendermoduleapi.h"
#include "twopagepdf.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

// Covers two sides of loading: paths that must be refused, checked row by row on a module built
// from that path, and the shared module, which has to open and draw a real document.
class TestPdfRenderModule : public QObject
{
    Q_OBJECT
private slots:
    void refusesWhatItCannotUse_data();
    void refusesWhatItCannotUse();
    void moduleBesideTheLibraryRenders();
};

// Pairs a path with a piece of text that the refusal must contain. Two rows take their library
// from NO_ENTRY_MODULE and STALE_PDF_MODULE, so whatever runs the test has to set both.
void TestPdfRenderModule::refusesWhatItCannotUse_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a bare name") << QString::fromLatin1(kPdfRenderModuleFile)
                                 << QStringLiteral("not an absolute file name");
    QTest::newRow("no such file") << QDir::temp().filePath(QStringLiteral("no-such-module.so"))
                                  << QStringLiteral("no-such-module.so");
    QTest::newRow("a library without the entry")
        << qEnvironmentVariable("NO_ENTRY_MODULE") << QString::fromLatin1(kPdfRenderModuleEntry);
    QTest::newRow("a module of another build")
        << qEnvironmentVariable("STALE_PDF_MODULE") << QStringLiteral("of version");
}

void TestPdfRenderModule::refusesWhatItCannotUse()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    const PdfRenderModule module(path);
    QVERIFY(!module.isLoaded());
    QVERIFY2(module.error().contains(reason), qPrintable(module.error()));
    // A refused module must give back no document, so a caller can test the result itself.
    QVERIFY(!module.makeDocument());
}

void TestPdfRenderModule::moduleBesideTheLibraryRenders()
{
    const PdfRenderModule &module = PdfRenderModule::shared();
    // Checked before any document is opened, so a module that did not load shows its own reason
    // here.
    QVERIFY2(module.isLoaded(), qPrintable(module.error()));
    // Canonical paths resolve links and "..", so two spellings of one folder compare equal.
    QCOMPARE(QFileInfo(PdfRenderModule::libraryFolder()).canonicalFilePath(),
             QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath());
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("two.pdf"));
    QVERIFY(TwoPagePdf::write(path));
    PdfDocument document;
    QVERIFY2(document.open(path), qPrintable(document.error()));
    QCOMPARE(document.pageCount(), 2);
    // Pages count from zero, so index 1 is the second page. At 210 pixels wide an A4 page is about
    // 297 high and its band about 99, which puts the pixel (105, 10) well inside the green.
    const QImage page = document.renderPage(1, 210);
    QCOMPARE(page.width(), 210);
    QVERIFY(TwoPagePdf::near(page.pixelColor(105, 10), TwoPagePdf::band(1)));
    // A failed open must also drop the document that was open before it, and leave a reason
    // behind.
    QVERIFY(!document.open(folder.filePath(QStringLiteral("missing.pdf"))));
    QVERIFY(!document.isOpen());
    QVERIFY(!document.error().isEmpty());
}

QTEST_MAIN(TestPdfRenderModule)
#include "tst_pdfrendermodule.moc"
