// The student's small pen menu lays its colour swatches out whole at the DPI factor of the
// run: each at its full size, inside the menu's frame, none over another, in three rows of
// four in the order of the palette.

#include "Canvas/penmenu.h"

#include "app/Controls/dpiutil.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QTest>

class TestPenMenuLayout : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void swatchesAreWhole();
};

void TestPenMenuLayout::initTestCase()
{
    DpiUtil::init();
}

void TestPenMenuLayout::swatchesAreWhole()
{
    const int columns = 4;
    QWidget parent;
    parent.resize(800, 600);
    auto *menu = new PenMenu(&parent, false);
    menu->move(10, 10);
    parent.show();
    menu->show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QApplication::processEvents();

    const int side = int(24 * DpiUtil::factor());
    const auto *frame = menu->findChild<QFrame *>(QStringLiteral("frame"));
    QVERIFY(frame);
    const QRect inside = frame->rect();
    QVector<QRect> places;
    for (int i = 0; i < 12; ++i) {
        const auto *swatch = menu->findChild<QLabel *>(QStringLiteral("radio_color_%1").arg(i));
        QVERIFY(swatch);
        QVERIFY2(swatch->isVisible(), qPrintable(QStringLiteral("colour %1 hidden").arg(i)));
        const QRect place(swatch->mapTo(frame, QPoint(0, 0)), swatch->size());
        QVERIFY2(swatch->size() == QSize(side, side),
                 qPrintable(QStringLiteral("colour %1 is %2 x %3, not %4 x %4")
                                .arg(i)
                                .arg(place.width())
                                .arg(place.height())
                                .arg(side)));
        QVERIFY2(inside.contains(place),
                 qPrintable(QStringLiteral("colour %1 is cut by the frame").arg(i)));
        for (int j = 0; j < places.size(); ++j)
            QVERIFY2(!places.at(j).intersects(place),
                     qPrintable(QStringLiteral("colours %1 and %2 overlap").arg(j).arg(i)));
        places.append(place);
    }
    // Rows and columns as the palette goes.
    for (int i = 0; i < 12; ++i) {
        const QRect &place = places.at(i);
        const QRect &rowStart = places.at(i - i % columns);
        const QRect &columnTop = places.at(i % columns);
        QCOMPARE(place.top(), rowStart.top());
        QCOMPARE(place.left(), columnTop.left());
        if (i % columns > 0)
            QVERIFY(place.left() > places.at(i - 1).left());
        if (i >= columns)
            QVERIFY(place.top() > places.at(i - columns).top());
    }
}

QTEST_MAIN(TestPenMenuLayout)
#include "tst_penmenulayout.moc"
