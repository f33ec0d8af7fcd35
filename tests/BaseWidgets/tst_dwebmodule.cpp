// The web module is opened when the first web view is made: a module that cannot be opened,
// has no entry or is of another build is refused with a reason that says so, and nothing
// of it is called; the one beside BaseWidgets opens.  A program whose BaseWidgets finds no
// usable module beside it shows views that say the page cannot be shown, whose open()
// fails and whose owners hear that the load failed; the reason is logged once.
#include "BaseWidgets/dwebmodule.h"

#include "BaseWidgets/dwebengineview.h"
#include "BaseWidgets/dwebmoduleapi.h"
#include "BaseWidgets/dwebviewbackend.h"
#include "BaseWidgets/dwebviewbackendhost.h"

#include "paths/testpaths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cstdio>
#include <cstring>

namespace {

// Takes what a view's engine side tells, and drops it.
class IdleHost : public DWebViewBackendHost
{
public:
    void onLoadStarted() override { }
    void onLoadFinished(bool) override { }
    void onLoadFailed() override { }
    void onUrlChanged(const QUrl &) override { }
    void onTitleChanged(const QString &) override { }
    void onRenderProcessEnded(RenderProcessEnd, int) override { }
    void onConsoleError(const QString &) override { }
};

const char kChildArgument[] = "--view-without-module";

// The child's side: two views in a process whose BaseWidgets has no usable module beside
// it.  Prints what a user and an owner would see, one fact a line.
int runViews(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::printf("folder=%s\n", qPrintable(DWebModule::baseWidgetsFolder()));
    for (int i = 0; i < 2; ++i) {
        DWebEngineView view(true);
        view.resize(400, 300);
        view.show();
        QSignalSpy finished(&view, &DWebEngineView::loadFinished);
        const bool opened = view.open(QUrl(QStringLiteral("qrc:/page.html")));
        const bool heard = finished.wait(5000);
        auto *notice = view.findChild<QLabel *>(QStringLiteral("pageFailureNotice"));
        auto *reload = view.findChild<QPushButton *>(QStringLiteral("reloadBtn"));
        QVariant answer = QStringLiteral("(none)");
        bool answered = false;
        view.runJavaScript(QStringLiteral("1 + 1"), [&](const QVariant &value) {
            answer = value;
            answered = true;
        });
        answered = answered || QTest::qWaitFor([&] { return answered; }, 5000);
        std::printf("open=%d finished=%d ok=%d notice=%d covers=%d reload=%d answer=%s\n",
                    opened ? 1 : 0, heard ? 1 : 0,
                    heard && finished.first().first().toBool() ? 1 : 0,
                    notice && notice->isVisible() ? 1 : 0,
                    notice && notice->geometry() == view.rect() ? 1 : 0,
                    reload && reload->isVisible() ? 1 : 0,
                    answered && !answer.isValid() ? "invalid" : qPrintable(answer.toString()));
        if (notice)
            std::printf("text=%s\n", qPrintable(notice->text()));
        std::printf("url=%s\n", qPrintable(view.url().toString()));
    }
    std::fflush(stdout);
    return 0;
}

} // namespace

class TestDWebModule : public QObject
{
    Q_OBJECT
private slots:
    void refusedWithTheReason_data();
    void refusedWithTheReason();
    void moduleBesideBaseWidgetsOpens();
    void viewWithoutAUsableModule_data();
    void viewWithoutAUsableModule();
};

void TestDWebModule::refusedWithTheReason_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("reason");

    const QString absent = QDir::temp().filePath(
        QStringLiteral("no-such-folder/%1").arg(QLatin1String(kDWebModuleFile)));
    QTest::newRow("absent") << absent << QStringList { QStringLiteral("the web module"), absent };
    QTest::newRow("relative name") << QString::fromLatin1(kDWebModuleFile)
                                   << QStringList { QStringLiteral("the web module"),
                                                    QStringLiteral("not an absolute file name") };
    QTest::newRow("not a library")
        << QStringLiteral("<text file>") << QStringList { QStringLiteral("the web module") };
    // A library with no entry: BaseWidgets' own.
    const QString baseWidgets = TestPaths::builtPath("BASEWIDGETS_PATH");
    QTest::newRow("no entry") << baseWidgets
                              << QStringList { QStringLiteral("the web module's entry"),
                                               QString::fromLatin1(kDWebModuleEntry) };
    const QString stale = TestPaths::builtPath("STALE_WEB_MODULE");
    QTest::newRow("of another build")
        << stale
        << QStringList { QStringLiteral("the web module of this build"), stale,
                         QStringLiteral("of version %1, not %2")
                             .arg(kDWebModuleVersion + 1)
                             .arg(kDWebModuleVersion) };
}

void TestDWebModule::refusedWithTheReason()
{
    QFETCH(QString, path);
    QFETCH(QStringList, reason);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    if (path == QLatin1String("<text file>")) {
        path = folder.filePath(QString::fromLatin1(kDWebModuleFile));
        QFile text(path);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a library\n");
    }

    const DWebModule module(path);
    QVERIFY(!module.isLoaded());
    for (const QString &part : reason)
        QVERIFY2(module.error().contains(part), qPrintable(module.error()));
    IdleHost host;
    QWidget parent;
    QVERIFY(!module.makeView(true, host, &parent));
    QVERIFY(parent.children().isEmpty());
}

void TestDWebModule::moduleBesideBaseWidgetsOpens()
{
    // Opened by name only: nothing of the web engine is called here, the view tests do.
    QCOMPARE(QFileInfo(DWebModule::baseWidgetsFolder()).canonicalFilePath(),
             QFileInfo(TestPaths::builtPath("BASEWIDGETS_PATH")).canonicalPath());
    const DWebModule &module = DWebModule::shared();
    QVERIFY2(module.isLoaded(), qPrintable(module.error()));
    QVERIFY(module.error().isEmpty());
}

void TestDWebModule::viewWithoutAUsableModule_data()
{
    // What lies beside the copy of BaseWidgets the child loads: nothing, or the module of
    // another build.
    QTest::addColumn<QString>("beside");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QString() << QStringLiteral("the web module (");
    QTest::newRow("of another build") << TestPaths::builtPath("STALE_WEB_MODULE")
                                      << QStringLiteral("the web module of this build");
}

void TestDWebModule::viewWithoutAUsableModule()
{
    QFETCH(QString, beside);
    QFETCH(QString, reason);
    // A copy of BaseWidgets in a folder of its own, found before the built one.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString baseWidgets = TestPaths::builtPath("BASEWIDGETS_PATH");
    QVERIFY(QFile::copy(baseWidgets, folder.filePath(QFileInfo(baseWidgets).fileName())));
    if (!beside.isEmpty())
        QVERIFY(QFile::copy(beside, folder.filePath(QString::fromLatin1(kDWebModuleFile))));

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), folder.path());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(kChildArgument) });
    QVERIFY(child.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(child.readAllStandardError());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             qPrintable(out + err));

    // The child ran on the copy, or what follows would prove nothing.
    QVERIFY2(out.contains(QStringLiteral("folder=") + folder.path() + QLatin1Char('\n')),
             qPrintable(out));
    // Each view says the page cannot be shown, over the whole view, with nothing to reload;
    // open() fails and the owner hears that the load failed; a script has no page to ask.
    const QString seen
        = QStringLiteral("open=0 finished=1 ok=0 notice=1 covers=1 reload=0 answer=invalid\n");
    QCOMPARE(out.count(seen), 2);
    QVERIFY2(out.contains(QStringLiteral("text=This page cannot be shown")), qPrintable(out));
    // The page asked for stays the view's address, for the owners' reports of the load.
    QCOMPARE(out.count(QStringLiteral("url=qrc:/page.html\n")), 2);
    // Why, once for the process.
    const QString logged = QStringLiteral("web pages cannot be shown: ") + reason;
    QVERIFY2(err.count(logged) == 1, qPrintable(err));
}

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], kChildArgument) == 0)
        return runViews(argc, argv);
    QApplication app(argc, argv);
    TestDWebModule test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dwebmodule.moc"
