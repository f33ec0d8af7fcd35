// What the built program carries: the seams the tests reach into the session with live in
// the test-support libraries, and the program links none of them.

#include "paths/testpaths.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

QString programPath()
{
    return TestPaths::binaryDir() + QStringLiteral("/bin/TarvinClass");
}

// The functions and data defined in the program, demangled, one a line.
QString definedSymbols(QString *error)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), { "--demangle", "--defined-only", programPath() });
    if (!nm.waitForFinished(60000) || nm.exitStatus() != QProcess::NormalExit
        || nm.exitCode() != 0) {
        *error = QStringLiteral("nm failed: ") + QString::fromLocal8Bit(nm.readAllStandardError())
            + nm.errorString();
        return QString();
    }
    return QString::fromLocal8Bit(nm.readAllStandardOutput());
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

private:
    QString m_symbols;
};

void TstProgramContents::initTestCase()
{
    QString error;
    m_symbols = definedSymbols(&error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The program's own code is listed, or the absence below would prove nothing.
    QVERIFY2(m_symbols.contains(QStringLiteral("ClassroomManager::start()")),
             "the program has no symbol table to look into");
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
    QFile program(programPath());
    QVERIFY2(program.open(QIODevice::ReadOnly), qPrintable(program.errorString()));
    const QByteArray contents = program.readAll();
    QVERIFY(contents.contains("single application check..."));
    QVERIFY(!contents.contains("disable-web-security"));
}

QTEST_GUILESS_MAIN(TstProgramContents)
#include "tst_programcontents.moc"
