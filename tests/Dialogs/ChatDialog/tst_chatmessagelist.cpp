// The chat page's message list places only the widgets of the rows in view: what it shows
// must be what Qt's own list of item widgets shows for the same rows, wherever the list is
// scrolled to, after rows were added (one at a time or many in one turn, at the end or at
// the top) or the oldest removed, and after a resize.

#include "Dialogs/ChatDialog/chatmessagelist.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <functional>

namespace {

// A row of its own colour and height, with its number written in.
QWidget *rowWidget(int n)
{
    // Neighbouring rows differ in colour and height, so a row in the wrong place changes the
    // picture. Heights run from 24 to 73: row 3 gets 24 + 39 = 63, row 4 gets 24 + 52 % 50 = 26.
    auto *label = new QLabel(QStringLiteral("row %1").arg(n));
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor::fromHsv((n * 37) % 360, 120, 230));
    label->setPalette(palette);
    // A fixed size is known before the widget is ever shown, which is what lets insert() take the
    // item's size hint from it.
    label->setFixedSize(200, 24 + (n * 13) % 50);
    return label;
}

// Handling one event can post another, such as a layout that changes a scroll bar, so a single
// pass may not be enough.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The same list twice: the chat page's and Qt's own list of item widgets, which places
// every row's widget wherever it is.
struct Lists
{
    ChatMessageList chat;
    QListWidget qt;
    // The number of the next row to make. It only goes up, also after removals, so no two rows of
    // a list carry the same number.
    int next = 0;

    Lists()
    {
        // Both lists get identical settings, since any difference in spacing, scroll mode or size
        // would shift rows and show up as a false mismatch. The cast gives the braces one common
        // pointer type.
        for (QListWidget *list : { static_cast<QListWidget *>(&chat), &qt }) {
            list->setSpacing(3);
            list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
            list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            list->setSelectionMode(QAbstractItemView::NoSelection);
            list->setStyleSheet(QStringLiteral("border:none"));
            list->resize(240, 300);
            list->show();
        }
        qt.move(300, 0);
    }

    // A negative row appends. Otherwise the block keeps its order: insert(0, 20) after 40 rows
    // puts rows 40 to 59 at places 0 to 19. Each list gets a widget of its own, as a widget has
    // only one parent.
    void insert(int row, int count)
    {
        for (int i = 0; i < count; ++i, ++next) {
            chat.insertRowWidget(row < 0 ? -1 : row + i, rowWidget(next));
            QWidget *widget = rowWidget(next);
            auto *item = new QListWidgetItem();
            item->setSizeHint(widget->size());
            qt.insertItem(row < 0 ? qt.count() : row + i, item);
            qt.setItemWidget(item, widget);
        }
    }

    // With turnEach the lists are laid out after every row; without it all the rows wait for one
    // layout.
    void append(int count, bool turnEach)
    {
        for (int i = 0; i < count; ++i) {
            insert(-1, 1);
            if (turnEach)
                settle();
        }
    }

    void removeFirst(int count)
    {
        chat.removeFirstRows(count);
        for (int i = 0; i < count; ++i) {
            // Looked up before the item is taken, because the item is the key to its widget.
            // takeItem() hands the item over to the caller, who has to delete it.
            QWidget *widget = qt.itemWidget(qt.item(0));
            delete qt.takeItem(0);
            delete widget;
        }
    }

    void scrollTo(double fraction)
    {
        // Pending layouts must be done first, or the fraction would be taken of an outdated scroll
        // range.
        settle();
        for (QListWidget *list : { static_cast<QListWidget *>(&chat), &qt }) {
            QScrollBar *bar = list->verticalScrollBar();
            bar->setValue(bar->minimum() + int(fraction * (bar->maximum() - bar->minimum())));
        }
    }

    void both(const std::function<void(QListWidget *)> &act)
    {
        act(&chat);
        act(&qt);
    }
};

using Steps = std::function<void(Lists &)>;

} // namespace

// Needed to carry a std::function in a test data column; it specialises a Qt template, so it must
// stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Steps)

class TstChatMessageList : public QObject
{
    Q_OBJECT
private slots:
    void showsWhatQtsListShows_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::newRow("a few rows") << Steps([](Lists &l) { l.append(4, true); });
        QTest::newRow("many rows, one a turn, at the end") << Steps([](Lists &l) {
            l.append(120, true);
            l.both([](QListWidget *list) { list->scrollToBottom(); });
        });
        QTest::newRow("many rows in one turn, at the end") << Steps([](Lists &l) {
            l.append(150, false);
            l.both([](QListWidget *list) { list->scrollToBottom(); });
        });
        QTest::newRow("scrolled to the middle") << Steps([](Lists &l) {
            l.append(150, false);
            l.scrollTo(0.5);
        });
        // Goes up 40 x 37 = 1480 pixels without turning the event loop in between, so rows come
        // into view from above step by step.
        QTest::newRow("scrolled up in small steps") << Steps([](Lists &l) {
            l.append(150, false);
            l.scrollTo(1.0);
            for (int i = 0; i < 40; ++i) {
                l.both([](QListWidget *list) {
                    list->verticalScrollBar()->setValue(list->verticalScrollBar()->value() - 37);
                });
            }
        });
        // Removal, a new row and the scroll all fall into one turn, with no layout between them.
        QTest::newRow("the oldest removed at the end") << Steps([](Lists &l) {
            l.append(150, false);
            l.scrollTo(1.0);
            l.removeFirst(30);
            l.append(1, false);
            l.both([](QListWidget *list) { list->scrollToBottom(); });
        });
        // At 0.6 of 150 rows the first 30 lie well above the view, so what is being read moves
        // within the list; the next case removes rows that are in view.
        QTest::newRow("the oldest removed, scrolled up") << Steps([](Lists &l) {
            l.append(150, false);
            l.scrollTo(0.6);
            l.removeFirst(30);
        });
        QTest::newRow("the oldest removed, at the top") << Steps([](Lists &l) {
            l.append(60, false);
            l.scrollTo(0.0);
            l.removeFirst(5);
        });
        QTest::newRow("older rows above, at the top") << Steps([](Lists &l) {
            l.append(40, false);
            l.scrollTo(0.0);
            l.insert(0, 20);
        });
        QTest::newRow("older rows above, at the end") << Steps([](Lists &l) {
            l.append(40, false);
            l.scrollTo(1.0);
            l.insert(0, 20);
        });
        // The rows are 200 wide and still fit into 220; the extra height brings in rows that were
        // out of view before.
        QTest::newRow("made taller and narrower") << Steps([](Lists &l) {
            l.append(100, false);
            l.scrollTo(0.3);
            l.both([](QListWidget *list) { list->resize(220, 500); });
        });
        QTest::newRow("made lower") << Steps([](Lists &l) {
            l.append(100, false);
            l.scrollTo(1.0);
            l.both([](QListWidget *list) { list->resize(240, 120); });
        });
        // Ends with 20 + 60 - 10 = 70 rows, most of them added while neither list was visible;
        // showing the lists again has to catch up.
        QTest::newRow("hidden while rows come") << Steps([](Lists &l) {
            l.append(20, true);
            l.both([](QListWidget *list) { list->hide(); });
            l.append(60, true);
            l.removeFirst(10);
            l.both([](QListWidget *list) {
                list->show();
                list->scrollToBottom();
            });
        });
    }

    void showsWhatQtsListShows()
    {
        QFETCH(Steps, steps);
        Lists lists;
        settle();
        steps(lists);
        settle();
        QCOMPARE(lists.chat.count(), lists.qt.count());
        // Widget positions are relative to the viewport, so comparing them below makes sense only
        // if both lists are scrolled equally far over the same range.
        QCOMPARE(lists.chat.verticalScrollBar()->value(), lists.qt.verticalScrollBar()->value());
        QCOMPARE(lists.chat.verticalScrollBar()->maximum(),
                 lists.qt.verticalScrollBar()->maximum());
        // Every row in view, where Qt puts it.
        const QRect view = lists.qt.viewport()->rect();
        int inView = 0;
        for (int row = 0; row < lists.qt.count(); ++row) {
            QWidget *theirs = lists.qt.itemWidget(lists.qt.item(row));
            QWidget *ours = lists.chat.itemWidget(lists.chat.item(row));
            // Qt's list decides which rows count. Nothing is asked of the others, whose widgets
            // the chat list need not have placed.
            if (!theirs->geometry().intersects(view))
                continue;
            ++inView;
            QVERIFY2(ours->isVisible(), qPrintable(QStringLiteral("row %1 not shown").arg(row)));
            QCOMPARE(ours->geometry(), theirs->geometry());
        }
        // Without this the loop could skip every row and the test would pass having compared none.
        QVERIFY(inView > 0);
        // And the same picture.
        QCOMPARE(lists.chat.grab().toImage(), lists.qt.grab().toImage());
    }
};

QTEST_MAIN(TstChatMessageList)
#include "tst_chatmessagelist.moc"
