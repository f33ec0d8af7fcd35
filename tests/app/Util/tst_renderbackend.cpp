/*
 * Checks how the OpenGL backend is chosen and applied at start-up. chooseRenderBackend gets a
 * requested name and a program folder; the tests compare the name it returns, the Qt application
 * attributes it sets and the names of the OpenGL library files it leaves in that folder. For
 * restartWithD3d a forked child makes the call, because a restart that works replaces the calling
 * process and would take the test program with it. The attributes and the LocalSetting singleton
 * belong to the whole process, so a test sets what it depends on before its call.
 */
#include "app/Util/renderbackend.h"
#include "roomcore/localsetting.h"
#include "paths/testpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The order is shared with the names in attributesSet, which pairs the two lists by index; a new
// attribute needs its name at the same place there.
const QVector<Qt::ApplicationAttribute> kGlAttributes { Qt::AA_ShareOpenGLContexts,
                                                        Qt::AA_UseDesktopOpenGL,
                                                        Qt::AA_UseSoftwareOpenGL,
                                                        Qt::AA_UseOpenGLES };

// Lists the attributes now set, in the order of kGlAttributes. The rows below must name them in
// that order: { "desktop", "share" } would not equal the { "share", "desktop" } returned here.
QStringList attributesSet()
{
    const QStringList names { "share", "desktop", "software", "gles" };
    QStringList set;
    for (int i = 0; i < kGlAttributes.size(); ++i) {
        if (QCoreApplication::testAttribute(kGlAttributes.at(i)))
            set << names.at(i);
    }
    return set;
}

void createFile(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class TestRenderBackend : public QObject
{
    Q_OBJECT
private slots:
    void choosesByOptionTestConfigAndFlag_data();
    void choosesByOptionTestConfigAndFlag();
    void movesTheSoftwareLibrary_data();
    void movesTheSoftwareLibrary();
    void restartReplacesTheProcess_data();
    void restartReplacesTheProcess();
};

// An empty testConfig means that no testconfig.ini is written for the row. The expected name is
// compared as well as the attributes, since "d3d" may come from the option or from the unsupported
// flag.
void TestRenderBackend::choosesByOptionTestConfigAndFlag_data()
{
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QString>("testConfig");
    QTest::addColumn<bool>("supported");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("attributes");

    QTest::newRow("no option") << ""
                               << "" << true << "desktop" << QStringList { "share", "desktop" };
    QTest::newRow("desktop") << "desktop"
                             << "" << true << "desktop" << QStringList { "share", "desktop" };
    QTest::newRow("desktop, unsupported")
        << "desktop"
        << "" << false << "d3d" << QStringList { "share", "gles" };
    // An empty option counts as desktop first and then meets the flag, so it ends at d3d just as
    // the explicit "desktop" does.
    QTest::newRow("no option, unsupported")
        << ""
        << "" << false << "d3d" << QStringList { "share", "gles" };
    // The flag is false here too, yet soft stays: lack of support turns only the desktop choice
    // into d3d.
    QTest::newRow("soft") << "soft"
                          << "" << false << "soft" << QStringList { "share", "software" };
    QTest::newRow("d3d") << "d3d"
                         << "" << true << "d3d" << QStringList { "share", "gles" };
    // An unknown name comes back unchanged and sets nothing, not even the share attribute that the
    // known backends have in common.
    QTest::newRow("upper case selects nothing") << "DESKTOP"
                                                << "" << true << "DESKTOP" << QStringList {};
    QTest::newRow("test config replaces the option")
        << "desktop"
        << "soft" << true << "soft" << QStringList { "share", "software" };
    // Shows the order of the steps: the file first turns "soft" into "desktop", then the false
    // flag turns "desktop" into "d3d". With the flag applied before the file, the result would be
    // desktop.
    QTest::newRow("test config cannot bring back desktop")
        << "soft"
        << "desktop" << false << "d3d" << QStringList { "share", "gles" };
}

void TestRenderBackend::choosesByOptionTestConfigAndFlag()
{
    QFETCH(QString, requested);
    QFETCH(QString, testConfig);
    QFETCH(bool, supported);
    QFETCH(QString, chosen);
    QFETCH(QStringList, attributes);

    // Attributes set by one row would still be set in the next and show up in its list.
    for (Qt::ApplicationAttribute attribute : kGlAttributes)
        QCoreApplication::setAttribute(attribute, false);
    LocalSetting::instance()->setOpenglSupported(supported);
    QTemporaryDir program;
    // The block closes the file, and so flushes it, before chooseRenderBackend looks for it. For
    // the value "soft" the file holds the one line opengl=soft.
    if (!testConfig.isEmpty()) {
        QFile config(program.filePath("testconfig.ini"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("opengl=" + testConfig.toUtf8() + "\n");
    }
    QCOMPARE(chooseRenderBackend(requested, program.path()), chosen);
    QCOMPARE(attributesSet(), attributes);
    QCOMPARE(LocalSetting::instance()->isOpenglSupported(), supported); // the choice never stores
}

void TestRenderBackend::movesTheSoftwareLibrary_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    const QString sys = "opengl32.dll";
    const QString sw = "opengl32sw.dll";
    // With desktop a lone opengl32.dll ends up as opengl32sw.dll; with soft the next row expects
    // the opposite rename.
    QTest::newRow("desktop, system name only")
        << "desktop" << QStringList { sys } << QStringList { sw };
    QTest::newRow("soft, software name only")
        << "soft" << QStringList { sw } << QStringList { sys };
    // When both names are taken there is no rename, so neither file is lost.
    QTest::newRow("desktop, both")
        << "desktop" << QStringList { sys, sw } << QStringList { sys, sw };
    QTest::newRow("soft, both") << "soft" << QStringList { sys, sw } << QStringList { sys, sw };
    QTest::newRow("d3d leaves it") << "d3d" << QStringList { sys } << QStringList { sys };
    QTest::newRow("none") << "desktop" << QStringList {} << QStringList {};
}

void TestRenderBackend::movesTheSoftwareLibrary()
{
    QFETCH(QString, backend);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    // With the flag false the desktop rows would turn into d3d, which leaves the files alone, and
    // no rename would be seen.
    LocalSetting::instance()->setOpenglSupported(true);
    QTemporaryDir program;
    for (const QString &name : before)
        createFile(program.filePath(name));
    chooseRenderBackend(backend, program.path());
    // Sorting by name puts opengl32.dll before opengl32sw.dll, as '.' comes before 's'; the
    // expected lists are written in that order.
    QCOMPARE(QDir(program.path()).entryList(QDir::Files, QDir::Name), after);
}

namespace {

// Tells a call that came back from a program that took over: the replaced child is expected to
// exit with 0, so this value must differ from 0.
constexpr int kRestartReturned = 42;

// Forks a child of this test that restarts itself with these arguments; answers the
// child's id and its exit status (-1 when it did not end in time).
QPair<pid_t, int> restartInChild(QList<QByteArray> arguments)
{
    // The pointers lead into the buffers of the by-value parameter, which stays alive through the
    // call; the caller's list is not touched.
    std::vector<char *> argv;
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    const pid_t child = ::fork();
    if (child == 0) {
        // Comes back only when the restart failed. The child then leaves by _exit, which skips
        // exit handlers and does not flush the output buffers copied from the parent, so no test
        // output appears twice.
        restartWithD3d(int(argv.size()), argv.data());
        ::_exit(kRestartReturned);
    }
    int status = 0;
    QElapsedTimer waited;
    waited.start();
    // With WNOHANG waitpid answers 0 while the child still runs, which lets the loop keep its own
    // limit of 20 s. A child past it is killed and then waited for, so that no zombie stays
    // behind.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (waited.elapsed() > 20000) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return { child, -1 };
        }
        QThread::msleep(10);
    }
    // A child ended by a signal has no exit status and gives -1 as well.
    return { child, WIFEXITED(status) ? WEXITSTATUS(status) : -1 };
}

} // namespace

void TestRenderBackend::restartReplacesTheProcess_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("the program by its path")
        << TestPaths::builtPath("ARGS_ECHO_PATH").toUtf8() << 0 << true;
    // The exec fails, so the child reaches its _exit with 42 and no output file appears.
    QTest::newRow("no such program: logged, returns")
        << QByteArray("/nonexistent/TarvinClass") << kRestartReturned << false;
}

void TestRenderBackend::restartReplacesTheProcess()
{
    QFETCH(QByteArray, program);
    QFETCH(int, exitCode);
    QFETCH(bool, replaced);
    QTemporaryDir dir;
    const QString out = dir.filePath("args.txt");
    // Set before the fork: the child inherits the environment and passes it on to the program that
    // replaces it.
    qputenv("ARGS_ECHO_FILE", QFile::encodeName(out));
    // The space, the semicolon and the quote would be split or changed if the arguments were
    // joined into one command line or went through a shell.
    const QList<QByteArray> arguments { program, "--nickname", "Teacher Li",
                                        "--cookies=sid=1; path=/", "quote\"d" };

    const QPair<pid_t, int> child = restartInChild(arguments);
    QCOMPARE(child.second, exitCode);
    QCOMPARE(QFile::exists(out), replaced);
    if (!replaced)
        return;
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The first line holds the process id, the lines after it the arguments without the program's
    // own path. An exec keeps the id, so an equal id shows that no second process was started.
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // The same process, now running the program, with every argument intact.
    QCOMPARE(lines.value(0).toLongLong(), qint64(child.first));
    QCOMPARE(lines.mid(1),
             QStringList({ "--nickname", "Teacher Li", "--cookies=sid=1; path=/", "quote\"d" }));
}

// No application object is made, because Qt wants attributes such as AA_ShareOpenGLContexts set
// before there is one.
QTEST_APPLESS_MAIN(TestRenderBackend)
#include "tst_renderbackend.moc"
