/*
 * Asks the deck's page for its state by script and turns the asynchronous answer into a plain
 * State. read() is the base: waitFor() repeats it until the wanted slide and step show, while
 * run() sends scripts without waiting for a result. mark() sets a flag on the page's window object
 * that read() brings back as marked; a fresh load starts with a new window object and so without
 * the flag.
 */
#include "deckpage.h"

#include "Forms/Board/PPT/pptmodule.h"

#include "BaseWidgets/dwebengineview.h"
#include "widgets/onlywidget.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace DeckPage {

const char kDeckUrl[] = "qrc:/slides/demodeck/index.html";

State read(DWebEngineView *view)
{
    QString answer;
    bool done = false;
    view->runJavaScript(
        QStringLiteral("(function(){var s=JSON.parse(PPTController.state());"
                       "s.marked=window.testMark===true;return JSON.stringify(s);})()"),
        [&](const QVariant &result) {
            answer = result.toString();
            done = true;
        });
    State state;
    // qWaitFor keeps processing events, which lets the callback arrive; on a timeout the default
    // State goes back, with slide -1.
    if (!QTest::qWaitFor([&] { return done; }, kWaitMs))
        return state;
    const QJsonObject object = QJsonDocument::fromJson(answer.toUtf8()).object();
    if (object.isEmpty())
        return state;
    // A missing or non-numeric key gives -1 too, so it can't pass for slide 0.
    state.slide = object.value(QStringLiteral("slide")).toInt(-1);
    state.scene = object.value(QStringLiteral("scene")).toInt(-1);
    state.slideCount = object.value(QStringLiteral("slideCount")).toInt(-1);
    for (const QJsonValue &call : object.value(QStringLiteral("calls")).toArray())
        state.calls << call.toString();
    state.marked = object.value(QStringLiteral("marked")).toBool();
    return state;
}

bool waitFor(DWebEngineView *view, int slide, int scene)
{
    // Declared outside the lambda so that the warning can print the last place read.
    State state;
    const bool reached = QTest::qWaitFor(
        [&] {
            state = read(view);
            return state.slide == slide && state.scene == scene;
        },
        kWaitMs);
    if (!reached)
        qWarning().noquote() << "page stayed at" << describe(state) << "waiting for" << slide
                             << scene;
    return reached;
}

DWebEngineView *view(PPTModule *module)
{
    return OnlyWidget::under<DWebEngineView>(module);
}

bool waitInited(PPTModule *module)
{
    return QTest::qWaitFor([module] { return module->isInited(); }, kWaitMs);
}

void run(DWebEngineView *view, const QString &script)
{
    view->runJavaScript(script);
}

void mark(DWebEngineView *view)
{
    run(view, QStringLiteral("window.testMark = true;"));
}

QString describe(const State &state)
{
    // Slides count from 0: the last of five prints as "slide 4 step 0 of 5".
    return QStringLiteral("slide %1 step %2 of %3, calls: %4")
        .arg(state.slide)
        .arg(state.scene)
        .arg(state.slideCount)
        .arg(state.calls.join(QLatin1Char(' ')));
}

} // namespace DeckPage
