// The client's rounded pop-ups, its toast, its confirmation and its reconnect notice on an X
// server without a compositing manager, over a white window: their corners (and the
// focus-mode offer's shadow margin) show the white window behind them, never black, and
// their panels are painted.

#include "Canvas/penmenu.h"
#include "Dialogs/AnswerSheetDialog/answersheetdialog.h"
#include "Dialogs/AnswerSheetDialog/answersheetresultdialog.h"
#include "Dialogs/AnswerSheetDialog/studentanswersheetresultdialog.h"
#include "Dialogs/ChatDialog/emojimenu.h"
#include "Dialogs/ConfirmDialog/confirmdialog.h"
#include "Dialogs/ExitDialog/exitappconfirmdialog.h"
#include "Dialogs/ExitDialog/exitdialog.h"
#include "Dialogs/ExitDialog/forceexittipdialog.h"
#include "Dialogs/RandomSelectDialog/randomselectwidget.h"
#include "Dialogs/RandomSelectDialog/studentselectdlg.h"
#include "Dialogs/TimerConfigDialog/timerconfigdialog.h"
#include "Dialogs/FenzInactiveDialog/fenzinactivedialog.h"
#include "Dialogs/FocusModeDialog/focusmodedialog.h"
#include "app/Controls/appstyle.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/roundedpopup.h"
#include "app/Controls/ttoast.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

namespace {

using Maker = std::function<QWidget *()>;

// Reads one pixel from the screen, not from the widget: window id 0 grabs the whole desktop, so
// the result includes whatever shows through or behind the window. Grabbing the widget itself
// would miss exactly that.
QColor onScreen(const QWidget &window, const QPoint &at)
{
    const QPoint global = window.mapToGlobal(at);
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, global.x(), global.y(), 1, 1)
        .toImage()
        .pixelColor(0, 0);
}

// Near white is enough: 241 in each channel passes, 240 does not.
bool white(const QColor &colour)
{
    return colour.red() > 240 && colour.green() > 240 && colour.blue() > 240;
}

// The backdrop of the windows whose own panel is white.
const QColor kGreen(0, 200, 0);

// Leaves some room around kGreen, whose 200 lies above the limit of 180. White fails on red and
// blue, so a white card is told apart from the backdrop.
bool green(const QColor &colour)
{
    return colour.red() < 20 && colour.green() > 180 && colour.blue() < 20;
}

// The window's four corners as the screen shows them, with what is seen at each.
QString cornersNotShowing(const QWidget &window, const std::function<bool(const QColor &)> &behind)
{
    // One pixel in from the edge, to match the 1 used on the left and top. In a window 300 wide, x
    // is 1 or 298, with one column outside either.
    const int right = window.width() - 2;
    const int bottom = window.height() - 2;
    QStringList wrong;
    for (const QPoint &corner :
         { QPoint(1, 1), QPoint(right, 1), QPoint(1, bottom), QPoint(right, bottom) }) {
        const QColor seen = onScreen(window, corner);
        if (!behind(seen))
            wrong << QStringLiteral("%1 at %2,%3").arg(seen.name()).arg(corner.x()).arg(corner.y());
    }
    // Empty when all four corners pass; otherwise it lists each wrong one with its colour, such as
    // "#000000 at 1,1", so one failure message shows them all.
    return wrong.join(QStringLiteral(", "));
}

} // namespace

// Lets QTest carry the makers in a data column. It has to stand outside the anonymous namespace,
// because it specialises a Qt template.
Q_DECLARE_METATYPE(Maker)

class TstPopupCorners : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AppStyle::setApplicationStyle();
        AppStyle::installStyleSheet(*qApp);
        DpiUtil::init();
        // The tests are about screens without translucency. With a compositing manager running
        // this fails, and QTest then skips the test functions.
        QVERIFY(!RoundedPopup::translucencyAvailable()); // a plain X server
        // Frameless, so the backdrop's colour starts right at its edge with no title bar between.
        // The pop-ups are moved to 100,100, which leaves them 800 pixels each way before they
        // would stick out.
        m_backdrop = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
        m_backdrop->setStyleSheet(QStringLiteral("background: white;"));
        m_backdrop->setGeometry(0, 0, 900, 900); // under the tallest, the answer-sheet results
        m_backdrop->show();
        // Without the wait, the first grabs could see the bare desktop in place of the backdrop.
        QVERIFY(QTest::qWaitForWindowExposed(m_backdrop.get()));
    }

    void cleanupTestCase() { m_backdrop.reset(); }

    void cornersShowWhatLiesBehind_data()
    {
        QTest::addColumn<Maker>("make");
        // The table stores makers, not widgets, so each window is built only when its row runs and
        // the test that calls the maker owns the result.
        QTest::newRow("focus-mode offer") << Maker([] {
            return new FocusModeDialog(nullptr, "title", "text", "cancel", "focus", QString(),
                                       true);
        });
        QTest::newRow("student's result card") << Maker([] {
            auto *card = new StudentAnswerSheetResultDialog(true, { "B" });
            // The test holds the window in a unique_ptr. If closing it also deleted it, it would
            // be deleted twice. The other makers that clear this attribute do so for the same
            // reason.
            card->setAttribute(Qt::WA_DeleteOnClose, false);
            return card;
        });
        QTest::newRow("toast") << Maker([] {
            auto *toast = new TToast;
            toast->setAttribute(Qt::WA_DeleteOnClose, false);
            // A minute, so the toast does not go away while its pixels are being read.
            toast->setDurationMs(60000);
            toast->setText(QStringLiteral("at most 200 characters"));
            return toast;
        });
        QTest::newRow("teacher's answer sheet") << Maker([] {
            auto *sheet = new AnswerSheetDialog(nullptr);
            sheet->setAttribute(Qt::WA_DeleteOnClose, false);
            return sheet;
        });
        QTest::newRow("teacher's answer-sheet results") << Maker([] {
            auto *results = new AnswerSheetResultDialog({ "A", "B", "C", "D" }, { 1 }, 2, nullptr);
            results->setAttribute(Qt::WA_DeleteOnClose, false);
            return results;
        });
        QTest::newRow("emoji menu") << Maker([] { return new EmojiMenu(nullptr); });
        QTest::newRow("confirmation, as the reconnect prompt") << Maker([] {
            return new ConfirmDialog(nullptr, "Network reconnecting...", "exit classroom",
                                     "keep waiting", false);
        });
        QTest::newRow("reconnect notice") << Maker([] { return new FenzInactiveDialog(nullptr); });
        QTest::newRow("pen menu as a tool-tip window over a share")
            << Maker([] { return new PenMenu(nullptr, false); });
    }

    // For windows whose middle is not white. It first waits for the panel to be painted, then
    // wants the white backdrop at each corner.
    void cornersShowWhatLiesBehind()
    {
        QFETCH(Maker, make);
        std::unique_ptr<QWidget> popup(make());
        popup->move(100, 100);
        popup->show();
        QVERIFY(QTest::qWaitForWindowExposed(popup.get()));
        const QPoint middle(popup->width() / 2, popup->height() / 2);
        // Painting may come after the window is exposed, so this polls. It can tell a painted
        // panel from the backdrop only if the panel's middle is not white, which is why the white
        // cards have a green test of their own.
        QTRY_VERIFY2(!white(onScreen(*popup, middle)), "the panel is never painted");
        const int right = popup->width() - 2;
        const int bottom = popup->height() - 2;
        for (const QPoint &corner :
             { QPoint(1, 1), QPoint(right, 1), QPoint(1, bottom), QPoint(right, bottom) }) {
            const QColor seen = onScreen(*popup, corner);
            // Stops at the first wrong corner and names its colour and place.
            QVERIFY2(white(seen),
                     qPrintable(QStringLiteral("%1 at %2,%3")
                                    .arg(seen.name())
                                    .arg(corner.x())
                                    .arg(corner.y())));
        }
    }

    // The exit question and the end-class confirmation (white cards) and the random pickers
    // (a cream panel with a round close button on its edge), over a green window.
    void cornersShowWhatLiesBehindOnGreen_data()
    {
        QTest::addColumn<Maker>("make");
        QTest::newRow("exit question, teacher")
            << Maker([] { return new ExitDialog(nullptr, true); });
        QTest::newRow("exit question, student")
            << Maker([] { return new ExitDialog(nullptr, false); });
        QTest::newRow("end-class confirmation")
            << Maker([] { return new ExitAppConfirmDialog(nullptr); });
        QTest::newRow("teacher's random picker") << Maker([] {
            auto *picker = new RandomSelectWidget(nullptr);
            picker->setAttribute(Qt::WA_DeleteOnClose, false);
            return picker;
        });
        QTest::newRow("student's random picker")
            << Maker([] { return new StudentSelectDlg(nullptr); });
        QTest::newRow("timer settings") << Maker([] { return new TimerConfigDialog(nullptr); });
        QTest::newRow("notice that ends the class for this member") << Maker([] {
            auto *notice = new ForceExitTipDialog(QStringLiteral("network exception"));
            notice->setAttribute(Qt::WA_DeleteOnClose, false);
            return notice;
        });
    }

    // The same check against a green backdrop, for panels that a white one could not be told from.
    void cornersShowWhatLiesBehindOnGreen()
    {
        QFETCH(Maker, make);
        // Set before the pop-up is made; the wait for its exposure below also lets the backdrop
        // repaint.
        m_backdrop->setStyleSheet(QStringLiteral("background: %1;").arg(kGreen.name()));
        std::unique_ptr<QWidget> popup(make());
        popup->move(100, 100);
        popup->show();
        QVERIFY(QTest::qWaitForWindowExposed(popup.get()));
        const QPoint middle(popup->width() / 2, popup->height() / 2);
        QTRY_VERIFY2(!green(onScreen(*popup, middle)), "the panel is never painted");
        // The corners are read into a string while the backdrop is still green. The colour is then
        // set back before the check, because a failed QVERIFY2 leaves the function at once.
        const QString wrong = cornersNotShowing(*popup, green);
        m_backdrop->setStyleSheet(QStringLiteral("background: white;"));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // The timer's minute list, opened over its dialog (#272142 there): its rounded corners
    // show the dialog, not black.
    void timerListCornersShowTheDialog()
    {
        TimerConfigDialog dialog(nullptr);
        dialog.move(100, 100);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Found by object name, so renaming the box in the dialog breaks this test at the check
        // below.
        auto *minutes = dialog.findChild<QComboBox *>(QStringLiteral("comboBoxMin"));
        QVERIFY(minutes);
        minutes->showPopup();
        // The view lies inside the list's own top-level window, and that window's corners are the
        // ones to look at.
        QWidget *list = minutes->view()->window();
        QVERIFY(QTest::qWaitForWindowExposed(list));
        // Any colour but near black will do, as the corners lie over different parts of the
        // dialog. The channels are added up: 10 + 10 + 10 = 30 still counts as black, 31 does not.
        const auto notBlack = [](const QColor &colour) {
            return colour.red() + colour.green() + colour.blue() > 30;
        };
        // The corners are read again on each try, so a list that is not painted yet gets time to
        // appear.
        QTRY_VERIFY2(cornersNotShowing(*list, notBlack).isEmpty(),
                     qPrintable(cornersNotShowing(*list, notBlack)));
        // Closes the list before the dialog, which is a local object, is destroyed.
        minutes->hidePopup();
    }

private:
    // Made in initTestCase() and shared by the tests. A test that changes its colour has to set it
    // back to white, which cornersShowWhatLiesBehind() counts on.
    std::unique_ptr<QWidget> m_backdrop;
};

QTEST_MAIN(TstPopupCorners)
#include "tst_popupcorners.moc"
