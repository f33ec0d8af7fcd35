#include "app/Util/commonhelper.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

namespace {

// The answer of a script run in the page's main world.
QVariant evaluate(QWebEnginePage *page, const QString &script)
{
    QVariant answer;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant &result) {
        answer = result;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        return QStringLiteral("<no answer>");
    return answer;
}

bool loadBlankPage(QWebEnginePage *page)
{
    QSignalSpy loaded(page, &QWebEnginePage::loadFinished);
    page->setHtml(QStringLiteral("<html><body>page</body></html>"));
    return loaded.wait(20000) && loaded.first().first().toBool();
}

} // namespace

class TestWebChannelScript : public QObject
{
    Q_OBJECT
private slots:
    void everyPageOfTheProfileGetsTheChannel();
};

void TestWebChannelScript::everyPageOfTheProfileGetsTheChannel()
{
    QWebEngineProfile profile;
    QWebEngineView view;
    auto *page = new QWebEnginePage(&profile, &view);
    view.setPage(page);
    installWebChannelScript(&view);

    const QList<QWebEngineScript> scripts
        = profile.scripts()->findScripts(QStringLiteral("qwebchannel.js"));
    QCOMPARE(scripts.size(), 1);
    QCOMPARE(scripts.first().worldId(), quint32(QWebEngineScript::MainWorld));
    QCOMPARE(scripts.first().injectionPoint(), QWebEngineScript::DocumentReady);

    QVERIFY(loadBlankPage(page));
    QCOMPARE(evaluate(page, QStringLiteral("typeof QWebChannel")).toString(), QString("function"));

    // Another page of the same profile, never passed to the helper.
    QWebEnginePage other(&profile);
    QVERIFY(loadBlankPage(&other));
    QCOMPARE(evaluate(&other, QStringLiteral("typeof QWebChannel")).toString(),
             QString("function"));
}

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestWebChannelScript test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webchannelscript.moc"
