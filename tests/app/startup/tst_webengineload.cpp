// The web engine is loaded with the first web view, not with the program: a process that
// links what the program links (the Shell library and the program's resources, each loaded
// whether used or not) holds no library of the web engine until a DWebEngineView is made,
// and then holds it, opened from beside BaseWidgets, with nothing said about the order of
// the engine's start.  An include that links the engine again into a client library
// fails here.
#include "BaseWidgets/dsharedglcontext.h"
#include "BaseWidgets/dwebengineview.h"

#include <QApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include <link.h>

namespace {

// The file names of every object the process has loaded now.
QStringList loadedObjects()
{
    QStringList names;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            if (info->dlpi_name && info->dlpi_name[0])
                static_cast<QStringList *>(data)->append(QString::fromLocal8Bit(info->dlpi_name));
            return 0;
        },
        &names);
    return names;
}

QStringList matching(const QStringList &names, const QString &pattern)
{
    const QRegularExpression expression(pattern);
    QStringList found;
    for (const QString &name : names) {
        if (expression.match(QFileInfo(name).fileName()).hasMatch())
            found << name;
    }
    return found;
}

const char kEngine[] = R"(^libQt5WebEngine(Core|Widgets)?\.so)";

QStringList g_messages;

void keepMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}

} // namespace

class TestWebEngineLoad : public QObject
{
    Q_OBJECT
private slots:
    void engineComesWithTheFirstView();
};

void TestWebEngineLoad::engineComesWithTheFirstView()
{
    const QStringList atStart = loadedObjects();
    // The program's libraries are all there, or the absence below would prove nothing.
    for (const QString &library :
         { QStringLiteral("libShell.so"), QStringLiteral("libClassroomUi.so"),
           QStringLiteral("libClientBase.so"), QStringLiteral("libBaseWidgets.so") })
        QVERIFY2(!matching(atStart, QStringLiteral("^%1$").arg(QRegularExpression::escape(library)))
                      .isEmpty(),
                 qPrintable(library + QStringLiteral(" not loaded: ") + atStart.join(' ')));
    QVERIFY2(matching(atStart, QString::fromLatin1(kEngine)).isEmpty(),
             qPrintable(matching(atStart, QString::fromLatin1(kEngine)).join(' ')));
    QVERIFY2(matching(atStart, QStringLiteral("^libBaseWidgetsWeb\\.so$")).isEmpty(),
             qPrintable(atStart.join(' ')));

    // A window drawn before any web view loads nothing of it either.
    QWidget window;
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(matching(loadedObjects(), QString::fromLatin1(kEngine)).isEmpty());

    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
    {
        DWebEngineView view(true);
        view.resize(200, 100);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }
    qInstallMessageHandler(previous);

    const QStringList after = loadedObjects();
    QVERIFY2(matching(after, QStringLiteral("^libQt5WebEngineCore\\.so")).size() == 1,
             qPrintable(after.join(' ')));
    const QStringList module = matching(after, QStringLiteral("^libBaseWidgetsWeb\\.so$"));
    QCOMPARE(module.size(), 1);
    const QStringList baseWidgets = matching(after, QStringLiteral("^libBaseWidgets\\.so$"));
    QCOMPARE(QFileInfo(module.first()).canonicalPath(),
             QFileInfo(baseWidgets.first()).canonicalPath());
    // The shared OpenGL context was there before the engine: nothing was said about it.
    QVERIFY(!DSharedGlContext::isPending());
    QVERIFY2(matching(g_messages, QStringLiteral("(?i)WebEngine|OpenGL|share")).isEmpty(),
             qPrintable(g_messages.join('\n')));
}

int main(int argc, char *argv[])
{
    // As the program starts (main.cpp): the shared context is named before the
    // application object and made by the first web view.
    DSharedGlContext::reserve();
    QApplication app(argc, argv);
    TestWebEngineLoad test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webengineload.moc"
