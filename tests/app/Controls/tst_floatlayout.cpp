/*
 * Checks a layout that stacks its items over one another instead of side by side. Items whose
 * index is below the fill count take the whole area; later ones are overlays, placed by alignment,
 * margins and size hint. Where no fill count is set, the expectations rely on the first item
 * filling. Apart from the first case, which goes through a shown window, geometry is set on the
 * layout directly, so results can be compared at once without an event loop. Each case builds its
 * own host on the stack, which owns the layout and the widgets added to it.
 */
#include "app/Controls/floatlayout.h"

#include <QPointer>
#include <QTest>
#include <QWidget>

namespace {

// A widget with a fixed size hint, as overlays are sized by their hints.
class HintWidget : public QWidget
{
public:
    explicit HintWidget(QSize hint, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_hint(hint)
    { }
    // A plain QWidget without a layout reports an invalid hint, so it serves below as a fill item
    // but not as a placed overlay.
    QSize sizeHint() const override { return m_hint; }

private:
    QSize m_hint;
};

} // namespace

// Needed for QMargins to travel as a data column; it stands outside the unnamed namespace because
// it specialises a Qt template.
Q_DECLARE_METATYPE(QMargins)

class TstFloatLayout : public QObject
{
    Q_OBJECT

private slots:
    void fillItemFollowsParent();
    void overlayPlacement_data();
    void overlayPlacement();
    void fillCountDecidesWhatFills_data();
    void fillCountDecidesWhatFills();
    void plainAddWidgetCoversArea();
    void contentsMarginsShrinkArea();
    void emptyLayout();
    void takeAtKeepsMarginsInStep();
    void ignoresNullAndParent();
    void hiddenWidgetsStillCount();
    void destructorKeepsWidgets();
};

void TstFloatLayout::fillItemFollowsParent()
{
    QWidget host;
    auto *layout = new FloatLayout(&host);
    auto *fill = new QWidget();
    // Alignment and margins are passed on purpose: a fill item must ignore both, so the geometry
    // below starts at 0, 0 and not at 5, 5.
    layout->addWidget(fill, Qt::AlignTop | Qt::AlignHCenter, QMargins(5, 5, 5, 5));
    host.resize(300, 200);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(fill->parentWidget(), &host);
    QCOMPARE(fill->geometry(), QRect(0, 0, 300, 200));
    // The layout pins the widget's minimum and maximum to the area, not just its geometry.
    QCOMPARE(fill->minimumSize(), QSize(300, 200));
    QCOMPARE(fill->maximumSize(), QSize(300, 200));

    // The pinned size has to move with the area, since a maximum left at 300 x 200 would keep the
    // widget from growing. The resize of a shown window may arrive later, hence the retrying
    // comparison.
    host.resize(500, 260);
    QTRY_COMPARE(fill->geometry(), QRect(0, 0, 500, 260));
    QCOMPARE(fill->maximumSize(), QSize(500, 260));
}

void TstFloatLayout::overlayPlacement_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QMargins>("margins");
    QTest::addColumn<QSize>("hint");
    QTest::addColumn<QRect>("expected");

    // A 1000 x 600 area at the origin.
    const QSize hint(80, 30);
    // Margins are taken off the area first, and the hint is then aligned in the cell that remains:
    // x = 1000 - 10 - 80 = 910.
    QTest::newRow("top right inset") << int(Qt::AlignTop | Qt::AlignRight) << QMargins(0, 10, 10, 0)
                                     << hint << QRect(910, 10, 80, 30);
    QTest::newRow("bottom left inset") << int(Qt::AlignBottom | Qt::AlignLeft)
                                       << QMargins(10, 0, 0, 10) << hint << QRect(10, 560, 80, 30);
    // Centring halves the free room: (1000 - 80) / 2 = 460 and (600 - 30) / 2 = 285.
    QTest::newRow("centre") << int(Qt::AlignCenter) << QMargins() << hint
                            << QRect(460, 285, 80, 30);
    // The left margin shifts the centre as well: the cell is 900 wide from x = 100, so x = 100 +
    // (900 - 80) / 2 = 510.
    QTest::newRow("top centre with margins")
        << int(Qt::AlignTop | Qt::AlignHCenter) << QMargins(100, 20, 0, 0) << hint
        << QRect(510, 20, 80, 30);
    QTest::newRow("bottom right") << int(Qt::AlignBottom | Qt::AlignRight) << QMargins() << hint
                                  << QRect(920, 570, 80, 30);
    QTest::newRow("bottom centre")
        << int(Qt::AlignBottom | Qt::AlignHCenter) << QMargins() << hint << QRect(460, 570, 80, 30);
    QTest::newRow("right, vertically centred")
        << int(Qt::AlignRight | Qt::AlignVCenter) << QMargins(0, 0, 4, 0) << hint
        << QRect(916, 285, 80, 30);
    // With no horizontal flag the width comes from the cell, 1000 - 10 - 10 = 980, while the
    // height still comes from the hint.
    QTest::newRow("top only spans the width")
        << int(Qt::AlignTop) << QMargins(10, 0, 10, 0) << hint << QRect(10, 0, 980, 30);
    QTest::newRow("no alignment covers the cell")
        << 0 << QMargins() << hint << QRect(0, 0, 1000, 600);
    QTest::newRow("left wins over right") << int(Qt::AlignLeft | Qt::AlignRight | Qt::AlignTop)
                                          << QMargins() << hint << QRect(0, 0, 80, 30);
    // The cell is 100 wide from x = 450 and the hint 101. Half of -1 in integer division is 0, so
    // x stays 450; rounding down would give 449.
    QTest::newRow("centred wider than its cell overhangs")
        << int(Qt::AlignCenter) << QMargins(450, 0, 450, 0) << QSize(101, 30)
        << QRect(450, 285, 101, 30);
    // The hint is not shrunk to fit: (1000 - 1100) / 2 = -50, and the same for the height.
    QTest::newRow("larger than the area overhangs both sides")
        << int(Qt::AlignCenter) << QMargins() << QSize(1100, 700) << QRect(-50, -50, 1100, 700);
}

void TstFloatLayout::overlayPlacement()
{
    QFETCH(int, alignment);
    QFETCH(QMargins, margins);
    QFETCH(QSize, hint);
    QFETCH(QRect, expected);

    QWidget host;
    auto *layout = new FloatLayout(&host);
    auto *fill = new QWidget();
    auto *overlay = new HintWidget(hint);
    // Added first to take the filling place, so that the item under test is an overlay.
    layout->addWidget(fill, Qt::AlignCenter, QMargins());
    layout->addWidget(overlay, Qt::Alignment(alignment), margins);
    layout->setGeometry(QRect(0, 0, 1000, 600));
    QCOMPARE(overlay->geometry(), expected);
    // The overlay takes no room away from the item that fills.
    QCOMPARE(fill->geometry(), QRect(0, 0, 1000, 600));
}

void TstFloatLayout::fillCountDecidesWhatFills_data()
{
    QTest::addColumn<int>("fillCount");
    QTest::addColumn<QList<QRect>>("expected");

    const QRect area(0, 0, 400, 300);
    // The 40 x 20 hint centred in the area: (400 - 40) / 2 = 180 and (300 - 20) / 2 = 140.
    const QRect centred(180, 140, 40, 20);
    QTest::newRow("0: every item is an overlay") << 0 << QList<QRect> { centred, centred, centred };
    QTest::newRow("2: two fill") << 2 << QList<QRect> { area, area, centred };
    // A fill count beyond the number of items is allowed and makes no difference to the items
    // there are.
    QTest::newRow("more than the items: all fill") << 5 << QList<QRect> { area, area, area };
}

void TstFloatLayout::fillCountDecidesWhatFills()
{
    QFETCH(int, fillCount);
    QFETCH(QList<QRect>, expected);

    QWidget host;
    auto *layout = new FloatLayout(&host);
    // Set before any item exists: the count is a limit on indexes, not a mark on the items
    // themselves.
    layout->setFillCount(fillCount);
    QList<QWidget *> widgets;
    for (int i = 0; i < 3; ++i) {
        widgets << new HintWidget(QSize(40, 20));
        layout->addWidget(widgets.last(), Qt::AlignCenter, QMargins());
    }
    layout->setGeometry(QRect(0, 0, 400, 300));
    for (int i = 0; i < widgets.size(); ++i) {
        QCOMPARE(widgets.at(i)->geometry(), expected.at(i));
    }
}

void TstFloatLayout::plainAddWidgetCoversArea()
{
    QWidget host;
    auto *layout = new FloatLayout(&host);
    // With nothing set to fill, the widget covers the area only because the one-argument
    // addWidget() gives it no alignment; its 20 x 20 hint is not used.
    layout->setFillCount(0);
    auto *plain = new HintWidget(QSize(20, 20));
    layout->addWidget(plain);
    layout->setGeometry(QRect(0, 0, 200, 100));
    QCOMPARE(plain->geometry(), QRect(0, 0, 200, 100));
}

void TstFloatLayout::contentsMarginsShrinkArea()
{
    QWidget host;
    auto *layout = new FloatLayout(&host);
    layout->setContentsMargins(10, 20, 30, 40);
    auto *fill = new QWidget();
    auto *corner = new HintWidget(QSize(10, 10));
    layout->addWidget(fill, Qt::AlignCenter, QMargins());
    layout->addWidget(corner, Qt::AlignBottom | Qt::AlignRight, QMargins());
    layout->setGeometry(QRect(0, 0, 200, 200));
    // The contents margins apply to every item: 200 - 10 - 30 = 160 wide and 200 - 20 - 40 = 140
    // high. The corner item ends at that area's edge, so x = 10 + 160 - 10 = 160 and y = 20 + 140
    // - 10 = 150.
    QCOMPARE(fill->geometry(), QRect(10, 20, 160, 140));
    QCOMPARE(corner->geometry(), QRect(160, 150, 10, 10));
}

void TstFloatLayout::emptyLayout()
{
    QWidget host;
    auto *layout = new FloatLayout(&host);
    layout->setGeometry(QRect(0, 0, 100, 100));
    // Without items the rectangle is not even stored, and the size hint stays invalid.
    QCOMPARE(layout->geometry(), QRect());
    QCOMPARE(layout->sizeHint(), QSize(-1, -1));
    QVERIFY(layout->isEmpty());
    QCOMPARE(layout->indexOf(nullptr), -1);
}

void TstFloatLayout::takeAtKeepsMarginsInStep()
{
    QWidget host;
    auto *layout = new FloatLayout(&host);
    // All three must be overlays, as margins have no effect on an item that fills.
    layout->setFillCount(0);
    auto *first = new HintWidget(QSize(10, 10));
    auto *second = new HintWidget(QSize(10, 10));
    auto *third = new HintWidget(QSize(10, 10));
    layout->addWidget(first, Qt::AlignTop | Qt::AlignLeft, QMargins(1, 1, 0, 0));
    layout->addWidget(second, Qt::AlignTop | Qt::AlignLeft, QMargins(2, 2, 0, 0));
    layout->addWidget(third, Qt::AlignTop | Qt::AlignLeft, QMargins(3, 3, 0, 0));

    // An index outside 0 to count - 1 yields null and removes nothing.
    QVERIFY(!layout->takeAt(-1));
    QVERIFY(!layout->takeAt(3));
    QCOMPARE(layout->indexOf(second), 1);
    // takeAt() hands the item to the caller, who deletes it; the widget itself remains a child of
    // the host.
    delete layout->takeAt(1);
    QCOMPARE(layout->count(), 2);
    QCOMPARE(layout->indexOf(third), 1);
    layout->setGeometry(QRect(0, 0, 100, 100));
    // The third item kept its own margins.
    QCOMPARE(third->geometry(), QRect(3, 3, 10, 10));

    // removeWidget goes through takeAt too.
    layout->removeWidget(first);
    QCOMPARE(layout->count(), 1);
    layout->setGeometry(QRect(0, 0, 100, 100));
    QCOMPARE(third->geometry(), QRect(3, 3, 10, 10));

    // Inserting at an index puts the margins at the same index.
    auto *inserted = new HintWidget(QSize(10, 10));
    // Bottom right with margins of 5 gives 100 - 5 - 10 = 85 on both axes. The third widget moves
    // to index 1, and its margins must move along for it to stay at 3, 3.
    layout->insertWidget(0, inserted, Qt::AlignBottom | Qt::AlignRight, QMargins(0, 0, 5, 5));
    QCOMPARE(layout->indexOf(inserted), 0);
    layout->setGeometry(QRect(0, 0, 100, 100));
    QCOMPARE(inserted->geometry(), QRect(85, 85, 10, 10));
    QCOMPARE(third->geometry(), QRect(3, 3, 10, 10));
}

void TstFloatLayout::ignoresNullAndParent()
{
    QWidget host;
    auto *layout = new FloatLayout(&host);
    layout->addWidget(nullptr, Qt::AlignCenter, QMargins());
    // A widget cannot be laid out inside itself, so the host is refused like a null pointer.
    layout->addWidget(&host, Qt::AlignCenter, QMargins());
    layout->insertWidget(0, nullptr, Qt::AlignCenter, QMargins());
    layout->addLayout(nullptr, Qt::AlignCenter, QMargins());
    QCOMPARE(layout->count(), 0);

    auto *child = new FloatLayout();
    auto *inChild = new HintWidget(QSize(10, 10));
    child->addWidget(inChild, Qt::AlignCenter, QMargins());
    // Otherwise the child layout, at index 0, would fill the 100 x 100 area and its hint would not
    // show.
    layout->setFillCount(0);
    layout->addLayout(child, Qt::AlignTop | Qt::AlignLeft, QMargins(4, 4, 0, 0));
    QCOMPARE(layout->count(), 1);
    layout->setGeometry(QRect(0, 0, 100, 100));
    // A child layout takes the geometry of its item: its first item's hint at the corner.
    QCOMPARE(child->geometry(), QRect(4, 4, 10, 10));
}

void TstFloatLayout::hiddenWidgetsStillCount()
{
    QWidget host;
    auto *layout = new FloatLayout(&host);
    auto *hidden = new QWidget();
    layout->addWidget(hidden, Qt::AlignCenter, QMargins());
    hidden->hide();
    // A layout item for a hidden widget calls itself empty in Qt, so this holds only if the layout
    // goes by its number of items and does not ask each of them.
    QVERIFY(!layout->isEmpty());
    QCOMPARE(layout->count(), 1);
}

void TstFloatLayout::destructorKeepsWidgets()
{
    QWidget host;
    auto *layout = new FloatLayout(&host);
    // QPointer turns null when its widget is deleted, which makes the check after the delete valid
    // either way.
    QPointer<QWidget> widget = new QWidget();
    layout->addWidget(widget, Qt::AlignCenter, QMargins());
    // Deleting the layout frees its items but not their widgets; the host still owns the widget
    // and deletes it at the end of the scope.
    delete layout;
    QVERIFY(!widget.isNull());
    QCOMPARE(widget->parentWidget(), &host);
}

QTEST_MAIN(TstFloatLayout)
#include "tst_floatlayout.moc"
