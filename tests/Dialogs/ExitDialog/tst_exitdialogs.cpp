// The exit question and the forced-exit notice: what each button answers, when a
// teacher may end the class, and what the user sees.

#include "Dialogs/ExitDialog/exitdialog.h"
#include "Dialogs/ExitDialog/forceexittipdialog.h"
#include "app/Controls/dpiutil.h"

#include "paths/testpaths.h"
#include "roomcore/datacenter.h"
#include "roomcore/eventtracting.h"
#include "roomcore/localsetting.h"
#include "roomcore/roomcoretesting.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <memory>

namespace {

// In milliseconds. init() sets it as the server time, so whether a class has ended never depends
// on the real clock.
constexpr qint64 kNow = 1700000000000;

// Clicks the named button (or presses Escape for "Escape") once the dialog runs modally.
// A button that is not there ends the dialog with -1, one that is not hit within 5 s
// with -2, so that a wrong answer fails the case instead of hanging it.
void answerLater(QDialog *dialog, const QString &name)
{
    // Both timers are queued before exec() and fire from its event loop. The dialog is their
    // context, so they vanish with it, which matters for dialogs that are deleted on closing.
    QTimer::singleShot(0, dialog, [dialog, name] {
        if (name == QLatin1String("Escape")) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            return;
        }
        auto *target = dialog->findChild<QPushButton *>(name);
        // A hidden button is treated like a missing one, because a mouse event sent straight to a
        // widget would not show that the user could reach it.
        if (!target || !target->isVisible()) {
            dialog->done(-1);
            return;
        }
        QTest::mouseClick(target, Qt::LeftButton);
    });
    QTimer::singleShot(5000, dialog, [dialog] {
        // A test may run the same dialog twice or leave it closed, so the timeout acts only on a
        // dialog that is still open.
        if (dialog->isVisible()) {
            dialog->done(-2);
        }
    });
}

// The class ends msToEnd after the fixed server time.
void classEndsIn(qint64 msToEnd)
{
    // Positive values put the end in the future, negative ones in the past. Zero makes the end
    // equal to the server time.
    DataCenter::instance()->getClassroomModel()->endTime = kNow + msToEnd;
}

// isVisibleTo() tells whether the button would appear if the dialog were shown, so this works on a
// dialog that has not been shown. A missing button counts as not visible.
bool visibleIn(QDialog *dialog, const QString &name)
{
    auto *button = dialog->findChild<QPushButton *>(name);
    return button && button->isVisibleTo(dialog);
}

// Gives one entry per exit event, holding its userId, so one comparison checks both the number of
// events and the user. An event without that field gives an empty string.
QStringList exitEvents()
{
    QStringList names;
    for (const EventTracting::Event &event : RoomcoreTesting::events()) {
        if (event.name == QLatin1String("LiveTeacherExit")) {
            names.append(event.fields.value(QStringLiteral("userId")).toString());
        }
    }
    return names;
}

// The program's Chinese translation, as the client loads it at start-up.
class Chinese
{
public:
    // The translator works for as long as this object lives, so a dialog that should be Chinese
    // has to be built while it exists.
    Chinese()
    {
        m_loaded = m_translator.load(QStringLiteral("TarvinClass_zh_CN"),
                                     TestPaths::binaryDir() + QStringLiteral("/bin/translations"));
        if (m_loaded) {
            QCoreApplication::installTranslator(&m_translator);
        }
    }
    // Without this, tests that run later would still see Chinese texts. If loading failed nothing
    // was installed, and the call has no effect.
    ~Chinese() { QCoreApplication::removeTranslator(&m_translator); }
    bool loaded() const { return m_loaded; }

private:
    QTranslator m_translator;
    bool m_loaded = false;
};

// The default tolerance leaves room for the small colour shifts of drawing a scaled picture.
bool near(const QColor &a, const QColor &b, int tolerance = 12)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

// Run at 96 and at 144 dpi.
class TstExitDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void exitAnswer_data();
    void exitAnswer();
    void stopNowOffered_data();
    void stopNowOffered();
    void leaveSendsTheExitEvent();
    void buttonsShowTheirPictures();
    void captionsAreTranslatedTexts_data();
    void captionsAreTranslatedTexts();
    void clickOnACaptionAnswers();
    void exitDialogWithParentIsAWindow();

    void forceExitShowsTheTip_data();
    void forceExitShowsTheTip();
    void forceExitAnswer_data();
    void forceExitAnswer();
    void forceExitDeletesItselfWhenClosed();
    void forceExitWithParentIsAWindow();
};

void TstExitDialogs::initTestCase()
{
    DpiUtil::init();
    // Any positive factor will do, because the expected sizes in this class are worked out from
    // the factor itself.
    QVERIFY(DpiUtil::factor() > 0);
}

// Qt Test calls this before every test function and every data row, so no row inherits the end
// time or settings of the one before.
void TstExitDialogs::init()
{
    RoomcoreTesting::resetRoom();
    RoomcoreTesting::setServerTime(kNow);
    // The setting lives in a shared instance and would otherwise keep the value that a row of
    // stopNowOffered() gave it.
    LocalSetting::instance()->setShowClassStopBtn(false);
    // The class ended one second ago, so by default a teacher is offered the stop button even with
    // early stop switched off.
    classEndsIn(-1000);
}

void TstExitDialogs::exitAnswer_data()
{
    QTest::addColumn<bool>("teacherMode");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("result");

    // This row works because init() leaves the class already ended; before the end the button
    // would be hidden and the answer would be -1.
    QTest::newRow("teacher: stop now") << true << "btn_stop" << int(ExitDialog::EndClass);
    QTest::newRow("teacher: leave") << true << "btn_leave" << int(ExitDialog::Leave);
    QTest::newRow("teacher: cancel") << true << "btn_cancel" << int(ExitDialog::Stay);
    QTest::newRow("teacher: Escape") << true << "Escape" << int(ExitDialog::Stay);
    QTest::newRow("student: leave") << false << "btn_leave" << int(ExitDialog::Leave);
    QTest::newRow("student: cancel") << false << "btn_cancel" << int(ExitDialog::Stay);
    QTest::newRow("student: Escape") << false << "Escape" << int(ExitDialog::Stay);
}

void TstExitDialogs::exitAnswer()
{
    QFETCH(bool, teacherMode);
    QFETCH(QString, answer);
    QFETCH(int, result);

    ExitDialog dialog(nullptr, teacherMode);
    answerLater(&dialog, answer);
    // exec() returns the value of the enum for the button pressed, and Escape has to count as
    // staying.
    QCOMPARE(dialog.exec(), result);
    // Its owner keeps it on the stack: answering does not delete it.
    QVERIFY(!dialog.testAttribute(Qt::WA_DeleteOnClose));
}

void TstExitDialogs::stopNowOffered_data()
{
    QTest::addColumn<bool>("teacherMode");
    QTest::addColumn<qint64>("msToEnd");
    QTest::addColumn<bool>("earlyStopAllowed");
    QTest::addColumn<bool>("stopShown");

    QTest::newRow("teacher before the end") << true << qint64(60000) << false << false;
    // Together with the row for 0 this fixes the boundary: 1 ms before the end the button is
    // hidden, and at the exact end it is offered.
    QTest::newRow("teacher 1 ms before the end") << true << qint64(1) << false << false;
    QTest::newRow("teacher before the end, early stop allowed")
        << true << qint64(60000) << true << true;
    QTest::newRow("teacher at the end") << true << qint64(0) << false << true;
    QTest::newRow("teacher after the end") << true << qint64(-60000) << false << true;
    // Both conditions that would let a teacher stop are met here, so only the student role can be
    // what hides the button.
    QTest::newRow("student after the end, early stop allowed")
        << false << qint64(-60000) << true << false;
    QTest::newRow("student before the end") << false << qint64(60000) << false << false;
}

void TstExitDialogs::stopNowOffered()
{
    QFETCH(bool, teacherMode);
    QFETCH(qint64, msToEnd);
    QFETCH(bool, earlyStopAllowed);

    classEndsIn(msToEnd);
    LocalSetting::instance()->setShowClassStopBtn(earlyStopAllowed);
    // The end time and the setting are in place before the dialog is built, and it is never shown,
    // so the button's state must be decided during construction.
    ExitDialog dialog(nullptr, teacherMode);
    // QTEST compares with the row's stopShown column directly, so that column needs no QFETCH.
    QTEST(visibleIn(&dialog, QStringLiteral("btn_stop")), "stopShown");
    QVERIFY(visibleIn(&dialog, QStringLiteral("btn_leave")));
    QVERIFY(visibleIn(&dialog, QStringLiteral("btn_cancel")));
}

void TstExitDialogs::leaveSendsTheExitEvent()
{
    for (bool teacherMode : { true, false }) {
        // Clears what the previous round recorded; otherwise the second round would find two exit
        // events.
        RoomcoreTesting::clearEvents();
        ExitDialog dialog(nullptr, teacherMode);
        answerLater(&dialog, QStringLiteral("btn_leave"));
        QCOMPARE(dialog.exec(), int(ExitDialog::Leave));
        // A list with one empty string means exactly one exit event, with an empty userId. It also
        // ensures that the list of events is not empty before its last element is read.
        QCOMPARE(exitEvents(), QStringList { QString() });
        const EventTracting::Event event = RoomcoreTesting::events().constLast();
        QCOMPARE(event.kind, EventTracting::Kind::Member);
        QCOMPARE(event.fields.value(QStringLiteral("deviceStatus")).toInt(), 2);
        QCOMPARE(event.fields.value(QStringLiteral("stageStatus")).toInt(), 2);
        QCOMPARE(event.fields.value(QStringLiteral("rosterStatus")).toInt(), 2);
        QVERIFY(event.value.isEmpty());
    }

    // Staying or ending the class sends nothing.
    RoomcoreTesting::clearEvents();
    // A teacher's dialog after the end of class, so that btn_stop is there to be clicked. One
    // dialog can be run twice because closing does not delete it.
    ExitDialog dialog(nullptr, true);
    answerLater(&dialog, QStringLiteral("btn_cancel"));
    dialog.exec();
    answerLater(&dialog, QStringLiteral("btn_stop"));
    dialog.exec();
    QVERIFY(exitEvents().isEmpty());
}

void TstExitDialogs::buttonsShowTheirPictures()
{
    // Each button is drawn from its picture: the icon's colour sits in its upper middle.
    const QList<QPair<QString, QColor>> buttons {
        { QStringLiteral("btn_stop"), QColor(0xEF, 0x90, 0x35) },
        { QStringLiteral("btn_leave"), QColor(0x30, 0x91, 0xFF) },
        { QStringLiteral("btn_cancel"), QColor(0xEE, 0xF0, 0xF3) },
    };
    // A teacher's dialog, with the class already ended by init(), is the case in which all three
    // buttons are visible.
    ExitDialog dialog(nullptr, true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QImage picture = dialog.grab().toImage();
    const double s = DpiUtil::factor();
    for (const auto &entry : buttons) {
        auto *button = dialog.findChild<QPushButton *>(entry.first);
        // The property names the picture. An unreadable one is caught here, before the colour is
        // compared.
        QVERIFY(QSvgRenderer(button->property("svgImage").toString()).isValid());
        // The point (32, 6) is in unscaled button units, which gives (48, 9) at a factor of 1.5.
        const QPoint inIcon = button->mapTo(&dialog, QPoint(int(32 * s), int(6 * s)));
        // The grab holds device pixels while mapTo() gives widget units, so the point is
        // multiplied by the picture's pixel ratio.
        const QColor shown = picture.pixelColor(inIcon * picture.devicePixelRatio());
        QVERIFY2(near(shown, entry.second), qPrintable(entry.first + " " + shown.name()));
    }
}

void TstExitDialogs::captionsAreTranslatedTexts_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QStringList>("captions");

    QTest::newRow("source texts") << false
                                  << QStringList { QStringLiteral("stop now"),
                                                   QStringLiteral("leave"),
                                                   QStringLiteral("cancel") };
    QTest::newRow("Chinese") << true
                             << QStringList { QStringLiteral("立即下课"),
                                              QStringLiteral("离开教室"), QStringLiteral("取消") };
}

void TstExitDialogs::captionsAreTranslatedTexts()
{
    QFETCH(bool, chinese);
    QFETCH(QStringList, captions);

    // Declared before the dialog, so the translation outlives it and is removed on every way out
    // of the function, a failed check included. It stays null for the source texts.
    std::unique_ptr<Chinese> translation;
    if (chinese) {
        translation = std::make_unique<Chinese>();
        QVERIFY(translation->loaded());
    }
    ExitDialog dialog(nullptr, true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QImage picture = dialog.grab().toImage();
    const QStringList names { QStringLiteral("btn_stop"), QStringLiteral("btn_leave"),
                              QStringLiteral("btn_cancel") };
    for (int i = 0; i < names.size(); ++i) {
        auto *button = dialog.findChild<QPushButton *>(names.at(i));
        // The caption is a label inside the button and not the button's own text, so it is looked
        // up under the button. All three share the same object name.
        auto *caption = button->findChild<QLabel *>(QStringLiteral("caption"));
        QVERIFY2(caption && caption->isVisible(), qPrintable(names.at(i)));
        QCOMPARE(caption->text(), captions.at(i));
        // Whole, below the icon and inside the button.
        const QRect needed = caption->fontMetrics().boundingRect(caption->text());
        QVERIFY2(needed.width() <= caption->width(), qPrintable(caption->text()));
        QVERIFY(button->rect().contains(caption->geometry()));
        // The position is relative to the button. At a factor of 1.5 the limit is 61, cut off from
        // 61.5.
        QVERIFY(caption->y() >= int(41 * DpiUtil::factor()));
        // Drawn: dark grey text on the white dialog somewhere along the caption.
        const QRect onDialog(caption->mapTo(&dialog, QPoint()), caption->size());
        int dark = 0;
        for (int x = onDialog.left(); x <= onDialog.right(); ++x) {
            for (int y = onDialog.top(); y <= onDialog.bottom(); ++y) {
                // The comparison adds 1 for each dark pixel. The loops include right() and
                // bottom() because QRect counts those as inside.
                dark += picture.pixelColor(QPoint(x, y) * picture.devicePixelRatio()).lightness()
                    < 140;
            }
        }
        // A few stray pixels are not enough: at least 11 must be dark, so a caption that has the
        // right text but is covered or drawn in a pale colour fails.
        QVERIFY2(dark > 10, qPrintable(caption->text()));
    }
}

void TstExitDialogs::clickOnACaptionAnswers()
{
    // Through the window, as the pointer does: a click on the caption answers as its button.
    ExitDialog dialog(nullptr, false);
    // The window handle exists only after the dialog has been shown, so the click waits until
    // exec() is running.
    QTimer::singleShot(0, &dialog, [&dialog] {
        auto *button = dialog.findChild<QPushButton *>(QStringLiteral("btn_leave"));
        auto *caption = button->findChild<QLabel *>(QStringLiteral("caption"));
        const QPoint onCaption = caption->mapTo(&dialog, caption->rect().center());
        // Sent to the window and not to the button, so Qt itself picks the widget under the point.
        // If the label kept the click for itself, the button would not answer.
        QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, Qt::NoModifier, onCaption);
    });
    // No check for visibility is needed here: the dialog is destroyed when the function returns,
    // and the timer goes with it.
    QTimer::singleShot(5000, &dialog, [&dialog] { dialog.done(-2); });
    QCOMPARE(dialog.exec(), int(ExitDialog::Leave));
}

void TstExitDialogs::exitDialogWithParentIsAWindow()
{
    // Declared first so that the dialog is destroyed before its parent, which would otherwise try
    // to delete an object on the stack.
    QWidget owner;
    ExitDialog dialog(&owner, false);
    // Window flags without a window type would turn a dialog that has a parent into a child drawn
    // inside it.
    QVERIFY(dialog.isWindow());
    answerLater(&dialog, QStringLiteral("btn_cancel"));
    QCOMPARE(dialog.exec(), int(ExitDialog::Stay));
}

void TstExitDialogs::forceExitShowsTheTip_data()
{
    QTest::addColumn<QString>("tip");

    // The tips as the session passes them, translated and not.
    QTest::newRow("Chinese") << QStringLiteral("账号已在别处登录");
    QTest::newRow("logged in elsewhere") << QStringLiteral("account logged in elsewhere");
    QTest::newRow("disconnected") << QStringLiteral("disconnected from the classroom");
    QTest::newRow("no longer the teacher")
        << QStringLiteral("you are no longer the teacher of this class");
}

void TstExitDialogs::forceExitShowsTheTip()
{
    QFETCH(QString, tip);
    // Allocated with new because this dialog deletes itself when closed, so it must not live on
    // the stack.
    auto *dialog = new ForceExitTipDialog(tip);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    auto *title = dialog->findChild<QLabel *>(QStringLiteral("title"));
    auto *advice = dialog->findChild<QLabel *>(QStringLiteral("label"));
    auto *close = dialog->findChild<QPushButton *>(QStringLiteral("btn_close"));
    QCOMPARE(title->text(), tip);
    QVERIFY(title->isVisible());
    QCOMPARE(advice->text(), QStringLiteral("请尝试重新进入教室"));
    QCOMPARE(close->text(), QStringLiteral("退出教室"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("塔文佐普"));
    // Every text is whole inside its label, and everything inside the white frame.
    for (QLabel *label : { title, advice }) {
        const QRect room = label->contentsRect();
        // The height of 10000 leaves wrapped text free to grow, so the result is the space it
        // really needs. A single word that is too wide makes the width exceed the room. Wrapping
        // is used only if the label itself wraps.
        const QRect needed = label->fontMetrics().boundingRect(
            QRect(0, 0, room.width(), 10000), label->wordWrap() ? Qt::TextWordWrap : 0,
            label->text());
        QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
                 qPrintable(QStringLiteral("%1: %2x%3 in %4x%5")
                                .arg(label->text())
                                .arg(needed.width())
                                .arg(needed.height())
                                .arg(room.width())
                                .arg(room.height())));
    }
    auto *frame = dialog->findChild<QFrame *>(QStringLiteral("frame"));
    // These positions can be compared only because the three widgets are placed in the same
    // parent. Strict comparisons keep them from overlapping.
    QVERIFY(title->geometry().bottom() < advice->geometry().top());
    QVERIFY(advice->geometry().bottom() < close->geometry().top());
    QVERIFY(frame->rect().contains(close->geometry()));
    // At 144 dpi this is 478 x 288, with the width cut off from 478.5.
    QCOMPARE(dialog->size(), QSize(int(319 * DpiUtil::factor()), int(192 * DpiUtil::factor())));
    // Ends the dialog's life, since closing deletes it; the pointer must not be used after this.
    dialog->close();
}

void TstExitDialogs::forceExitAnswer_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("result");

    QTest::newRow("exit classroom") << "btn_close" << int(QDialog::Accepted);
    QTest::newRow("Escape") << "Escape" << int(QDialog::Rejected);
}

void TstExitDialogs::forceExitAnswer()
{
    QFETCH(QString, answer);
    auto *dialog = new ForceExitTipDialog(QStringLiteral("network exception"));
    answerLater(dialog, answer);
    // The dialog may be gone once exec() returns, so only the returned number is used.
    QTEST(dialog->exec(), "result");
}

void TstExitDialogs::forceExitDeletesItselfWhenClosed()
{
    // QPointer turns null by itself when the object is deleted, so the test can look at it without
    // touching freed memory.
    QPointer<ForceExitTipDialog> dialog = new ForceExitTipDialog(QString());
    answerLater(dialog, QStringLiteral("btn_close"));
    dialog->exec();
    // Retries while events are processed, so a deletion that is deferred to the event loop passes
    // as well.
    QTRY_VERIFY(dialog.isNull());
}

void TstExitDialogs::forceExitWithParentIsAWindow()
{
    QWidget owner;
    // Has a parent and also deletes itself. That does not free it twice, because a deleted child
    // is taken off its parent's list.
    auto *dialog = new ForceExitTipDialog(QStringLiteral("no entry"), &owner);
    QVERIFY(dialog->isWindow());
    answerLater(dialog, QStringLiteral("btn_close"));
    QCOMPARE(dialog->exec(), int(QDialog::Accepted));
}

QTEST_MAIN(TstExitDialogs)
#include "tst_exitdialogs.moc"
