// Where a web view finds the web view library: beside BaseWidgets, else beside the
// program; without it, the view says so where the page would be, and logs it.  A helper
// program (webview_helper) runs from folders that hold copies of the libraries or not.

#include "paths/testpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TstDWebView : public QObject
{
    Q_OBJECT
private slots:
    void findsTheLibraryOrSaysItIsMissing_data();
    void findsTheLibraryOrSaysItIsMissing();
};

void TstDWebView::findsTheLibraryOrSaysItIsMissing_data()
{
    QTest::addColumn<bool>("webViewBesideBaseWidgets");
    QTest::addColumn<bool>("webViewBesideProgram");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("logged");

    QTest::newRow("beside BaseWidgets") << true << false << "engine=1 notice=0 opened=0"
                                        << "web engine loaded from {lib}/";
    QTest::newRow("beside the program") << false << true << "engine=1 notice=0 opened=0"
                                        << "web engine loaded from {program}/";
    QTest::newRow("nowhere") << false << false << "engine=0 notice=1 opened=0"
                             << "libWebView.so not found in {lib}/libWebView.so, "
                                "{program}/libWebView.so; web pages are not shown";
}

void TstDWebView::findsTheLibraryOrSaysItIsMissing()
{
    QFETCH(bool, webViewBesideBaseWidgets);
    QFETCH(bool, webViewBesideProgram);
    QFETCH(QString, shown);
    QFETCH(QString, logged);

    // The program in one folder, BaseWidgets in another, found through LD_LIBRARY_PATH
    // before the build folder the helper was linked against.
    QTemporaryDir place;
    QVERIFY(place.isValid());
    const QString programFolder = place.filePath(QStringLiteral("program"));
    const QString libraryFolder = place.filePath(QStringLiteral("lib"));
    QVERIFY(QDir().mkpath(programFolder));
    QVERIFY(QDir().mkpath(libraryFolder));
    const QString program = programFolder + QStringLiteral("/webview_helper");
    QVERIFY(QFile::copy(TestPaths::builtPath("WEBVIEW_HELPER_PATH"), program));
    QVERIFY(QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner));
    const QString baseWidgets = TestPaths::builtPath("BASEWIDGETS_PATH");
    QVERIFY(QFile::copy(baseWidgets, libraryFolder + '/' + QFileInfo(baseWidgets).fileName()));
    const QString webView = TestPaths::builtPath("WEBVIEW_PATH");
    if (webViewBesideBaseWidgets)
        QVERIFY(QFile::copy(webView, libraryFolder + QStringLiteral("/libWebView.so")));
    if (webViewBesideProgram)
        QVERIFY(QFile::copy(webView, programFolder + QStringLiteral("/libWebView.so")));

    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), libraryFolder);
    environment.insert(QStringLiteral("GLOG_logtostderr"), QStringLiteral("1"));
    // The view's engine starts no page here; as root it would refuse its sandbox.
    environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                       QStringLiteral("--disable-gpu"));
    helper.setProcessEnvironment(environment);
    helper.start(program, QStringList());
    QVERIFY(helper.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(helper.readAllStandardOutput()).trimmed();
    const QString errors = QString::fromLocal8Bit(helper.readAllStandardError());
    QVERIFY2(helper.exitStatus() == QProcess::NormalExit && helper.exitCode() == 0,
             qPrintable(errors));
    QCOMPARE(output, shown);
    logged.replace(QStringLiteral("{lib}"), libraryFolder);
    logged.replace(QStringLiteral("{program}"), programFolder);
    QVERIFY2(errors.contains(logged), qPrintable(errors));
}

QTEST_GUILESS_MAIN(TstDWebView)
#include "tst_dwebview.moc"
