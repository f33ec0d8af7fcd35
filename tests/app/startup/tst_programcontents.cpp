// What the built program carries: the seams the tests reach into the session with live in
// the test-support libraries, and neither the program nor the client libraries it loads
// from its own folder (at its start, or later as the members' media module or the web
// module) link any of them.  GStreamer, libnice, the web engine and MuPDF's libraries are
// not among what it loads at its start.

#include "paths/testpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

QString programPath()
{
    return TestPaths::binaryDir() + QStringLiteral("/bin/TarvinClass");
}

// Runs a binutils tool on a file and returns what it printed.
QString runTool(const QString &tool, const QStringList &arguments, QString *error)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        *error = tool + QStringLiteral(" failed: ")
            + QString::fromLocal8Bit(process.readAllStandardError()) + process.errorString();
        return QString();
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The program and every library it loads that lies in its own folder (ours, the client
// libraries among them), found through the libraries each one names as needed, and the
// modules opened from there later: the members' media module Roomcore opens
// (kRtcMediaModuleFile), the web module BaseWidgets opens (kDWebModuleFile) and the PDF
// module ClassroomUi opens (kPdfRenderModuleFile).
QStringList programFiles(QString *error)
{
    const QDir folder = QFileInfo(programPath()).dir();
    const QRegularExpression needed(QStringLiteral(R"(\(NEEDED\).*\[(.+)\])"));
    QStringList files { programPath() };
    for (int i = 0; i < files.size(); ++i) {
        const QString dynamic
            = runTool(QStringLiteral("readelf"), { "--dynamic", files.at(i) }, error);
        if (!error->isEmpty())
            return {};
        auto it = needed.globalMatch(dynamic);
        while (it.hasNext()) {
            const QString library = folder.filePath(it.next().captured(1));
            if (QFileInfo::exists(library) && !files.contains(library))
                files << library;
        }
    }
    for (const char *name :
         { "libRoomcoreMedia.so", "libBaseWidgetsWeb.so", "libClassroomPdf.so" }) {
        const QString module = folder.filePath(QString::fromLatin1(name));
        if (!QFileInfo::exists(module)) {
            *error = QStringLiteral("no module beside the program: ") + module;
            return {};
        }
        files << module;
    }
    return files;
}

// The functions and data defined in one file, demangled, one a line.
QString definedSymbols(const QString &file, QString *error)
{
    return runTool(QStringLiteral("nm"), { "--demangle", "--defined-only", file }, error);
}

} // namespace

class TstProgramContents : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void noTestSeam_data();
    void noTestSeam();
    void webSecurityStaysOn();
    void notLoadedAtStart_data();
    void notLoadedAtStart();

private:
    QStringList m_files;
    QString m_symbols;
};

void TstProgramContents::initTestCase()
{
    QString error;
    m_files = programFiles(&error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    for (const QString &file : qAsConst(m_files)) {
        m_symbols += definedSymbols(file, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    // The program's own code is listed, or the absence below would prove nothing.
    QVERIFY2(m_symbols.contains(QStringLiteral("ClassroomManager::start()")),
             qPrintable(QStringLiteral("no symbol table holds the session manager: ")
                        + m_files.join(QStringLiteral(", "))));
}

void TstProgramContents::noTestSeam_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::newRow("session process replaced") << QString(R"(ClassroomManager::setProcess\()");
    QTest::newRow("session timers scaled") << QString(R"(ClassroomManager::setTimerScale\()");
    QTest::newRow("room information wait changed")
        << QString(R"(ClassroomManager::setRoomInfoTimeoutMs\()");
    QTest::newRow("session reset") << QString(R"(ClassroomManager::resetSession\()");
    QTest::newRow("session test support") << QString(R"(\bClassroomManagerTesting::)");
    QTest::newRow("notice answering") << QString(R"(\bNoticeAnswerer::)");
    QTest::newRow("Roomcore test support") << QString(R"(\bRoomcoreTesting::)");
    QTest::newRow("Roomcore call journal") << QString(R"(\bRoomJournal::)");
    QTest::newRow("sent sync messages kept")
        << QString(R"(\bSyncChannel::(sentMessages|clearSentMessages|setRecording)\()");
    QTest::newRow("usage events kept")
        << QString(R"(\bEventTracting::(events|eventNames|clearEvents|setRecording)\()");
    QTest::newRow("remote-log reports kept")
        << QString(R"(\bStavelog::(reports|clearReports|setRecording)\()");
    QTest::newRow("remote-log settings read back")
        << QString(R"(\bStavelog::(isInitialized|productId|commonParam)\()");
    QTest::newRow("trusted hosts read back")
        << QString(R"(\b(DWebEnginePage|DWebPagePolicy)::trustedHosts\()");
    QTest::newRow("first-load period read back")
        << QString(R"(\bDWebEngineView::firstLoadTimeout\()");
    QTest::newRow("delivered frames counted")
        << QString(R"(\bDeliverTask::(deliveredCount|reset)\()");
    QTest::newRow("worker waited for") << QString(R"(\bGlobalMiscThread::waitForIdle\()");
    QTest::newRow("room file set")
        << QString(R"(\bConfigManager::(setLocalRoomFile|localRoomFile)\()");
    QTest::newRow("access manager replaced")
        << QString(R"(\bZRNetworkManager::(setAccessManager|setDefaultTimeoutMs)\()");
    // Members only tests called: they find the tiles and the stroke by what shows.
    QTest::newRow("seat tiles by getter")
        << QString(R"(\bUserVideoManager::(seatTile|stageTile)\()");
    QTest::newRow("live stroke picture by getter")
        << QString(R"(\bShapeDrawingPen::strokeImage\()");
    QTest::newRow("loading page by getter") << QString(R"(\bMainPanel::isLoadingPageVisible\()");
}

void TstProgramContents::noTestSeam()
{
    QFETCH(QString, pattern);
    const QRegularExpression seam(pattern);
    QVERIFY(seam.isValid());
    QStringList found;
    for (const QString &line : m_symbols.split(QLatin1Char('\n'))) {
        if (seam.match(line).hasMatch())
            found << line;
    }
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

// Pages from the network keep the browser's same-origin rules: the program never hands the
// web engine the switch that turns them off for every page.
void TstProgramContents::webSecurityStaysOn()
{
    QByteArray contents;
    for (const QString &file : qAsConst(m_files)) {
        QFile binary(file);
        QVERIFY2(binary.open(QIODevice::ReadOnly), qPrintable(binary.errorString()));
        contents += binary.readAll();
    }
    QVERIFY(contents.contains("single application check..."));
    QVERIFY(!contents.contains("disable-web-security"));
}

void TstProgramContents::notLoadedAtStart_data()
{
    QTest::addColumn<QString>("pattern");
    // A program that never connects members' media (the embedded room, the default) does
    // not load GStreamer's WebRTC stack at its start: only the media module needs it.
    QTest::newRow("media stack") << QString(R"(^\s*(libgst\S*|libnice\S*))");
    // Nor the web engine and what it brings, before it shows a web page: only the web
    // module needs them.
    QTest::newRow("web engine") << QString(R"(^\s*(libQt5WebEngine\S*|libQt5WebChannel\S*))");
    // Nor MuPDF's libraries (its scripts, HTML, JBIG2 and JPEG 2000 readers), before it
    // shows a PDF page: only the PDF module needs them.
    QTest::newRow("PDF renderer") << QString(
        R"(^\s*(libmujs\S*|libgumbo\S*|libjbig2dec\S*|libopenjp2\S*))");
}

// What the program loads at its start, by the libraries named as needed, all the way down.
void TstProgramContents::notLoadedAtStart()
{
    QFETCH(QString, pattern);
    QString error;
    const QString loaded = runTool(QStringLiteral("ldd"), { programPath() }, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The list is the program's, or the absence below would prove nothing.
    QVERIFY2(loaded.contains(QStringLiteral("libRoomcore.so")), qPrintable(loaded));
    const QRegularExpression unwanted(pattern, QRegularExpression::MultilineOption);
    QVERIFY(unwanted.isValid());
    QStringList found;
    auto it = unwanted.globalMatch(loaded);
    while (it.hasNext())
        found << it.next().captured(1);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral(", "))));
}

QTEST_GUILESS_MAIN(TstProgramContents)
#include "tst_programcontents.moc"
