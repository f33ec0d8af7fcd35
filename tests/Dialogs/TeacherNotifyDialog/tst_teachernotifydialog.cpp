// The teacher's notice list: rows expire three minutes after their server time, the
// oldest go when the list runs too close to its parent's bottom, and "get" acknowledges
// every notice through Roomcore and closes the list.
#include "Dialogs/TeacherNotifyDialog/teachernotifydialog.h"

#include "Dialogs/TeacherNotifyDialog/teachernotifyitem.h"
#include "app/Controls/dpiutil.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

constexpr qint64 kNowMs = 1700000000000;
constexpr qint64 kLifeMs = TeacherNotifyDialog::kLifetimeMs;

// The message ids of the rows, oldest first; "(closed)" once the list is gone.
QStringList rowIds(const QPointer<TeacherNotifyDialog> &dialog)
{
    if (!dialog)
        return { QStringLiteral("(closed)") };
    QStringList ids;
    for (const TeacherNotifyItem *row : dialog->items())
        ids << row->msgId;
    return ids;
}

int scaledPx(int px)
{
    return int(px * DpiUtil::factor());
}

// Where a widget's rectangle lies in the list's coordinates.
QRect rectIn(const QWidget *widget, const QWidget *dialog)
{
    return QRect(widget->mapTo(dialog, QPoint(0, 0)), widget->size());
}

// What a row shows, the icon and the text, in the list's coordinates: the text as tall as
// its lines at the label's width, whatever height the label was given.
QRect shownRect(const TeacherNotifyItem *row, const QWidget *dialog)
{
    const auto *icon = row->findChild<QLabel *>(QStringLiteral("labelPix"));
    const auto *text = row->findChild<QLabel *>(QStringLiteral("labelText"));
    if (!icon || !text)
        return {};
    QRect textRect = rectIn(text, dialog);
    textRect.setHeight(text->heightForWidth(text->width()));
    return rectIn(icon, dialog) | textRect;
}

// How long after it was started an object went, in ms; -1 while it is still there.
class LifeClock
{
public:
    explicit LifeClock(QObject *watched)
    {
        m_clock.start();
        QObject::connect(watched, &QObject::destroyed, &m_context,
                         [this] { m_goneAfterMs = m_clock.elapsed(); });
    }
    qint64 goneAfterMs() const { return m_goneAfterMs; }

private:
    QObject m_context; // drops the connection when the clock goes first
    QElapsedTimer m_clock;
    qint64 m_goneAfterMs = -1;
};

QStringList acknowledged()
{
    QStringList ids;
    for (const auto &call : RoomcoreTesting::calls(QStringLiteral("TeacherNotifyManager"),
                                                   QStringLiteral("notifyReceiptAdd")))
        ids << call.args.value(0).toString();
    return ids;
}

} // namespace

class TestTeacherNotifyDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rowExpiresOnItsTime_data();
    void rowExpiresOnItsTime();
    void farFutureNoticeOutlivesAShortOne();
    void rowsSitTheirSpacingApart_data();
    void rowsSitTheirSpacingApart();
    void oldestRowsAreDroppedAtTheBottom();
    void getAcknowledgesEveryNoticeAndCloses();
    void pressAndMoveDoesNotDrag();

private:
    TeacherNotifyDialog *makeDialog();

    std::unique_ptr<QWidget> m_parent;
};

void TestTeacherNotifyDialog::initTestCase()
{
    DpiUtil::init();
}

void TestTeacherNotifyDialog::init()
{
    RoomcoreTesting::resetRoom();
    UserManager::instance()->setRole(1);
    RoomcoreTesting::setServerTime(kNowMs);
    m_parent = std::make_unique<QWidget>();
    m_parent->setGeometry(0, 0, 900, 600);
    m_parent->show();
}

void TestTeacherNotifyDialog::cleanup()
{
    m_parent.reset(); // deletes a list still open
}

TeacherNotifyDialog *TestTeacherNotifyDialog::makeDialog()
{
    auto *dialog = new TeacherNotifyDialog(m_parent.get());
    dialog->move(600, 20);
    dialog->show();
    return dialog;
}

void TestTeacherNotifyDialog::rowExpiresOnItsTime_data()
{
    QTest::addColumn<qint64>("timeMs");
    QTest::addColumn<int>("lifeMs"); // what is left of its three minutes

    QTest::newRow("stamped 179.7 s ago") << kNowMs - kLifeMs + 300 << 300;
    QTest::newRow("stamped 178.5 s ago") << kNowMs - kLifeMs + 1500 << 1500;
    QTest::newRow("three minutes just over") << kNowMs - kLifeMs << 0;
    QTest::newRow("long past its time") << kNowMs - kLifeMs - 60000 << 0;
}

// The row goes by itself, without an acknowledgement, and the list closes with it.
void TestTeacherNotifyDialog::rowExpiresOnItsTime()
{
    QFETCH(qint64, timeMs);
    QFETCH(int, lifeMs);
    QPointer<TeacherNotifyDialog> dialog = makeDialog();
    const LifeClock clock(dialog);
    dialog->addNotify(QStringLiteral("m1"), timeMs, QStringLiteral("请检查麦克风"));
    QCOMPARE(rowIds(dialog), QStringList { QStringLiteral("m1") });

    QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), lifeMs + 5000);
    // Not before its time either: the row was still there half-way through what it had
    // left (a late machine only makes the figure larger).
    QVERIFY2(clock.goneAfterMs() >= lifeMs / 2,
             qPrintable(QStringLiteral("gone after %1 ms").arg(clock.goneAfterMs())));
    QVERIFY(acknowledged().isEmpty());
}

// A stamp far ahead of the server clock keeps its row: its time left does not wrap to a
// short one.  A short-lived row added beside it shows the wait was long enough.
void TestTeacherNotifyDialog::farFutureNoticeOutlivesAShortOne()
{
    QPointer<TeacherNotifyDialog> dialog = makeDialog();
    // 2^32 ms + 100 ms left: 100 ms when cut to 32 bits.
    dialog->addNotify(QStringLiteral("future"), kNowMs - kLifeMs + (qint64(1) << 32) + 100,
                      QStringLiteral("from the future"));
    const int shortLifeMs = 400;
    dialog->addNotify(QStringLiteral("short"), kNowMs - kLifeMs + shortLifeMs,
                      QStringLiteral("short"));
    const LifeClock clock(dialog->items().last());
    QTRY_COMPARE_WITH_TIMEOUT(rowIds(dialog), QStringList { QStringLiteral("future") }, 5400);
    QTRY_VERIFY(clock.goneAfterMs() >= 0);
    QVERIFY2(clock.goneAfterMs() >= shortLifeMs / 2,
             qPrintable(QStringLiteral("short row gone after %1 ms").arg(clock.goneAfterMs())));
    QVERIFY(dialog);
}

void TestTeacherNotifyDialog::rowsSitTheirSpacingApart_data()
{
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("three one-line notices")
        << QStringList { QStringLiteral("学生 小明 进入教室"),
                         QStringLiteral("距离下课还有 10 分钟。"), QStringLiteral("short notice") };
    QTest::newRow("a wrapped notice between short ones")
        << QStringList { QStringLiteral("第一条"),
                         QStringLiteral("这是一条很长的通知，").repeated(4),
                         QStringLiteral("last") };
}

// The rows stand one spacing apart with nothing empty under their text, each row takes
// the height it counts in the content height, and the frame closes just under "get".
void TestTeacherNotifyDialog::rowsSitTheirSpacingApart()
{
    QFETCH(QStringList, texts);
    TeacherNotifyDialog *dialog = makeDialog();
    for (int i = 0; i < texts.size(); ++i)
        dialog->addNotify(QStringLiteral("m%1").arg(i + 1), kNowMs, texts.at(i));
    const QList<TeacherNotifyItem *> rows = dialog->items();
    QCOMPARE(rows.size(), texts.size());
    QTRY_VERIFY(rows.last()->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    for (int i = 0; i < rows.size(); ++i) {
        const QRect shown = shownRect(rows.at(i), dialog);
        QVERIFY(!shown.isEmpty());
        QCOMPARE(rectIn(rows.at(i), dialog).height(), rows.at(i)->itemHeight);
        if (i + 1 < rows.size()) {
            const int gap = shownRect(rows.at(i + 1), dialog).top() - (shown.bottom() + 1);
            QVERIFY2(
                gap == scaledPx(18),
                qPrintable(
                    QStringLiteral("%1 px between rows %2 and %3").arg(gap).arg(i + 1).arg(i + 2)));
        }
    }
    const auto *frame = dialog->findChild<QWidget *>(QStringLiteral("frame"));
    const auto *get = dialog->findChild<QPushButton *>(QStringLiteral("btnGet"));
    QVERIFY(frame && get);
    QCOMPARE(rectIn(frame, dialog).bottom() - rectIn(get, dialog).bottom(), scaledPx(16));
}

void TestTeacherNotifyDialog::oldestRowsAreDroppedAtTheBottom()
{
    const double s = DpiUtil::factor();
    TeacherNotifyDialog *dialog = makeDialog();
    const int limit = m_parent->mapToGlobal(QPoint(0, m_parent->height())).y() - int(60 * s);
    QStringList sent;
    QVector<int> heights; // of every row added, 96-dpi px
    for (int i = 1; i <= 12; ++i) {
        const QString id = QStringLiteral("m%1").arg(i);
        sent << id;
        // Every third notice wraps to several lines.
        const QString text = i % 3 ? QStringLiteral("短通知 %1").arg(i)
                                   : QStringLiteral("这是一条很长的通知，").repeated(6);
        dialog->addNotify(id, kNowMs, text);
        heights << int(dialog->items().last()->itemHeight / s);

        const QStringList ids = rowIds(dialog);
        QVERIFY(!ids.isEmpty());
        // The newest rows, oldest first.
        QCOMPARE(ids, sent.mid(sent.size() - ids.size()));
        int expected = 70;
        for (int k = heights.size() - ids.size(); k < heights.size(); ++k)
            expected += heights.at(k);
        expected += 18 * (ids.size() - 1);
        // The notice frame is laid out to that height (96-dpi px; each row's height is
        // counted in whole 96-dpi px, a pixel of rounding a row).
        const auto *frame = dialog->findChild<QWidget *>(QStringLiteral("frame"));
        QVERIFY(frame);
        const int rounding = ids.size();
        QTRY_VERIFY2(qAbs(frame->height() / s - expected) <= rounding,
                     qPrintable(QStringLiteral("frame %1 px, rows need %2")
                                    .arg(frame->height() / s)
                                    .arg(expected)));
        // The content fits, unless the newest row alone is too tall.
        if (ids.size() > 1)
            QVERIFY2(frame->mapToGlobal(QPoint(0, frame->height())).y() <= limit + rounding * s,
                     qPrintable(QStringLiteral("%1 rows run past the bottom").arg(ids.size())));
    }
    QVERIFY2(rowIds(dialog).size() < sent.size(), "no row was ever dropped");
    QVERIFY(acknowledged().isEmpty());
}

void TestTeacherNotifyDialog::getAcknowledgesEveryNoticeAndCloses()
{
    QPointer<TeacherNotifyDialog> dialog = makeDialog();
    for (const char *id : { "m1", "m2", "m3" })
        dialog->addNotify(QLatin1String(id), kNowMs, QStringLiteral("notice ") + QLatin1String(id));
    auto *get = dialog->findChild<QPushButton *>(QStringLiteral("btnGet"));
    QVERIFY(get);
    QTest::mouseClick(get, Qt::LeftButton);

    QCOMPARE(acknowledged(),
             (QStringList { QStringLiteral("m1"), QStringLiteral("m2"), QStringLiteral("m3") }));
    const auto receipts = RoomcoreTesting::sentSyncMessages(QStringLiteral("notify"));
    QCOMPARE(receipts.size(), 3);
    QCOMPARE(receipts.first().body.value(QStringLiteral("msgId")).toString(), QStringLiteral("m1"));
    QTRY_VERIFY(dialog.isNull());
}

void TestTeacherNotifyDialog::pressAndMoveDoesNotDrag()
{
    TeacherNotifyDialog *dialog = makeDialog();
    dialog->addNotify(QStringLiteral("m1"), kNowMs, QStringLiteral("notice"));
    const QPoint before = dialog->pos();
    for (const QPoint at : { QPoint(10, 5), QPoint(100, 40) }) {
        QTest::mousePress(dialog, Qt::LeftButton, Qt::NoModifier, at);
        QMouseEvent move(QEvent::MouseMove, at + QPoint(60, 80), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(dialog, &move);
        QTest::mouseRelease(dialog, Qt::LeftButton, Qt::NoModifier, at + QPoint(60, 80));
        QCOMPARE(dialog->pos(), before);
    }
}

QTEST_MAIN(TestTeacherNotifyDialog)
#include "tst_teachernotifydialog.moc"
