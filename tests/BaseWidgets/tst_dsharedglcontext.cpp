// The shared OpenGL context the web views compose through: named before the application
// exists, left unmade by the application's start (no GL driver before the first window),
// made by the first web page or view, and the page then reaches the screen.

#include "BaseWidgets/dsharedglcontext.h"

#include "BaseWidgets/dwebengineview.h"
#include "BaseWidgets/dwebnavigationfilter.h"
#include "BaseWidgets/dwebpagepolicy.h"
#include "BaseWidgets/web/dwebenginepage.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QOpenGLContext>
#include <QPixmap>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <memory>

namespace {

constexpr int kLoadWaitMs = 30000;

// A local page in `folder`, as the program's decks are.
QUrl writePage(const QTemporaryDir &folder, const QString &name, const QByteArray &html)
{
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(html) != html.size())
        return QUrl();
    return QUrl::fromLocalFile(file.fileName());
}

bool isRed(const QColor &colour)
{
    return colour.red() > 200 && colour.green() < 60 && colour.blue() < 60;
}

} // namespace

class TestDSharedGlContext : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // In this order: the context is made once per process.
    void startLeavesItUnmade();
    void firstPageMakesIt();
    void laterViewsShareItAndDraw();

private:
    QTemporaryDir m_dir;
};

void TestDSharedGlContext::initTestCase()
{
    QVERIFY(m_dir.isValid());
    DWebNavigationFilter pages;
    pages.setLocalFolders({ m_dir.path() });
    DWebPagePolicy::setDefaultNavigationFilter(pages);
}

void TestDSharedGlContext::startLeavesItUnmade()
{
    QOpenGLContext *shared = QOpenGLContext::globalShareContext();
    QVERIFY(shared);
    QVERIFY(DSharedGlContext::isPending());
    QVERIFY(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
    // A window drawn before any web page needs no GL.
    QWidget window;
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(QOpenGLContext::globalShareContext(), shared);
    QVERIFY(!shared->isValid());
}

void TestDSharedGlContext::firstPageMakesIt()
{
    QOpenGLContext *shared = QOpenGLContext::globalShareContext();
    DWebEnginePage page;
    QCOMPARE(QOpenGLContext::globalShareContext(), shared);
    QVERIFY(!DSharedGlContext::isPending());
    QVERIFY(shared->isValid());
    QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
    const QUrl address
        = writePage(m_dir, QStringLiteral("page.html"), "<html><body>page</body></html>");
    QVERIFY(address.isValid());
    page.load(address);
    QVERIFY(loaded.wait(kLoadWaitMs));
    QCOMPARE(loaded.first().first().toBool(), true);
    // Asked again, it stays the one context.
    DSharedGlContext::create();
    QCOMPARE(QOpenGLContext::globalShareContext(), shared);
    QVERIFY(shared->isValid());
}

void TestDSharedGlContext::laterViewsShareItAndDraw()
{
    DWebEngineView view(true);
    QSignalSpy loaded(&view, &DWebEngineView::loadFinished);
    view.resize(240, 160);
    const QUrl address
        = writePage(m_dir, QStringLiteral("red.html"),
                    "<html><body style='margin:0;background:#ff0000'></body></html>");
    QVERIFY(address.isValid());
    QVERIFY(view.open(address));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(loaded.wait(kLoadWaitMs));
    QVERIFY(QOpenGLContext::globalShareContext()->isValid());
    // What the X server shows in the middle of the view: the page's red.
    const QPoint middle(view.width() / 2, view.height() / 2);
    QVERIFY(QTest::qWaitFor(
        [&view, middle] {
            const QImage shown
                = view.screen()->grabWindow(view.winId(), middle.x(), middle.y(), 1, 1).toImage();
            return !shown.isNull() && isRed(shown.pixelColor(0, 0));
        },
        kLoadWaitMs));
}

int main(int argc, char *argv[])
{
    // As the program does: named before the application, so that neither Qt nor the web
    // engine makes one as it starts.
    DSharedGlContext::reserve();
    QApplication app(argc, argv);
    TestDSharedGlContext test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dsharedglcontext.moc"
