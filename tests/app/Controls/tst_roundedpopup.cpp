// A rounded pop-up over a white window, as the X server shows it: without a compositing
// manager the pop-up is opaque and cut to its panel's rounded outline, so its margin and
// its corners show the white window behind (a translucent window's clear pixels show
// black there); with one, it stays translucent.

#include "app/Controls/roundedpopup.h"

#include "widgets/fakecompositor.h"

#include <QColor>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSurfaceFormat>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace {

const QColor kPanel(0x27, 0x21, 0x42);

// A 200 x 120 window with a 20-pixel margin around a dark panel of corner radius 12.
struct Popup
{
    Popup()
    {
        window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        window.setGeometry(100, 100, 200, 120);
        panel = new QFrame(&window);
        panel->setObjectName(QStringLiteral("panel"));
        panel->setGeometry(20, 20, 160, 80);
        panel->setStyleSheet(
            QStringLiteral("#panel { background: #272142; border-radius: 12px; }"));
        RoundedPopup::install(&window, panel, 12);
    }

    QWidget window;
    QFrame *panel = nullptr;
};

// The screen as the X server shows it there, in the pop-up's coordinates.
QColor onScreen(const QWidget &window, const QPoint &at)
{
    const QPoint global = window.mapToGlobal(at);
    const QImage picture
        = QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage();
    return picture.pixelColor(0, 0);
}

bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12
        && qAbs(a.blue() - b.blue()) < 12;
}

} // namespace

class TstRoundedPopup : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_backdrop = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
        m_backdrop->setStyleSheet(QStringLiteral("background: white;"));
        m_backdrop->setGeometry(0, 0, 600, 400);
        m_backdrop->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_backdrop.get()));
    }

    void cleanup() { m_backdrop.reset(); }

    void withoutCompositingTheCornersShowWhatLiesBehind_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("margin") << QPoint(5, 5) << QColor(Qt::white);
        QTest::newRow("panel's top-left corner") << QPoint(21, 21) << QColor(Qt::white);
        QTest::newRow("panel's bottom-right corner") << QPoint(178, 98) << QColor(Qt::white);
        QTest::newRow("panel's top edge") << QPoint(100, 21) << kPanel;
        QTest::newRow("panel's middle") << QPoint(100, 60) << kPanel;
    }

    void withoutCompositingTheCornersShowWhatLiesBehind()
    {
        QFETCH(QPoint, at);
        QFETCH(QColor, colour);
        QVERIFY(!RoundedPopup::translucencyAvailable()); // a plain X server
        Popup popup;
        popup.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup.window));
        QTRY_VERIFY2(near(onScreen(popup.window, QPoint(100, 60)), kPanel), "never painted");
        const QColor seen = onScreen(popup.window, at);
        QVERIFY2(near(seen, colour), qPrintable(seen.name()));
    }

    void withCompositingItStaysTranslucent()
    {
        FakeCompositor compositor;
        QTRY_VERIFY(RoundedPopup::translucencyAvailable());
        Popup popup;
        popup.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup.window));
        QVERIFY(popup.window.windowHandle()->format().hasAlpha());
        QVERIFY(popup.window.mask().isEmpty());
    }

private:
    std::unique_ptr<QWidget> m_backdrop;
};

QTEST_MAIN(TstRoundedPopup)
#include "tst_roundedpopup.moc"
