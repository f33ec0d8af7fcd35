#include "app/Controls/opaquepage.h"

#include <QEvent>
#include <QImage>
#include <QTest>
#include <QWidget>

namespace {

const QColor kPageColour(0x1f, 0x1c, 0x2e);

// A widget that counts the paint events it gets.
class PaintCounter : public QWidget
{
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QWidget::event(event);
    }
};

} // namespace

class TstOpaquePage : public QObject
{
    Q_OBJECT

private slots:
    void coversWhatLiesUnder_data();
    void coversWhatLiesUnder();
};

// A shown page is drawn in its sheet's colour, and what it covers gets no paint event: a
// window behind a loading page shows the page alone, without painting the board under it.
// Hidden, the page lets what is under it be painted.  A sibling reaching out from under
// the page is painted all the same.
void TstOpaquePage::coversWhatLiesUnder_data()
{
    QTest::addColumn<bool>("pageShown");
    QTest::addColumn<QRect>("underGeometry");
    QTest::addColumn<bool>("underPainted");
    QTest::addColumn<QColor>("middle");
    // The page covers the window's left 120 of 160 pixels.
    const QRect inside(10, 10, 100, 60);
    QTest::newRow("shown over it") << true << inside << false << kPageColour;
    QTest::newRow("shown, a sibling reaching out")
        << true << QRect(60, 0, 100, 80) << true << kPageColour;
    QTest::newRow("hidden") << false << inside << true << QColor(Qt::green);
}

void TstOpaquePage::coversWhatLiesUnder()
{
    QFETCH(bool, pageShown);
    QFETCH(QRect, underGeometry);
    QFETCH(bool, underPainted);
    QFETCH(QColor, middle);

    QWidget window;
    window.setStyleSheet(QStringLiteral("#page { background: #1f1c2e; }"
                                        "#under { background: #00ff00; }"));
    window.resize(160, 80);
    auto *under = new PaintCounter(&window);
    under->setObjectName(QStringLiteral("under"));
    under->setAttribute(Qt::WA_StyledBackground);
    under->setGeometry(underGeometry);
    auto *page = new OpaquePage(&window);
    page->setObjectName(QStringLiteral("page"));
    page->setGeometry(0, 0, 120, 80);
    page->setVisible(pageShown);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();

    QCOMPARE(under->paints > 0, underPainted);
    const QImage picture = window.grab().toImage();
    QCOMPARE(QColor(picture.pixel(30, 40)), middle);
}

QTEST_MAIN(TstOpaquePage)
#include "tst_opaquepage.moc"
