// A chat page keeps the newest rows only: a flood of messages leaves the list at its bound,
// the views of the rows that left are freed, and memory stops growing.

#include "chatclass.h"

#include "Dialogs/ChatDialog/chatdialog.h"
#include "Dialogs/ChatDialog/chatitemview.h"
#include "app/Controls/dpiutil.h"
#include "roomcore/chatmanager.h"

#include <QApplication>
#include <QFile>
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
