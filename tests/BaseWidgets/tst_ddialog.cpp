/*
 * Checks a dialog that can be dragged by a strip at its top, can draw a shadow frame around its
 * content, takes its style sheet from a file and emits sigClose when it is destroyed. The drag
 * tests place the dialog at a known spot, send mouse events to its native window and compare
 * positions. The frame and style tests go through a subclass that makes the protected frame set-up
 * callable. The last two tests contrast a dialog that survives close() with one that deletes
 * itself.
 */
#include "BaseWidgets/ddialog.h"

#include "paths/testpaths.h"

#include <QFrame>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace {

// Opens up the protected parts a subclass would use.
class TestDialog : public DDialog
{
public:
    using DDialog::DDialog;
    using DDialog::initShadowFrame;
};

// A 400x300 dialog on screen at (100, 100), ready for mouse events.
bool showAt100(DDialog &dialog)
{
    // The fixed position lets the tests compare with literal coordinates. The dialog must be on
    // screen before windowHandle() is used, since the native window is made when it is shown.
    dialog.resize(400, 300);
    dialog.move(100, 100);
    dialog.show();
    return QTest::qWaitForWindowExposed(&dialog);
}

} // namespace

class TstDDialog : public QObject
{
    Q_OBJECT

private slots:
    void dragFollowsTitleStripOnly_data();
    void dragFollowsTitleStripOnly();
    void dragFromTopLeftPixelDoesNotMove();
    void releaseEndsDrag();
    void shadowFrameGeometry();
    void setQss();
    void sigCloseOnceWhenDeleted();
    void sigCloseWhenClosedWithDeleteOnClose();
};

void TstDDialog::dragFollowsTitleStripOnly_data()
{
    QTest::addColumn<QPoint>("pressAt");
    // A list instead of one button, so that a row can hold several buttons down at once; they are
    // pressed in list order.
    QTest::addColumn<QList<int>>("buttonsHeld");
    QTest::addColumn<bool>("moves");

    const QList<int> left { Qt::LeftButton };
    // The strip includes y 50 and ends there: this row and the one for y 51 pin the border from
    // both sides.
    QTest::newRow("press at y 50 drags") << QPoint(100, 50) << left << true;
    QTest::newRow("press at y 0 drags") << QPoint(200, 0) << left << true;
    QTest::newRow("press at y 51 does not") << QPoint(100, 51) << left << false;
    QTest::newRow("body of the dialog does not") << QPoint(100, 150) << left << false;
    QTest::newRow("right button does not")
        << QPoint(100, 20) << QList<int> { Qt::RightButton } << false;
    QTest::newRow("left and right held do not follow")
        << QPoint(100, 20) << QList<int> { Qt::LeftButton, Qt::RightButton } << false;
}

void TstDDialog::dragFollowsTitleStripOnly()
{
    QFETCH(QPoint, pressAt);
    QFETCH(QList<int>, buttonsHeld);
    QFETCH(bool, moves);

    DDialog dialog(nullptr, false);
    QVERIFY(showAt100(dialog));
    // Events sent to the QWindow take the path of real window-system input, so the move carries
    // the buttons still held.
    QWindow *window = dialog.windowHandle();
    const QPoint start = dialog.pos();

    for (int button : buttonsHeld) {
        QTest::mousePress(window, Qt::MouseButton(button), Qt::NoModifier, pressAt);
    }
    QTest::mouseMove(window, pressAt + QPoint(30, 20));
    // For the first row the mouse goes from (100, 50) to (130, 70), and a dialog at (100, 100)
    // must end at (130, 120).
    const QPoint expected = moves ? start + QPoint(30, 20) : start;
    QTRY_COMPARE(dialog.pos(), expected);
    // Releasing what was pressed keeps a held button from leaking into the next row.
    for (int button : buttonsHeld) {
        QTest::mouseRelease(window, Qt::MouseButton(button), Qt::NoModifier,
                            pressAt + QPoint(30, 20));
    }
}

void TstDDialog::dragFromTopLeftPixelDoesNotMove()
{
    DDialog dialog(nullptr, false);
    QVERIFY(showAt100(dialog));
    QWindow *window = dialog.windowHandle();

    // The offset (0, 0) stands for "no drag", so a grab at the very corner is lost.
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
    QTest::mouseMove(window, QPoint(40, 40));
    // That nothing moved cannot be waited for, so the event loop gets a short while in which a
    // wrong move would show.
    QTest::qWait(10);
    QCOMPARE(dialog.pos(), QPoint(100, 100));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
}

void TstDDialog::releaseEndsDrag()
{
    DDialog dialog(nullptr, false);
    QVERIFY(showAt100(dialog));
    QWindow *window = dialog.windowHandle();

    // A full click on the strip, which starts a drag and must end it as well.
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    // A later left-button move that did not start on the title strip moves nothing.
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(50, 200));
    // A grab offset kept from the click at (50, 10) would take the dialog to (140, 330) here, so
    // the position check shows that it was dropped.
    QTest::mouseMove(window, QPoint(90, 240));
    QTest::qWait(10);
    QCOMPARE(dialog.pos(), QPoint(100, 100));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(90, 240));
}

void TstDDialog::shadowFrameGeometry()
{
    TestDialog dialog(nullptr, false);
    // The size asked for is that of the inner frame. The shadow adds 12 on the left and right, 8
    // above and 16 below: 380 + 24 = 404 and 120 + 24 = 144.
    QFrame *inner = dialog.initShadowFrame(380, 120, DDialog::InnerShadow);

    QCOMPARE(dialog.size(), QSize(404, 144));
    // Equal minimum and maximum sizes mean the user cannot resize the dialog.
    QCOMPARE(dialog.minimumSize(), QSize(404, 144));
    QCOMPARE(dialog.maximumSize(), QSize(404, 144));
    QVERIFY(dialog.testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(inner->objectName(), QStringLiteral("shadow_frame_inner"));
    // The inner frame starts at (12, 8), the left and top widths of the shadow.
    QCOMPARE(inner->geometry(), QRect(12, 8, 380, 120));
    auto *outer = dialog.findChild<QFrame *>(QStringLiteral("shadow_frame"));
    QVERIFY(outer);
    QCOMPARE(outer->geometry(), QRect(0, 0, 404, 144));
}

void TstDDialog::setQss()
{
    const QString sample = TestPaths::dataDir() + QStringLiteral("/sample.qss");
    // Must match sample.qss in the data folder character for character, line ends included.
    const QString sampleText = QStringLiteral("#title {\n    color: #123456;\n}\n");

    TestDialog plain(nullptr, false);
    plain.setStyleSheet(QStringLiteral("QWidget{}"));
    // An empty path leaves the present style sheet alone, while a path that cannot be read,
    // further down, clears it.
    plain.setQss(QString());
    QCOMPARE(plain.styleSheet(), QStringLiteral("QWidget{}"));
    plain.setQss(sample);
    QCOMPARE(plain.styleSheet(), sampleText);
    plain.setQss(QStringLiteral("/no/such/file.qss"));
    QCOMPARE(plain.styleSheet(), QString());

    TestDialog framed(nullptr, false);
    framed.initShadowFrame(100, 50, DDialog::WinShadow);
    framed.setQss(sample);
    // The frame's rule comes first and the file's text is appended, so loading a style file does
    // not remove the shadow. The spaces after the closing brace are part of the comparison.
    const QString frameStyle = QStringLiteral(
        "\n#shadow_frame {\n  border-width: 8px 12px 16px 12px;\n"
        "  border-image: url(:/common/res/default/common/new_style/win_shadow.png) 8 12 16 12 "
        "stretch stretch;\n}\n                      ");
    QCOMPARE(framed.styleSheet(), frameStyle + sampleText);
}

void TstDDialog::sigCloseOnceWhenDeleted()
{
    auto *dialog = new DDialog(nullptr, false);
    QSignalSpy spy(dialog, &DDialog::sigClose);
    dialog->show();
    dialog->close();
    // Runs deletions that close() might have queued. Without this, a dialog that wrongly called
    // deleteLater() would still look alive at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(spy.count(), 0);
    // The signal comes from the destruction itself: closing alone left the count at 0.
    delete dialog;
    QCOMPARE(spy.count(), 1);
}

void TstDDialog::sigCloseWhenClosedWithDeleteOnClose()
{
    // With the default arguments close() also destroys the dialog, later, from the event loop.
    auto *dialog = new DDialog();
    QPointer<DDialog> guard(dialog);
    int closeCount = 0;
    // The counter is a local of the test, so it can still be read after the dialog is gone.
    connect(dialog, &DDialog::sigClose, this, [&closeCount] { ++closeCount; });
    dialog->show();
    dialog->close();
    QTRY_VERIFY(guard.isNull());
    QCOMPARE(closeCount, 1);
}

QTEST_MAIN(TstDDialog)
#include "tst_ddialog.moc"
