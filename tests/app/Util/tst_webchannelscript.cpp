#include "app/Util/commonhelper.h"

#include "BaseWidgets/dsharedglcontext.h"
#include "BaseWidgets/dwebengineview.h"
#include "BaseWidgets/dwebnavigationfilter.h"
#include "BaseWidgets/dwebpagepolicy.h"

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

// The answer of a script run in the page's main world.
QVariant evaluate(DWebEngineView &view, const QString &script)
{
    QVariant answer;
    bool done = false;
    view.runJavaScript(script, [&](const QVariant &result) {
        answer = result;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        return QStringLiteral("<no answer>");
    return answer;
}

bool loadPage(DWebEngineView &view, const QString &file)
{
    QSignalSpy loaded(&view, &DWebEngineView::loadFinished);
    return view.open(QUrl::fromLocalFile(file)) && loaded.wait(20000)
        && loaded.first().first().toBool();
}

QList<QWebEngineScript> channelScripts()
{
    return QWebEngineProfile::defaultProfile()->scripts()->findScripts(
        QStringLiteral("qwebchannel.js"));
}

} // namespace

class TestWebChannelScript : public QObject
{
    Q_OBJECT
private slots:
    void everyPageGetsTheChannel();
};

void TestWebChannelScript::everyPageGetsTheChannel()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString page = folder.filePath(QStringLiteral("page.html"));
    QFile file(page);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<html><body>page</body></html>");
    file.close();
    DWebNavigationFilter pages;
    pages.setLocalFolders({ folder.path() });
    DWebPagePolicy::setDefaultNavigationFilter(pages);

    DWebEngineView view(true);
    installWebChannelScript(&view);

    const QList<QWebEngineScript> scripts = channelScripts();
    QCOMPARE(scripts.size(), 1);
    QCOMPARE(scripts.first().worldId(), quint32(QWebEngineScript::MainWorld));
    QCOMPARE(scripts.first().injectionPoint(), QWebEngineScript::DocumentReady);

    QVERIFY(loadPage(view, page));
    QCOMPARE(evaluate(view, QStringLiteral("typeof QWebChannel")).toString(), QString("function"));

    // Another view, never passed to the helper.
    DWebEngineView other(true);
    QVERIFY(loadPage(other, page));
    QCOMPARE(evaluate(other, QStringLiteral("typeof QWebChannel")).toString(), QString("function"));

    // Each module installs it for its own view: the pages still get one copy.
    installWebChannelScript(&other);
    QCOMPARE(channelScripts().size(), 1);
}

int main(int argc, char *argv[])
{
    // As the program starts: the shared OpenGL context is named before the application
    // and made by the first web view, not by the web engine's own start.
    DSharedGlContext::reserve();
    QApplication app(argc, argv);
    TestWebChannelScript test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webchannelscript.moc"
