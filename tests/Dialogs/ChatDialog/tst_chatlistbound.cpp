// A chat page keeps the newest rows only: a flood of messages leaves the list at its bound,
// the views of the rows that left are freed, and memory stops growing.

#include "chatclass.h"

#include "Dialogs/ChatDialog/chatdialog.h"
#include "Dialogs/ChatDialog/chatitemview.h"
#include "app/Controls/dpiutil.h"
#include "roomcore/chatmanager.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace ChatClass;

namespace {

ZRChatMsg studentMessage(int i)
{
    ZRChatMsg msg;
    msg.userId = QStringLiteral("s1");
    msg.nickName = QStringLiteral("Ada");
    msg.role = 2;
    msg.content = QStringLiteral("message %1").arg(i);
    return msg;
}

QVector<ZRChatMsg> batch(int from, int count)
{
    QVector<ZRChatMsg> msgs;
    for (int i = from; i < from + count; ++i)
        msgs.append(studentMessage(i));
    return msgs;
}

// VmRSS of this process in KiB, 0 when unknown.
qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// The views alive under the page, once the event loop has let go of what it was to delete.
int liveViews(const ChatDialog *page)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return page->findChildren<ChatItemView *>().size();
}

QListWidget *listOf(const ChatDialog *page)
{
    return page->findChild<QListWidget *>(QStringLiteral("msg_list"));
}

// The newest row on screen at the foot of the list, as a page that follows shows it.
bool newestRowShown(const ChatDialog *page)
{
    QListWidget *list = listOf(page);
    QWidget *view = list->itemWidget(list->item(list->count() - 1));
    const QRect inList(view->mapTo(list->viewport(), QPoint()), view->size());
    // (A row may be wider than the list: the page has no horizontal scroll bar.)
    return view->isVisible() && inList.top() >= 0
        && inList.bottom() <= list->viewport()->rect().bottom()
        && list->verticalScrollBar()->value() == list->verticalScrollBar()->maximum();
}

void turn()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// AddressSanitizer keeps what is freed in quarantine (256 MiB): the memory a program
// holds says nothing of what it keeps alive.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryTells = false;
#else
constexpr bool kMemoryTells = true;
#endif

} // namespace

class TstChatListBound : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ChatDialog> m_page;

private slots:
    void initTestCase() { DpiUtil::init(); }

    void init()
    {
        enter();
        m_page = std::make_unique<ChatDialog>(nullptr, false, false);
        m_page->resize(300, 400);
        m_page->show();
    }

    void cleanup() { m_page.reset(); }

    void keepsTheNewestRows_data()
    {
        QTest::addColumn<int>("messages");
        QTest::addColumn<int>("perBatch"); // as ChatManager hands them over
        const int bound = ChatDialog::kMaxRows;
        QTest::newRow("fewer than the bound") << bound - 1 << 1;
        QTest::newRow("the bound") << bound << 1;
        QTest::newRow("one more") << bound + 1 << 1;
        QTest::newRow("a flood of 2,000, one at a time") << 2000 << 1;
        QTest::newRow("a flood of 10,000 in large batches") << 10000 << 2500;
    }

    void keepsTheNewestRows()
    {
        QFETCH(int, messages);
        QFETCH(int, perBatch);
        for (int i = 0; i < messages; i += perBatch)
            emit ChatManager::instance()->messagesReceived(batch(i, qMin(perBatch, messages - i)));
        const int bound = ChatDialog::kMaxRows;
        const int kept = rows(m_page.get());
        if (messages <= bound)
            QCOMPARE(kept, messages);
        else
            QVERIFY2(kept <= bound && kept >= bound - bound / 10,
                     qPrintable(QString::number(kept)));
        QCOMPARE(liveViews(m_page.get()), kept);
        // The newest, in order.
        const QStringList shown = contents(m_page.get());
        QCOMPARE(shown.first(), QStringLiteral("message %1").arg(messages - kept));
        QCOMPARE(shown.last(), QStringLiteral("message %1").arg(messages - 1));
        // And the page followed them down to the newest, once the event loop turned.
        turn();
        QVERIFY(newestRowShown(m_page.get()));
    }

    // Messages come one a turn or many in one: the page follows them to the newest while
    // the user is at the bottom, and stays where the user scrolled up to read.
    void followsUnlessScrolledUp_data()
    {
        QTest::addColumn<int>("perBatch");
        QTest::addColumn<bool>("scrolledUp");
        QTest::newRow("one a turn, at the bottom") << 1 << false;
        QTest::newRow("forty in one turn, at the bottom") << 40 << false;
        QTest::newRow("one a turn, scrolled up") << 1 << true;
        QTest::newRow("forty in one turn, scrolled up") << 40 << true;
    }

    void followsUnlessScrolledUp()
    {
        QFETCH(int, perBatch);
        QFETCH(bool, scrolledUp);
        emit ChatManager::instance()->messagesReceived(batch(0, 100));
        turn();
        QVERIFY(newestRowShown(m_page.get()));
        QListWidget *list = listOf(m_page.get());
        QScrollBar *bar = list->verticalScrollBar();
        if (scrolledUp)
            bar->setValue(bar->maximum() / 2);
        const int readFrom = bar->value();
        const QModelIndex topRow = list->indexAt(QPoint(20, 10));
        for (int i = 100; i < 140; i += perBatch) {
            emit ChatManager::instance()->messagesReceived(batch(i, perBatch));
            turn();
        }
        QCOMPARE(contents(m_page.get()).constLast(), QStringLiteral("message 139"));
        if (scrolledUp) {
            QCOMPARE(bar->value(), readFrom);
            QCOMPARE(list->indexAt(QPoint(20, 10)), topRow);
            QVERIFY(m_page->findChild<QPushButton *>(QStringLiteral("new_msg_btn"))->isVisible());
        } else {
            QVERIFY(newestRowShown(m_page.get()));
        }
    }

    // A flood of 10,000, one at a time: once the list is full, thousands more cost nothing
    // that stays, the views that left were freed.  (Each view kept took some tens of KiB.)
    void memoryStopsGrowingAtTheBound()
    {
        if (!kMemoryTells)
            QSKIP("AddressSanitizer's quarantine hides what is freed (the bound and the order "
                  "are checked by keepsTheNewestRows)");
        // Hidden, a page shows every message as well, without following them down.
        m_page->hide();
        const int bound = ChatDialog::kMaxRows;
        emit ChatManager::instance()->messagesReceived(batch(0, 2 * bound));
        QCoreApplication::processEvents();
        const qint64 before = residentKiB();
        if (before == 0)
            QSKIP("no /proc/self/status");
        for (int i = 2 * bound; i < 10000; ++i) {
            emit ChatManager::instance()->messagesReceived({ studentMessage(i) });
            if (i % 500 == 0)
                QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        const qint64 grownKiB = residentKiB() - before;
        QVERIFY(liveViews(m_page.get()) <= bound);
        QCOMPARE(contents(m_page.get()).constLast(), QStringLiteral("message 9999"));
        QVERIFY2(!kMemoryTells || grownKiB < 32 * 1024,
                 qPrintable(QStringLiteral("grew by %1 KiB").arg(grownKiB)));
    }

    // The own message typed into a full list is shown at its end, once.
    void ownMessageIntoAFullList()
    {
        const int bound = ChatDialog::kMaxRows;
        emit ChatManager::instance()->messagesReceived(batch(0, bound));
        type(m_page.get(), QStringLiteral("my own"));
        const QVector<ZRChatMsg> &received = ChatManager::instance()->chatMessages;
        // Its copy came back from the room.
        QTRY_VERIFY(!received.isEmpty() && received.constLast().content == "my own");
        QCoreApplication::processEvents();
        QVERIFY(rows(m_page.get()) <= bound);
        const QStringList shown = contents(m_page.get());
        QCOMPARE(shown.last(), QStringLiteral("my own"));
        QCOMPARE(shown.count(QStringLiteral("my own")), 1);
        QCOMPARE(shown.at(shown.size() - 2), QStringLiteral("message %1").arg(bound - 1));
    }

    // Older messages fill the list above its rows as far as it has room, those nearest
    // to the rows first.
    void historyFillsUpToTheBound_data()
    {
        QTest::addColumn<int>("rowsBefore");
        QTest::addColumn<int>("history");
        QTest::addColumn<int>("inserted");
        const int bound = ChatDialog::kMaxRows;
        QTest::newRow("room for all") << 10 << 20 << 20;
        QTest::newRow("room for some") << bound - 5 << 20 << 5;
        QTest::newRow("full") << bound << 20 << 0;
    }

    void historyFillsUpToTheBound()
    {
        QFETCH(int, rowsBefore);
        QFETCH(int, history);
        QFETCH(int, inserted);
        emit ChatManager::instance()->messagesReceived(batch(100000, rowsBefore));
        emit ChatManager::instance()->historyMessagesReceived(batch(0, history));
        QCOMPARE(rows(m_page.get()), rowsBefore + inserted);
        QCOMPARE(liveViews(m_page.get()), rowsBefore + inserted);
        const QStringList shown = contents(m_page.get());
        if (inserted > 0) {
            QCOMPARE(shown.first(), QStringLiteral("message %1").arg(history - inserted));
            QCOMPARE(shown.at(inserted - 1), QStringLiteral("message %1").arg(history - 1));
        }
        QCOMPARE(shown.at(inserted), QStringLiteral("message 100000"));
    }
};

QTEST_MAIN(TstChatListBound)
#include "tst_chatlistbound.moc"
