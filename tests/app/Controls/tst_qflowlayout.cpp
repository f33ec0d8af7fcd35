/*
 * Checks how a flow layout places widgets of known size, hands out its items and reports its own
 * size. The placement test runs once per data row, first asking for the height at a width, then
 * laying the widgets out at that width and comparing rectangles. The hosts are not shown: the
 * layout is driven directly, so no window manager can alter the numbers.
 */
#include "app/Controls/qflowlayout.h"

#include <QTest>
#include <QWidget>

namespace {

// Hint and minimum are the same size, so the expected rectangles depend on neither font nor style.
class FixedWidget : public QWidget
{
public:
    FixedWidget(QSize hint, QWidget *parent)
        : QWidget(parent)
        , m_hint(hint)
    { }
    QSize sizeHint() const override { return m_hint; }
    QSize minimumSizeHint() const override { return m_hint; }

private:
    QSize m_hint;
};

} // namespace

class TstQFlowLayout : public QObject
{
    Q_OBJECT

private slots:
    void placement_data();
    void placement();
    void itemAccess();
    void sizes();
};

void TstQFlowLayout::placement_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<QRect>>("geometries");
    QTest::addColumn<int>("height");

    // Margin 5, spacing 10 both ways; items 100x30, 60x20, 80x40.
    QTest::newRow("all on one line")
        << 400
        << QList<QRect> { QRect(5, 5, 100, 30), QRect(115, 5, 60, 20), QRect(185, 5, 80, 40) }
        << 50;
    // The third item would end at 185 + 80 = 265, past 250 - 5 = 245. Line two starts below the
    // tallest item of line one, 5 + 30 + 10 = 45, and the height is 45 + 40 + 5 = 90.
    QTest::newRow("third wraps") << 250
                                 << QList<QRect> { QRect(5, 5, 100, 30), QRect(115, 5, 60, 20),
                                                   QRect(5, 45, 80, 40) }
                                 << 90;
    // An item too wide for an empty line stays there and sticks out. The tops are 5, 5 + 30 + 10 =
    // 45 and 45 + 20 + 10 = 75.
    QTest::newRow("narrower than the first item keeps it on line one")
        << 50 << QList<QRect> { QRect(5, 5, 100, 30), QRect(5, 45, 60, 20), QRect(5, 75, 80, 40) }
        << 120;
}

void TstQFlowLayout::placement()
{
    QFETCH(int, width);
    QFETCH(QList<QRect>, geometries);
    QFETCH(int, height);

    QWidget host;
    auto *layout = new QFlowLayout(5, 10, 10);
    host.setLayout(layout);
    QList<QWidget *> widgets;
    for (const QSize &hint : { QSize(100, 30), QSize(60, 20), QSize(80, 40) }) {
        auto *widget = new FixedWidget(hint, &host);
        layout->addWidget(widget);
        widgets << widget;
    }
    // Asked before the layout has any geometry, so the answer must come from the width alone.
    QCOMPARE(layout->heightForWidth(width), height);
    layout->setGeometry(QRect(0, 0, width, 500));
    for (int i = 0; i < widgets.size(); ++i) {
        QCOMPARE(widgets.at(i)->geometry(), geometries.at(i));
    }
}

void TstQFlowLayout::itemAccess()
{
    QWidget host;
    auto *layout = new QFlowLayout(0, 0, 0);
    host.setLayout(layout);
    auto *first = new FixedWidget(QSize(10, 10), &host);
    auto *second = new FixedWidget(QSize(10, 10), &host);
    layout->addWidget(first);
    layout->addWidget(second);
    QCOMPARE(layout->count(), 2);
    QCOMPARE(layout->itemAt(1)->widget(), second);
    QVERIFY(!layout->itemAt(2));
    QVERIFY(!layout->itemAt(-1));
    QVERIFY(!layout->takeAt(5));
    QLayoutItem *taken = layout->takeAt(0);
    QCOMPARE(taken->widget(), first);
    // A taken item belongs to the caller; deleting it leaves the widget to its parent.
    delete taken;
    QCOMPARE(layout->count(), 1);
}

void TstQFlowLayout::sizes()
{
    QWidget host;
    auto *layout = new QFlowLayout(4, 2, 2);
    host.setLayout(layout);
    layout->addWidget(new FixedWidget(QSize(50, 10), &host));
    layout->addWidget(new FixedWidget(QSize(20, 30), &host));
    QVERIFY(layout->hasHeightForWidth());
    QCOMPARE(layout->expandingDirections(), Qt::Orientations());
    // The largest item's minimum plus the margins.
    QCOMPARE(layout->minimumSize(), QSize(58, 38));
    // Width and height come from different items: 50 + 2 * 4 = 58 from the first, 30 + 2 * 4 = 38
    // from the second.
    QCOMPARE(layout->sizeHint(), QSize(58, 38));
}

QTEST_MAIN(TstQFlowLayout)
#include "tst_qflowlayout.moc"
