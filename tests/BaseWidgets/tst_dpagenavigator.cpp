/*
 * Checks a strip of page numbers made of up to three blocks: the first pages, a middle block
 * around the current page and the last pages. A helper turns the strip's layout into a line of
 * text such as "1 2 3 ... 8 [9] 10 ... 18 19 20", and most tests compare that text. The others
 * check how block size and page numbers are clamped, when the strip hides itself and when
 * currentPageChanged is emitted. Setting the maximum page returns the navigator to page 1, so the
 * tests set it before the current page.
 */
#include "BaseWidgets/dpagenavigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

// What the user reads on the strip, left to right: visible page numbers, "|" between two
// adjacent blocks and "..." where pages are skipped.
QString visibleStrip(DPageNavigator &navigator)
{
    QStringList parts;
    // The order of items in the layout is taken as the order from left to right.
    QLayout *layout = navigator.layout();
    bool previousWasBlock = false;
    for (int i = 0; i < layout->count(); ++i) {
        QWidget *widget = layout->itemAt(i)->widget();
        // Asks whether the widget would show if the navigator did, so the strip can be read
        // without putting it on screen. Spacers have no widget and are skipped too.
        if (!widget || !widget->isVisibleTo(&navigator)) {
            continue;
        }
        // Labels directly in the strip are not pages. Only the "..." ones are reported; the others
        // are skipped without a trace and do not affect the separator logic.
        auto *label = qobject_cast<QLabel *>(widget);
        if (label) {
            if (label->text() == QLatin1String("...")) {
                parts << QStringLiteral("...");
                previousWasBlock = false;
            }
            continue;
        }
        // Two blocks with no "..." between them get a bar: blocks 1-3 and 4-6 read "1 2 3 | 4 5
        // 6".
        if (previousWasBlock) {
            parts << QStringLiteral("|");
        }
        // A visible widget that is not a label is taken to be a block with a layout of its own
        // that holds the page labels.
        QLayout *block = widget->layout();
        for (int j = 0; j < block->count(); ++j) {
            auto *page = qobject_cast<QLabel *>(block->itemAt(j)->widget());
            if (page && page->isVisibleTo(&navigator)) {
                // The current page is known by its dynamic property, and toString() gives "true"
                // for a bool as well as for a string.
                const bool current = page->property("currentPage").toString() == "true";
                parts << (current ? QStringLiteral("[%1]").arg(page->text()) : page->text());
            }
        }
        previousWasBlock = true;
    }
    return parts.join(QLatin1Char(' '));
}

// Finds the page label to click. Hidden labels are passed over, since one may hold the same text;
// null means the page is not on show.
QLabel *pageLabel(DPageNavigator &navigator, const QString &text)
{
    const QList<QLabel *> labels = navigator.findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (label->text() == text && label->isVisibleTo(&navigator)) {
            return label;
        }
    }
    return nullptr;
}

// Finds an arrow by the dynamic property that marks it, "leftpage" or "rightpage", because the
// arrows have no page number to search for.
QLabel *arrow(DPageNavigator &navigator, const char *property)
{
    const QList<QLabel *> labels = navigator.findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (label->property(property).toString() == QLatin1String("true")) {
            return label;
        }
    }
    return nullptr;
}

} // namespace

class TstDPageNavigator : public QObject
{
    Q_OBJECT

private slots:
    void strip_data();
    void strip();
    void blockSizeIsOddAndAtLeastThree_data();
    void blockSizeIsOddAndAtLeastThree();
    void visibilityFollowsMaxPage();
    void setCurrentPageClampsAndNotifiesOnce();
    void clicksPage();
};

void TstDPageNavigator::strip_data()
{
    QTest::addColumn<int>("blockSize");
    QTest::addColumn<int>("maxPage");
    QTest::addColumn<int>("currentPage");
    QTest::addColumn<QString>("strip");

    // Nine pages fill three blocks of three exactly, so no page is skipped.
    QTest::newRow("all nine fit") << 3 << 9 << 1 << "[1] 2 3 | 4 5 6 | 7 8 9";
    // With five pages the label after 5 and the whole third block must be hidden.
    QTest::newRow("five pages hide the rest") << 3 << 5 << 4 << "1 2 3 | [4] 5";
    // Page 1 cannot be centred, so the middle block stays next to the first one, and only page 7
    // is skipped.
    QTest::newRow("ten pages, near the start") << 3 << 10 << 1 << "[1] 2 3 | 4 5 6 ... 8 9 10";
    // From here the middle block is centred: page 5 gives 4 to 6, which touches the first block,
    // and page 9 gives 8 to 10 with a gap on both sides.
    QTest::newRow("twenty, page 5") << 3 << 20 << 5 << "1 2 3 | 4 [5] 6 ... 18 19 20";
    QTest::newRow("twenty, page 9") << 3 << 20 << 9 << "1 2 3 ... 8 [9] 10 ... 18 19 20";
    QTest::newRow("twenty, page 16") << 3 << 20 << 16 << "1 2 3 ... 15 [16] 17 | 18 19 20";
    // Centring on 20 would run into the last block, so the middle block stops at 15 to 17, right
    // before 18.
    QTest::newRow("twenty, last page") << 3 << 20 << 20 << "1 2 3 ... 15 16 17 | 18 19 [20]";
    // Five labels per block put two pages on each side of 12, so the middle runs from 10 to 14.
    QTest::newRow("block five, page 12 of 40")
        << 5 << 40 << 12 << "1 2 3 4 5 ... 10 11 [12] 13 14 ... 36 37 38 39 40";
}

void TstDPageNavigator::strip()
{
    QFETCH(int, blockSize);
    QFETCH(int, maxPage);
    QFETCH(int, currentPage);
    QFETCH(QString, strip);

    DPageNavigator navigator(blockSize);
    navigator.setMaxPage(maxPage);
    // Comes after setMaxPage(), which would put the current page back to 1.
    navigator.setCurrentPage(currentPage, false);
    QCOMPARE(visibleStrip(navigator), strip);
}

void TstDPageNavigator::blockSizeIsOddAndAtLeastThree_data()
{
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("used");
    // Sizes below 3 become 3 and even ones go up by one, so the middle block has a centre page
    // with as many pages on either side.
    QTest::newRow("1 becomes 3") << 1 << 3;
    QTest::newRow("negative becomes 3") << -4 << 3;
    QTest::newRow("4 becomes 5") << 4 << 5;
    QTest::newRow("7 stays") << 7 << 7;
}

void TstDPageNavigator::blockSizeIsOddAndAtLeastThree()
{
    QFETCH(int, requested);
    QFETCH(int, used);
    DPageNavigator navigator(requested);
    QCOMPARE(navigator.getBlockSize(), used);
    // Enough pages to fill all three blocks even at the largest size tested, where 3 * 7 = 21
    // labels show.
    navigator.setMaxPage(100);
    // Three blocks of that many page labels.
    QCOMPARE(visibleStrip(navigator)
                 .split(' ')
                 .filter(QRegularExpression(QStringLiteral("^\\[?\\d+\\]?$")))
                 .size(),
             3 * used);
}

void TstDPageNavigator::visibilityFollowsMaxPage()
{
    QWidget parent;
    auto *navigator = new DPageNavigator(3, &parent);
    // The parent is shown first, so isVisible() on the child tells the navigator's own state. With
    // a single page it stays hidden.
    parent.show();
    QVERIFY(!navigator->isVisible());
    navigator->setMaxPage(2);
    QVERIFY(navigator->isVisible());
    navigator->setCurrentPage(2, false);
    navigator->setMaxPage(1);
    QVERIFY(!navigator->isVisible());
    navigator->setMaxPage(0);
    // A maximum of 0 is raised to 1, so there is at least one page.
    QCOMPARE(navigator->getMaxPage(), 1);
    // A new maximum starts again at page 1, without a signal.
    QSignalSpy spy(navigator, &DPageNavigator::currentPageChanged);
    navigator->setMaxPage(6);
    navigator->setCurrentPage(5, false);
    navigator->setMaxPage(8);
    QCOMPARE(navigator->getCurrentPage(), 1);
    QCOMPARE(spy.count(), 0);
}

void TstDPageNavigator::setCurrentPageClampsAndNotifiesOnce()
{
    DPageNavigator navigator;
    navigator.setMaxPage(20);
    QSignalSpy spy(&navigator, &DPageNavigator::currentPageChanged);

    // 25 is cut to 20, and the signal carries the page reached, not the one asked for.
    navigator.setCurrentPage(25, true);
    QCOMPARE(navigator.getCurrentPage(), 20);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).toInt(), 20);
    // Asked for again, 25 is cut to 20 once more, which is already the current page, so nobody is
    // notified.
    navigator.setCurrentPage(25, true);
    QCOMPARE(spy.count(), 0);

    // A page below 1 is raised to 1, and false keeps the change silent.
    navigator.setCurrentPage(0, false);
    QCOMPARE(navigator.getCurrentPage(), 1);
    QCOMPARE(spy.count(), 0);
}

void TstDPageNavigator::clicksPage()
{
    DPageNavigator navigator;
    navigator.setMaxPage(20);
    navigator.show();
    QVERIFY(QTest::qWaitForWindowExposed(&navigator));
    QSignalSpy spy(&navigator, &DPageNavigator::currentPageChanged);

    // On page 1 the left arrow has nowhere to go and must not emit anything.
    QTest::mouseClick(arrow(navigator, "leftpage"), Qt::LeftButton);
    QCOMPARE(spy.count(), 0);

    QTest::mouseClick(arrow(navigator, "rightpage"), Qt::LeftButton);
    QCOMPARE(spy.takeFirst().at(0).toInt(), 2);

    // On page 2 the last block already shows 18 to 20, so label 18 can be clicked.
    QTest::mouseClick(pageLabel(navigator, QStringLiteral("18")), Qt::LeftButton);
    QCOMPARE(spy.takeFirst().at(0).toInt(), 18);
    QCOMPARE(visibleStrip(navigator), QStringLiteral("1 2 3 ... 15 16 17 | [18] 19 20"));

    QTest::mouseClick(pageLabel(navigator, QStringLiteral("20")), Qt::LeftButton);
    QTest::mouseClick(arrow(navigator, "rightpage"), Qt::LeftButton);
    // Only the click on 20 is counted: the right arrow on the last page adds no second signal.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).toInt(), 20);

    QTest::mouseClick(arrow(navigator, "leftpage"), Qt::LeftButton);
    QCOMPARE(spy.takeFirst().at(0).toInt(), 19);
    // Clicking the page on show changes nothing.
    QTest::mouseClick(pageLabel(navigator, QStringLiteral("19")), Qt::LeftButton);
    QCOMPARE(spy.count(), 0);
}

QTEST_MAIN(TstDPageNavigator)
#include "tst_dpagenavigator.moc"
