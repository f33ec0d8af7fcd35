/*
 * Builds three kinds of dialog with fixed texts, finds their child widgets by object name, and
 * checks results, signals, styles, sizes and grabbed pixels. A test that needs an answer queues it
 * with answerLater() before exec(), because exec() blocks until the dialog finishes. Tests of
 * appearance call show() and often grab the window, while a few read styles from a dialog that is
 * not displayed. Expected sizes follow the DPI factor, so initTestCase() has to initialise DpiUtil
 * before anything else runs. Object names are the link to the widgets, so renaming a child in a
 * dialog breaks the tests that look for it.
 */
#include "Dialogs/ConfirmDialog/confirmdialog.h"
#include "Dialogs/ExitDialog/exitappconfirmdialog.h"
#include "Dialogs/FocusModeDialog/focusmodedialog.h"
#include "app/Controls/dpiutil.h"

#include <QGraphicsEffect>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Searches the whole child tree, not just direct children, and gives null when no button has that
// name. Callers that use the result directly rely on the dialog creating the button even when it
// stays hidden, as m_cancel does for an empty cancel text.
QPushButton *button(QWidget *dialog, const QString &name)
{
    return dialog->findChild<QPushButton *>(name);
}

// The cast cuts off the fraction: at a factor of 1.5, 4 becomes 6 and 5 becomes 7, not 8.
int scaled(int value)
{
    return static_cast<int>(value * DpiUtil::factor());
}

// The colour that a child widget shows at its own point, in a picture of the whole window.
QColor shownAt(const QImage &window, QWidget *child, const QPoint &point)
{
    // The mapped point is used directly as a pixel position, so the picture must be a grab of the
    // child's own window with one pixel per widget unit.
    return window.pixelColor(child->mapTo(child->window(), point));
}

// Each channel is compared by itself and the limit is inclusive: with a tolerance of 6, a red of
// 239 matches 245 but not 246. Alpha is not compared.
bool near(const QColor &a, const QColor &b, int tolerance = 6)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

// Pixels of the button's area that stand out from the panel behind it.
int pixelsApartFrom(const QImage &window, QWidget *child, const QColor &panel)
{
    int count = 0;
    for (int y = 0; y < child->height(); ++y) {
        for (int x = 0; x < child->width(); ++x) {
            // The wide tolerance of 60 leaves out faint edge blending. A pixel counts as soon as
            // one of its channels is more than 60 away from the panel.
            if (!near(shownAt(window, child, QPoint(x, y)), panel, 60)) {
                ++count;
            }
        }
    }
    return count;
}

// Clicks the named button (or presses Escape for "Escape") once the dialog runs modally.
void answerLater(QDialog *dialog, const QString &name)
{
    // A zero timer fires only when an event loop runs, which here is the one inside exec(), so the
    // click reaches a dialog that is already open. With the dialog as context, the call is dropped
    // if the dialog is destroyed first.
    QTimer::singleShot(0, dialog, [dialog, name] {
        if (name == QLatin1String("Escape")) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            return;
        }
        QPushButton *target = button(dialog, name);
        // The name is the failure message, so a failed row tells which button was missing or
        // hidden.
        QVERIFY2(target && target->isVisible(), qPrintable(name));
        QTest::mouseClick(target, Qt::LeftButton);
    });
}

} // namespace

// Run at 96 and at 144 dpi.
class TstClassroomDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void confirmResult_data();
    void confirmResult();
    void confirmWithoutCancelShowsOneCentredButton();
    void confirmHeaderFlag();
    void confirmScaledStyles();
    void confirmWhiteBackgroundTurnsTextBlack_data();
    void confirmWhiteBackgroundTurnsTextBlack();
    void confirmRecolouredPanelKeepsItsButtons_data();
    void confirmRecolouredPanelKeepsItsButtons();
    void focusModeChoices_data();
    void focusModeChoices();
    void focusModeWithoutNormalButton();
    void focusModeButtonColours();
    void focusModeShadowAroundThePanel();
    void exitAppConfirm_data();
    void exitAppConfirm();

private:
    // Read once in initTestCase(). The default stands for 96 dpi.
    double m_factor = 1.0;
};

void TstClassroomDialogs::initTestCase()
{
    DpiUtil::init();
    m_factor = DpiUtil::factor();
    // Some expected styles and sizes below are written out for these two factors only. Both have
    // exact binary values, so comparing with == is reliable. A failure here makes Qt Test skip the
    // test functions.
    QVERIFY(m_factor == 1.0 || m_factor == 1.5);
}

void TstClassroomDialogs::confirmResult_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("result");
    QTest::newRow("ok") << "m_ok" << 1;
    QTest::newRow("cancel") << "m_cancel" << 0;
    QTest::newRow("close") << "m_close" << 0;
    // Escape is not an object name: answerLater() turns it into a key press. It has to give the
    // same result as cancel and close.
    QTest::newRow("escape") << "Escape" << 0;
}

void TstClassroomDialogs::confirmResult()
{
    QFETCH(QString, answer);
    QFETCH(int, result);
    ConfirmDialog dialog(nullptr, QStringLiteral("Leave the class?"), QStringLiteral("Leave"),
                         QStringLiteral("Stay"), true);
    QCOMPARE(dialog.objectName(), QStringLiteral("ConfirmDialog"));
    // This must come before exec(), which does not return until the dialog has been answered.
    answerLater(&dialog, answer);
    QCOMPARE(dialog.exec(), result);
}

void TstClassroomDialogs::confirmWithoutCancelShowsOneCentredButton()
{
    // The header flag is not used without a cancel button.
    ConfirmDialog dialog(nullptr, QStringLiteral("Install?"), QStringLiteral("install"), QString(),
                         false);
    // isVisible() is false for every child of a window that has not been shown, so the checks for
    // hidden and visible buttons mean something only after this call.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QPushButton *ok = button(&dialog, QStringLiteral("m_ok"));
    QVERIFY(!button(&dialog, QStringLiteral("m_cancel"))->isVisible());
    QVERIFY(button(&dialog, QStringLiteral("m_close"))->isVisible());
    QCOMPARE(ok->text(), QStringLiteral("install"));
    QWidget *row = ok->parentWidget();
    // Centres are whole pixels, so an odd and an even width can differ by one. The check is
    // retried because the layout may still be settling after the window is exposed.
    QTRY_VERIFY(qAbs(ok->geometry().center().x() - row->rect().center().x()) <= 1);
    QVERIFY(!dialog.findChild<QFrame *>(QStringLiteral("frame"))->graphicsEffect());
    // The factors are applied to the whole window: 326 x 146 at 96 dpi and 489 x 219 at 144 dpi.
    QCOMPARE(dialog.size(), QSize(int(326 * m_factor), int(146 * m_factor)));
}

void TstClassroomDialogs::confirmHeaderFlag()
{
    // Both dialogs have a cancel text, so the flag is the only thing that differs between them and
    // decides whether the close button appears.
    ConfirmDialog withHeader(nullptr, QStringLiteral("?"), QStringLiteral("ok"),
                             QStringLiteral("cancel"), true);
    withHeader.show();
    QVERIFY(button(&withHeader, QStringLiteral("m_close"))->isVisible());
    QVERIFY(withHeader.findChild<QFrame *>(QStringLiteral("frame"))->graphicsEffect());

    ConfirmDialog withoutHeader(nullptr, QStringLiteral("?"), QStringLiteral("ok"),
                                QStringLiteral("cancel"), false);
    withoutHeader.show();
    QVERIFY(!button(&withoutHeader, QStringLiteral("m_close"))->isVisible());
    QVERIFY(button(&withoutHeader, QStringLiteral("m_cancel"))->isVisible());
    QVERIFY(button(&withoutHeader, QStringLiteral("m_ok"))->isVisible());
}

void TstClassroomDialogs::confirmScaledStyles()
{
    ConfirmDialog dialog(nullptr, QStringLiteral("msg"), QStringLiteral("ok"),
                         QStringLiteral("cancel"), true);
    // The dialog is not shown in this test, so the sheets and sizes must already be in place when
    // the constructor returns.
    const bool at150 = m_factor == 1.5;
    QVERIFY(button(&dialog, QStringLiteral("m_close"))
                ->styleSheet()
                .contains(at150 ? QStringLiteral("width:48px;height:48px;")
                                : QStringLiteral("width:32px;height:32px;")));
    // The whole sheet is compared here, so even the blank after the semicolon counts.
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("m_motifyMessage"))->styleSheet(),
             at150 ? QStringLiteral("font-size: 24px; ") : QStringLiteral("font-size: 16px; "));
    // The scaled width is cut off, not rounded: 105 * 1.5 = 157.5 gives 157, while 36 * 1.5 is
    // exactly 54.
    QCOMPARE(button(&dialog, QStringLiteral("m_ok"))->size(),
             at150 ? QSize(157, 54) : QSize(105, 36));
    // The sheet from the resources is rescaled too.
    QVERIFY(dialog.styleSheet().contains(at150 ? QStringLiteral("border-radius: 27px")
                                               : QStringLiteral("border-radius: 18px")));
}

void TstClassroomDialogs::confirmWhiteBackgroundTurnsTextBlack_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("black");
    QTest::newRow("white") << QColor(255, 255, 255) << true;
    QTest::newRow("lower-case white name") << QColor(QStringLiteral("#ffffff")) << true;
    // A light colour is not enough: #eeeeee must leave the text in a colour other than black.
    QTest::newRow("grey") << QColor(QStringLiteral("#eeeeee")) << false;
}

void TstClassroomDialogs::confirmWhiteBackgroundTurnsTextBlack()
{
    QFETCH(QColor, colour);
    QFETCH(bool, black);
    ConfirmDialog dialog(nullptr, QStringLiteral("Network reconnecting..."),
                         QStringLiteral("exit classroom"), QStringLiteral("keep waiting"), false);
    dialog.setBackgroundColor(colour);
    auto *message = dialog.findChild<QLabel *>(QStringLiteral("m_motifyMessage"));
    // A colour from a style sheet reaches the palette when the widget is polished. That normally
    // happens on showing, and this dialog is not shown.
    message->ensurePolished();
    // Comparing two booleans covers both directions, so the grey row fails if the text does turn
    // black.
    QCOMPARE(message->palette().color(QPalette::WindowText) == QColor(Qt::black), black);
}

void TstClassroomDialogs::confirmRecolouredPanelKeepsItsButtons_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("cancelText");
    QTest::addColumn<bool>("darkCross");
    QTest::newRow("white, two buttons") << QColor(Qt::white) << "keep waiting" << true;
    // The empty text hides the cancel button, so its pixel checks are skipped for this row.
    QTest::newRow("white, one button") << QColor(Qt::white) << QString() << true;
    QTest::newRow("light grey") << QColor(QStringLiteral("#eeeeee")) << "keep waiting" << true;
    QTest::newRow("dark violet") << QColor(QStringLiteral("#3b3366")) << "keep waiting" << false;
}

void TstClassroomDialogs::confirmRecolouredPanelKeepsItsButtons()
{
    QFETCH(QColor, colour);
    QFETCH(QString, cancelText);
    QFETCH(bool, darkCross);
    ConfirmDialog dialog(nullptr, QStringLiteral("Network reconnecting..."),
                         QStringLiteral("exit classroom"), cancelText, true);
    dialog.setBackgroundColor(colour);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The colour has to be set and the window exposed before this grab, because the pixel checks
    // that follow read from this one picture.
    const QImage window = dialog.grab().toImage();

    auto *frame = dialog.findChild<QFrame *>(QStringLiteral("frame"));
    // Later checks use the colour found in the picture, not the requested one, so they compare the
    // buttons with what is really drawn behind them.
    const QColor panel = shownAt(window, frame, QPoint(scaled(20), scaled(16)));
    QVERIFY2(near(panel, colour), qPrintable(panel.name()));

    // Pills: their own colour along the top edge, the panel's just inside a corner.
    const QPoint insideCorner(scaled(4), scaled(4));
    QPushButton *ok = button(&dialog, QStringLiteral("m_ok"));
    QVERIFY(ok->isVisible());
    // Half the width and 4 units down lies inside the pill but above its text, so the fill is what
    // gets sampled.
    QVERIFY(near(shownAt(window, ok, QPoint(ok->width() / 2, scaled(4))), QColor(0xEF9035)));
    // With a height of 36 and a radius of 18, the corner's curve is centred at (18, 18). The point
    // (4, 4) is about 19.8 away from it, outside the curve, so the panel must show there. A square
    // corner or a filled box behind the pill would fail this.
    QVERIFY2(near(shownAt(window, ok, insideCorner), panel),
             qPrintable(shownAt(window, ok, insideCorner).name()));
    QPushButton *cancel = button(&dialog, QStringLiteral("m_cancel"));
    if (cancel->isVisible()) {
        QVERIFY(near(shownAt(window, cancel, QPoint(cancel->width() / 2, scaled(4))),
                     QColor(0x3F396E)));
        QVERIFY(near(shownAt(window, cancel, insideCorner), panel));
    }

    // The close cross stands out from the panel, dark on a light one.
    QPushButton *close = button(&dialog, QStringLiteral("m_close"));
    QVERIFY(close->isVisible());
    // At least 21 pixels at 96 dpi, or 31 at 144 dpi, must differ, so a cross that blends into the
    // panel fails.
    QVERIFY2(pixelsApartFrom(window, close, panel) > scaled(20),
             qPrintable(QString::number(pixelsApartFrom(window, close, panel))));
    int darkest = 255;
    for (int y = 0; y < close->height(); ++y) {
        for (int x = 0; x < close->width(); ++x) {
            darkest = qMin(darkest, shownAt(window, close, QPoint(x, y)).lightness());
        }
    }
    // On the dark violet panel no pixel of the button may be darker than the panel, which means
    // the cross there has to be the lighter one. On a light panel at least one pixel must be
    // darker.
    QCOMPARE(darkest < panel.lightness(), darkCross);
}

void TstClassroomDialogs::focusModeChoices_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("result");
    QTest::newRow("focus mode") << "m_focus" << 1 << int(QDialog::Accepted);
    QTest::newRow("normal mode") << "m_normal" << 0 << int(QDialog::Accepted);
    // Cancel and close both report -1. The two modes share the Accepted result, so only the
    // signal's value tells them apart.
    QTest::newRow("cancel") << "m_cancel" << -1 << int(QDialog::Rejected);
    QTest::newRow("close") << "m_close" << -1 << int(QDialog::Rejected);
}

void TstClassroomDialogs::focusModeChoices()
{
    QFETCH(QString, answer);
    QFETCH(int, choice);
    QFETCH(int, result);
    FocusModeDialog dialog(nullptr, QStringLiteral("Focus mode"), QStringLiteral("Switch?"),
                           QStringLiteral("Not now"), QStringLiteral("Focus"),
                           QStringLiteral("Normal"), true);
    // The spy must be connected before exec(), because the signal is sent while exec() is still
    // running.
    QSignalSpy finished(&dialog, &FocusModeDialog::sigFinished);
    // The choice is reported while the dialog is still open.
    bool openWhenReported = false;
    // Sender and receiver live in the same thread, so the lambda runs inside the emit and sees the
    // dialog's state at that very moment. The flag starts as false, so a signal that never comes
    // fails too.
    connect(&dialog, &FocusModeDialog::sigFinished, this,
            [&dialog, &openWhenReported] { openWhenReported = dialog.isVisible(); });
    answerLater(&dialog, answer);
    QCOMPARE(dialog.exec(), result);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), choice);
    QVERIFY(openWhenReported);
}

void TstClassroomDialogs::focusModeWithoutNormalButton()
{
    // The empty text stands for no normal mode button, and the last argument of false removes the
    // close button.
    FocusModeDialog dialog(nullptr, QStringLiteral("Focus mode"), QStringLiteral("Switch?"),
                           QStringLiteral("Not now"), QStringLiteral("Focus"), QString(), false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!button(&dialog, QStringLiteral("m_normal"))->isVisible());
    QVERIFY(!button(&dialog, QStringLiteral("m_close"))->isVisible());
    QVERIFY(button(&dialog, QStringLiteral("m_focus"))->isVisible());
    QCOMPARE(button(&dialog, QStringLiteral("m_focus"))->property("style").toString(),
             QStringLiteral("orange"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("m_title"))->text(),
             QStringLiteral("Focus mode"));
    // The frame is measured and not the dialog, whose window also has to hold the shadow. At 144
    // dpi the height is 340, cut off from 340.5.
    QCOMPARE(dialog.findChild<QFrame *>(QStringLiteral("frame"))->size(),
             QSize(int(400 * m_factor), int(227 * m_factor)));
}

void TstClassroomDialogs::focusModeButtonColours()
{
    FocusModeDialog dialog(nullptr, QStringLiteral("Focus mode"), QStringLiteral("Switch?"),
                           QStringLiteral("Not now"), QStringLiteral("Focus"),
                           QStringLiteral("Normal"), true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Sampled inside the left end of each pill, clear of the text.
    auto fill = [&dialog](const char *name) {
        QPushButton *target = button(&dialog, QString::fromLatin1(name));
        const QImage image = target->grab().toImage();
        // At half height a pill reaches its full width, so 4 pixels from the left is already plain
        // fill at either scale.
        return image.pixelColor(4, image.height() / 2);
    };
    QCOMPARE(fill("m_focus"), QColor(QStringLiteral("#EF9035")));
    QCOMPARE(fill("m_normal"), QColor(QStringLiteral("#3F396E")));
    QCOMPARE(fill("m_cancel"), QColor(QStringLiteral("#3F396E")));
}

void TstClassroomDialogs::focusModeShadowAroundThePanel()
{
    FocusModeDialog dialog(nullptr, QStringLiteral("Focus mode"), QStringLiteral("Switch?"),
                           QStringLiteral("Not now"), QStringLiteral("Focus"),
                           QStringLiteral("Normal"), true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QImage window = dialog.grab().toImage();
    // geometry() is relative to the frame's parent, so using it as a position in the window relies
    // on the frame being a direct child of the dialog.
    const QRect panel = dialog.findChild<QFrame *>(QStringLiteral("frame"))->geometry();

    // A soft dark rim just outside each side of the panel, fading out before the
    // window's edge, which stays clear.
    const QPoint justOutside[] = {
        { panel.left() - 2, panel.center().y() },
        { panel.right() + 2, panel.center().y() },
        { panel.center().x(), panel.top() - 2 },
        { panel.center().x(), panel.bottom() + 2 },
    };
    // QRect::right() and bottom() name the last pixel inside, so adding 2 on those sides gives the
    // second pixel outside, just as subtracting 2 does on the left and top.
    for (const QPoint &point : justOutside) {
        QVERIFY2(window.rect().contains(point), "no room for the shadow");
        const QColor shadow = window.pixelColor(point);
        // The limits ask for a shadow that is there but less than half opaque, and dark in colour.
        QVERIFY2(shadow.alpha() > 0 && shadow.alpha() < 128 && shadow.lightness() < 64,
                 qPrintable(QStringLiteral("%1 at %2,%3")
                                .arg(shadow.name(QColor::HexArgb))
                                .arg(point.x())
                                .arg(point.y())));
    }
    // Alpha can be 0 only if the window itself is translucent, so an opaque window background
    // fails here as well as a shadow that is cut off.
    QCOMPARE(window.pixelColor(0, panel.center().y()).alpha(), 0);
    QCOMPARE(window.pixelColor(panel.center().x(), window.height() - 1).alpha(), 0);
}

void TstClassroomDialogs::exitAppConfirm_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("result");
    QTest::newRow("ok ends the class") << "ok_btn" << 1;
    QTest::newRow("cancel") << "cancel_btn" << 0;
}

void TstClassroomDialogs::exitAppConfirm()
{
    QFETCH(QString, answer);
    QFETCH(int, result);
    // Declared before the dialog so that it is destroyed after it. The other way round, the owner
    // would delete a child that lives on the stack.
    QWidget owner;
    owner.show();
    ExitAppConfirmDialog dialog(&owner);
    // A window of its own even with a parent.
    QVERIFY(dialog.isWindow());
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("label_2"))->text(),
             QString::fromUtf8("确定要下课吗？"));
    QVERIFY(dialog.styleSheet().contains(QStringLiteral("#ok_btn")));
    answerLater(&dialog, answer);
    QCOMPARE(dialog.exec(), result);
}

// Creates the QApplication that widgets need and runs the private slots. The moc include has to
// follow because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TstClassroomDialogs)
#include "tst_classroomdialogs.moc"
