// The board's PDF page on the teacher's side: the document comes from a class server (a
// loopback server of the test), a failed download says so and can be tried again, what is
// no document is not kept, the navigator turns the pages within the document, and the
// downloaded copy's name never leaves its folder.

#include "Forms/Board/Module/Pdf/pdfmodule.h"

#include "twopagepdf.h"

#include "Canvas/canvasconfig.h"
#include "app/Controls/dpiutil.h"
#include "http/localhttpserver.h"

#include "roomcore/datacenter.h"
#include "roomcore/pdfmanager.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"
#include "utilcore/pathutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Drives a PdfModule widget through real HTTP requests and judges it by its named child widgets,
// its page count and the number of requests the server saw. Before each test a clean room, an
// empty folder of copies, a new server and a visible host window are set up. A download test first
// tells the server what to answer, then opens the address, then waits with the QTRY macros,
// because the download finishes in the event loop. The file name tests call localFileName alone
// and need no download.
class TestPdfModule : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void aFailedDownloadOffersARetry();
    void whatIsNoDocumentIsNotKept();
    void onlyWebAddressesAreFetched_data();
    void onlyWebAddressesAreFetched();
    void theNavigatorTurnsPagesWithinTheDocument();
    void theCopysNameStaysInItsFolder_data();
    void theCopysNameStaysInItsFolder();

private:
    void open(const QString &path);
    bool failureShown() const;
    QPushButton *button(const char *name) const;
    QString label() const;

    QTemporaryDir m_dir;
    // The document's bytes stay in memory, so a test can switch the server's answer to them at any
    // moment.
    QByteArray m_pdf;
    std::unique_ptr<LocalHttpServer> m_server;
    std::unique_ptr<QWidget> m_host;
    // Owned by m_host as its parent, so it is gone once cleanup has run and valid again only after
    // the next init.
    PdfModule *m_module = nullptr;
};

void TestPdfModule::initTestCase()
{
    // Qt needs the type registered to carry it in queued signals.
    qRegisterMetaType<CanvasProtocolPtr>();
    CanvasConfig::instance()->setLayoutReady(true);
    const QString path = m_dir.filePath(QStringLiteral("w.pdf"));
    QVERIFY(TwoPagePdf::write(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    m_pdf = file.readAll();
}

void TestPdfModule::init()
{
    // The managers are singletons that outlive a test, so roles, ids and pages would otherwise
    // leak from one case into the next.
    RoomcoreTesting::resetRoom();
    DpiUtil::init();
    UserManager::instance()->setRole(1);
    // The user and the teacher share one id, which makes the local user the teacher of the room.
    UserManager::instance()->setUserId(QStringLiteral("t-1"));
    UserManager::instance()->setTeacherId(QStringLiteral("t-1"));
    DataCenter::instance()->setClassroomModel(std::make_shared<ClassroomModel>());
    // Every case fetches afresh.
    QDir(PathUtil::getClassAppDataPdfDir()).removeRecursively();
    m_server = std::make_unique<LocalHttpServer>();
    QVERIFY(m_server->start());
    m_host = std::make_unique<QWidget>();
    m_host->resize(620, 400);
    m_module = new PdfModule(m_host.get());
    m_module->resize(m_host->size());
    // A child widget counts as visible only while its ancestors are shown, so failureShown could
    // never be true with a hidden host.
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
}

void TestPdfModule::cleanup()
{
    // The host takes the module with it, so the server outlives the widget that talks to it.
    m_host.reset();
    m_server.reset();
}

void TestPdfModule::open(const QString &path)
{
    m_module->init(QStringLiteral("Worksheet"), m_server->url(path), 0);
}

// False covers both a failure widget that does not exist and one that is hidden.
bool TestPdfModule::failureShown() const
{
    const QWidget *failure = m_module->findChild<QWidget *>(QStringLiteral("pdf_failure"));
    return failure && failure->isVisible();
}

// The lookup goes by object name, so renaming a button in the module has to be matched in these
// tests.
QPushButton *TestPdfModule::button(const char *name) const
{
    return m_module->findChild<QPushButton *>(QLatin1String(name));
}

QString TestPdfModule::label() const
{
    return m_module->findChild<QLabel *>(QStringLiteral("label"))->text();
}

void TestPdfModule::aFailedDownloadOffersARetry()
{
    // The 404 comes with a body, so the module must go by the status and not by having received
    // some bytes.
    m_server->serve(QStringLiteral("/w.pdf"), "gone", 404);
    open(QStringLiteral("/w.pdf"));
    QTRY_VERIFY(failureShown());
    QVERIFY(!m_module->findChild<QLabel *>(QStringLiteral("pdf_loading"))->isVisible());
    QCOMPARE(m_module->pageCount(), 0);

    m_server->serve(QStringLiteral("/w.pdf"), m_pdf);
    // The retry is given no address: the module has to remember the one it was opened with.
    QTest::mouseClick(button("pdf_retry"), Qt::LeftButton);
    QTRY_COMPARE(m_module->pageCount(), 2);
    QVERIFY(!failureShown());
    QCOMPARE(label(), QStringLiteral("1/2"));
    // One request failed and one was the retry; a third would mean the module repeats downloads on
    // its own.
    QCOMPARE(m_server->requests(QStringLiteral("/w.pdf")), 2);
}

void TestPdfModule::whatIsNoDocumentIsNotKept()
{
    m_server->serve(QStringLiteral("/w.pdf"), "<html>not a document</html>");
    open(QStringLiteral("/w.pdf"));
    QTRY_VERIFY(failureShown());
    QCOMPARE(m_module->pageCount(), 0);
    // The next try fetches the document again instead of opening what came.
    m_server->serve(QStringLiteral("/w.pdf"), m_pdf);
    QTest::mouseClick(button("pdf_retry"), Qt::LeftButton);
    QTRY_COMPARE(m_module->pageCount(), 2);
    // A count of 1 would mean the retry had opened a stored copy of the HTML.
    QCOMPARE(m_server->requests(QStringLiteral("/w.pdf")), 2);
}

void TestPdfModule::onlyWebAddressesAreFetched_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("local file") << "file:///etc/passwd";
    QTest::newRow("no scheme") << "w.pdf";
    // The host is a plain loopback address, so the scheme alone must cause the refusal.
    QTest::newRow("other scheme") << "ftp://127.0.0.1/w.pdf";
    QTest::newRow("nothing") << "";
}

void TestPdfModule::onlyWebAddressesAreFetched()
{
    QFETCH(QString, address);
    m_module->init(QStringLiteral("Worksheet"), address, 0);
    // Checked without waiting: the refusal has to be on screen by the time init returns.
    QVERIFY(failureShown());
    QCOMPARE(m_module->pageCount(), 0);
}

void TestPdfModule::theNavigatorTurnsPagesWithinTheDocument()
{
    m_server->serve(QStringLiteral("/w.pdf"), m_pdf);
    open(QStringLiteral("/w.pdf"));
    QTRY_COMPARE(m_module->pageCount(), 2);
    QPushButton *previous = button("previous");
    QPushButton *next = button("next");
    // The page count can be there before the button is enabled, so this waits instead of checking
    // once.
    QTRY_VERIFY(next->isEnabled());
    QVERIFY(!previous->isEnabled());

    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(label(), QStringLiteral("2/2"));
    // The label counts from one and PdfManager from zero, so 2/2 goes with index 1. Both must have
    // changed by the time the click returns.
    QCOMPARE(PdfManager::instance()->pageIndex(), 1);
    QTRY_VERIFY(previous->isEnabled());
    QVERIFY(!next->isEnabled());
    // Called directly because a disabled button ignores clicks, which would leave the module's own
    // limit untested.
    m_module->onNext(); // past the last page: nothing
    QCOMPARE(m_module->currentPage(), 1);

    QTest::mouseClick(previous, Qt::LeftButton);
    QCOMPARE(label(), QStringLiteral("1/2"));
    QCOMPARE(PdfManager::instance()->pageIndex(), 0);
    m_module->onPrevious(); // before the first page: nothing
    QCOMPARE(m_module->currentPage(), 0);
}

void TestPdfModule::theCopysNameStaysInItsFolder_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("ending"); // empty: only the digest names it
    QTest::newRow("plain name") << "https://h/docs/w.pdf"
                                << "_w.pdf";
    QTest::newRow("climbing name") << "https://h/docs/.."
                                   << "";
    // %2E%2E decodes to two dots, so a check made only on the encoded text would miss it.
    QTest::newRow("encoded climb") << "https://h/docs/%2E%2E"
                                   << "";
    // %2F decodes to a slash, giving a/../../x.pdf, of which only the part after the last slash
    // may remain.
    QTest::newRow("encoded separator") << "https://h/docs/a%2F..%2F..%2Fx.pdf"
                                       << "_x.pdf";
    // %5C decodes to a backslash, which does not separate URL paths, so the last segment is the
    // whole of ..\..\x.pdf.
    QTest::newRow("backslashes") << "https://h/docs/..%5C..%5Cx.pdf"
                                 << "";
    QTest::newRow("no name") << "https://h/"
                             << "";
    // The name comes from the path, here get; the slashes and dots in the query play no part.
    QTest::newRow("query") << "https://h/get?file=../../x.pdf"
                           << "_get";
}

void TestPdfModule::theCopysNameStaysInItsFolder()
{
    QFETCH(QString, address);
    QFETCH(QString, ending);
    const QString name = PdfModule::localFileName(address);
    const QString folder = PathUtil::getClassAppDataPdfDir();
    // Were the name two dots, cleanPath would resolve it to the parent folder and the comparison
    // would fail. Folder and name are joined directly, so the folder string has to end with a
    // separator.
    QVERIFY(!name.isEmpty());
    // Resolved as the file system would, the copy is a file right in the folder.
    QCOMPARE(QFileInfo(QDir::cleanPath(folder + name)).path(), QDir::cleanPath(folder));
    // Backslashes need their own check, since outside Windows cleanPath treats them as ordinary
    // characters.
    QVERIFY2(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')),
             qPrintable(name));
    // Of the 36 characters, .pdf takes 4, which leaves 32 for the digest and no room for any part
    // of the address.
    if (ending.isEmpty())
        QVERIFY2(name.endsWith(QLatin1String(".pdf")) && name.size() == 36, qPrintable(name));
    else
        QVERIFY2(name.endsWith(ending), qPrintable(name));
}

QTEST_MAIN(TestPdfModule)
#include "tst_pdfmodule.moc"
