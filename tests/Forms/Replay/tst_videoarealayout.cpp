// The replay page's layout: a 16:9 video box at the top of the page, centred, and over it
// the interactive page (the whole box or its left three quarters), the camera preview at
// its spot of a 1920-pixel design, the slide tabs at the page's edges and the control bar
// 10 pixels above the box's bottom.

#include "Forms/Replay/videoarealayout.h"

#include <QTest>
#include <QWidget>

namespace {

enum Item { Video, Page, Preview, HideTab, ShowTab, Bar, ItemCount };

} // namespace

class TstVideoAreaLayout : public QObject
{
    Q_OBJECT
private slots:
    void placesTheItems_data();
    void placesTheItems();
    void noItemsIsHarmless();
};

void TstVideoAreaLayout::placesTheItems_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<bool>("fullWidth");
    QTest::addColumn<QRect>("video");
    QTest::addColumn<QRect>("page");
    QTest::addColumn<QRect>("preview");
    QTest::addColumn<QPoint>("showTab");
    QTest::addColumn<QPoint>("hideTab");
    QTest::addColumn<QPoint>("bar");

    // Tabs 72 x 64 (their fixed size), bar 820 x 32.
    QTest::newRow("wider than 16:9: full height, centred")
        << QSize(2000, 810) << false << QRect(280, 0, 1440, 810) << QRect(280, 0, 1080, 810)
        << QRect(1390, 247, 300, 225) << QPoint(280, 373) << QPoint(1288, 373) << QPoint(590, 768);
    QTest::newRow("wider, the page over the whole box")
        << QSize(2000, 810) << true << QRect(280, 0, 1440, 810) << QRect(280, 0, 1440, 810)
        << QRect(1390, 247, 300, 225) << QPoint(280, 373) << QPoint(1648, 373) << QPoint(590, 768);
    QTest::newRow("narrower than 16:9: full width at the top")
        << QSize(960, 800) << false << QRect(0, 0, 960, 540) << QRect(0, 0, 720, 540)
        << QRect(740, 165, 200, 150) << QPoint(0, 238) << QPoint(648, 238) << QPoint(70, 498);
    QTest::newRow("exactly 16:9 at the design size")
        << QSize(1920, 1080) << false << QRect(0, 0, 1920, 1080) << QRect(0, 0, 1440, 1080)
        << QRect(1480, 330, 400, 300) << QPoint(0, 508) << QPoint(1368, 508) << QPoint(550, 1038);
}

void TstVideoAreaLayout::placesTheItems()
{
    QFETCH(QSize, area);
    QFETCH(bool, fullWidth);

    QWidget host;
    auto *layout = new VideoAreaLayout(&host);
    QWidget *items[ItemCount];
    for (QWidget *&item : items) {
        item = new QWidget(&host);
        layout->addWidget(item);
    }
    items[HideTab]->setFixedSize(72, 64);
    items[ShowTab]->setFixedSize(72, 64);
    items[Bar]->resize(820, 32);
    layout->fullWidth = fullWidth;

    layout->setGeometry(QRect(QPoint(0, 0), area));

    QTEST(items[Video]->geometry(), "video");
    QTEST(items[Page]->geometry(), "page");
    QTEST(items[Preview]->geometry(), "preview");
    QTEST(items[ShowTab]->pos(), "showTab");
    QTEST(items[HideTab]->pos(), "hideTab");
    QCOMPARE(items[HideTab]->size(), QSize(72, 64));
    QTEST(items[Bar]->pos(), "bar");
    QCOMPARE(items[Bar]->size(), QSize(820, 32));
}

void TstVideoAreaLayout::noItemsIsHarmless()
{
    QWidget host;
    auto *layout = new VideoAreaLayout(&host);
    layout->setGeometry(QRect(0, 0, 800, 450));
    QCOMPARE(layout->count(), 0);
}

QTEST_MAIN(TstVideoAreaLayout)
#include "tst_videoarealayout.moc"
