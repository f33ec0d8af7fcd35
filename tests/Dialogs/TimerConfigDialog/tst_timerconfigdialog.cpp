// The teacher's timer settings: the kind chosen stays marked, the send and reset buttons
// follow the duration, a zero duration is refused with a toast and the dialog stays, and a
// timer sent starts at the server's now, reaches the room and closes the dialog.

#include "Dialogs/TimerConfigDialog/timerconfigdialog.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/ttoast.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Drives a real TimerConfigDialog through its named child widgets and checks what comes out by
// three routes: the showTimer signal, the calls and events recorded by RoomcoreTesting, and the
// toasts on screen. init() resets the room and builds a fresh dialog for each test, and cleanup()
// removes it if it is still there, so no test depends on the one before. The server clock is set
// to this fixed value, which lets the start and end of a timer be compared as exact numbers.
const qint64 kNow = 1700000000000;

// Searches the application's top-level windows, since a toast is expected there and not among the
// dialog's children. The text must match exactly and the toast must be visible; callers poll,
// because false may only mean "not yet".
bool toastShown(const QString &text)
{
    const auto widgets = QApplication::topLevelWidgets();
    // Iterating a const list keeps the loop from detaching, and so copying, the shared Qt
    // container.
    for (QWidget *widget : widgets) {
        auto *toast = qobject_cast<TToast *>(widget);
        if (toast && toast->isVisible() && toast->text() == text)
            return true;
    }
    return false;
}

} // namespace

class TestTimerConfigDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void theKindChosenStaysMarked();
    void theButtonsFollowTheDuration_data();
    void theButtonsFollowTheDuration();
    void aZeroDurationIsRefused();
    void aTimerSentStartsNow_data();
    void aTimerSentStartsNow();

private:
    // Looks up by object name and type and gives null when nothing matches, so the names passed in
    // have to follow the dialog's own.
    QPushButton *button(const char *name) const
    {
        return m_dialog->findChild<QPushButton *>(QLatin1String(name));
    }
    QComboBox *combo(const char *name) const
    {
        return m_dialog->findChild<QComboBox *>(QLatin1String(name));
    }
    // Uses the numbers as row indexes, which holds while row n of each box stands for n, from 0 to
    // 59.
    void setDuration(int minutes, int seconds)
    {
        combo("comboBoxMin")->setCurrentIndex(minutes);
        combo("comboBoxSec")->setCurrentIndex(seconds);
    }

    // Becomes null by itself once the dialog is deleted, which is how a test sees that it has
    // gone.
    QPointer<TimerConfigDialog> m_dialog;
};

void TestTimerConfigDialog::init()
{
    // The reset comes first, and the identity and clock are in place before the dialog is built.
    RoomcoreTesting::resetRoom();
    DpiUtil::init();
    UserManager::instance()->setUserId(QStringLiteral("t1"));
    UserManager::instance()->setTeacherId(QStringLiteral("t1"));
    UserManager::instance()->setRole(1);
    RoomcoreTesting::setServerTime(kNow);
    m_dialog = new TimerConfigDialog(nullptr);
    m_dialog->show();
    // A failure here skips the test function, so no click is sent to a window that is not up.
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
}

void TestTimerConfigDialog::cleanup()
{
    // Does nothing after a test in which the dialog deleted itself, because the pointer is null by
    // then.
    delete m_dialog;
}

// Both buttons are read after a change: a missing property also reads as false, so only the true
// checks prove the mark exists.
void TestTimerConfigDialog::theKindChosenStaysMarked()
{
    QCOMPARE(button("btnCountDown")->property("selected").toBool(), true);
    QCOMPARE(button("btnCount")->property("selected").toBool(), false);
    QTest::mouseClick(button("btnCount"), Qt::LeftButton);
    QCOMPARE(button("btnCountDown")->property("selected").toBool(), false);
    QCOMPARE(button("btnCount")->property("selected").toBool(), true);
    QTest::mouseClick(button("btnCount"), Qt::LeftButton); // a second click keeps it
    QCOMPARE(button("btnCount")->property("selected").toBool(), true);
    QTest::mouseClick(button("btnCountDown"), Qt::LeftButton);
    QCOMPARE(button("btnCountDown")->property("selected").toBool(), true);
    QCOMPARE(button("btnCount")->property("selected").toBool(), false);
}

void TestTimerConfigDialog::theButtonsFollowTheDuration_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("set");
    QTest::newRow("nothing") << 0 << 0 << false;
    // This row and the next set one box alone, so a dialog that looked at only minutes or only
    // seconds would fail.
    QTest::newRow("a second") << 0 << 1 << true;
    QTest::newRow("a minute") << 1 << 0 << true;
    QTest::newRow("59:59") << 59 << 59 << true;
}

void TestTimerConfigDialog::theButtonsFollowTheDuration()
{
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    QFETCH(bool, set);
    QCOMPARE(combo("comboBoxMin")->count(), 60);
    QCOMPARE(combo("comboBoxSec")->itemText(59), QStringLiteral("59"));
    setDuration(minutes, seconds);
    QCOMPARE(button("btnReturnZero")->isEnabled(), set);
    QCOMPARE(button("btnSend")->property("disabled").toBool(), !set);
    // The send button looks disabled but still takes the click that says why.
    QVERIFY(button("btnSend")->isEnabled());
    // At zero the reset button is disabled and would ignore a click.
    if (!set)
        return;
    QTest::mouseClick(button("btnReturnZero"), Qt::LeftButton);
    QCOMPARE(combo("comboBoxMin")->currentIndex(), 0);
    QCOMPARE(combo("comboBoxSec")->currentIndex(), 0);
    QVERIFY(!button("btnReturnZero")->isEnabled());
    QCOMPARE(button("btnSend")->property("disabled").toBool(), true);
}

// Sets no duration, relying on a new dialog starting at zero.
void TestTimerConfigDialog::aZeroDurationIsRefused()
{
    QSignalSpy shown(m_dialog.data(), &TimerConfigDialog::showTimer);
    QTest::mouseClick(button("btnSend"), Qt::LeftButton);
    QTRY_VERIFY(toastShown(QStringLiteral("need time")));
    QVERIFY(m_dialog);
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(shown.size(), 0);
    QVERIFY(
        !RoomcoreTesting::wasCalled(QStringLiteral("TimerManager"), QStringLiteral("addTimer")));
}

void TestTimerConfigDialog::aTimerSentStartsNow_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("type");
    QTest::newRow("countdown") << "btnCountDown" << int(TimerProtocol::CountDown);
    QTest::newRow("count-up") << "btnCount" << int(TimerProtocol::CountUp);
}

void TestTimerConfigDialog::aTimerSentStartsNow()
{
    QFETCH(QString, kind);
    QFETCH(int, type);
    QSignalSpy shown(m_dialog.data(), &TimerConfigDialog::showTimer);
    QTest::mouseClick(m_dialog->findChild<QPushButton *>(kind), Qt::LeftButton);
    // 2 min 30 s is 150 s, or 150000 ms: showTimer carries the start and the end, kNow and kNow +
    // 150000, while addTimer gets the length alone.
    setDuration(2, 30);
    QTest::mouseClick(button("btnSend"), Qt::LeftButton);
    // Checked without waiting, so the signal has to be emitted before the click returns.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().at(0).toLongLong(), kNow);
    QCOMPARE(shown.first().at(1).toLongLong(), kNow + 150000);
    QCOMPARE(shown.first().at(2).value<TimerProtocol::Type>(), TimerProtocol::Type(type));
    QCOMPARE(shown.first().at(3).toBool(), true);
    const auto added
        = RoomcoreTesting::calls(QStringLiteral("TimerManager"), QStringLiteral("addTimer"));
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.first().args.at(0).toInt(), 150000);
    QCOMPARE(added.first().args.at(1).toInt(), type);
    QVERIFY(RoomcoreTesting::eventNames().contains(QStringLiteral("timing")));
    QTRY_VERIFY(!m_dialog); // closed and deleted
}

QTEST_MAIN(TestTimerConfigDialog)
#include "tst_timerconfigdialog.moc"
