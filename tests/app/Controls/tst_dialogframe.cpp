#include "app/Controls/dialogframe.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/tdialog.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// Run at 96 dpi (factor 1) and at 144 dpi (factor 1.5): the strip's height and margins
// are given in 96-dpi pixels.
class TstDialogFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void strip_data();
    void strip();
    void bodyBelowStrip();
    void closeButtonLeftToTheDialog();

private:
    static int px96(int value) { return static_cast<int>(value * DpiUtil::factor()); }
};

namespace {

// A dialog of 400 x 300 (96-dpi pixels) framed with a title, shown.
struct FramedDialog
{
    explicit FramedDialog(DialogFrame::TitlePlacement placement)
        : frame(new DialogFrame(&dialog, QStringLiteral("Answers"), placement))
    {
        dialog.setScaledFixedSize(400, 300);
        body = new QWidget(&dialog);
        frame->addWidget(body);
        dialog.show();
    }

    TDialog dialog { nullptr, false };
    DialogFrame *frame = nullptr;
    QWidget *body = nullptr;
};

} // namespace

Q_DECLARE_METATYPE(DialogFrame::TitlePlacement)

void TstDialogFrame::initTestCase()
{
    DpiUtil::init();
    QVERIFY(DpiUtil::factor() == 1.0 || DpiUtil::factor() == 1.5);
}

void TstDialogFrame::strip_data()
{
    QTest::addColumn<DialogFrame::TitlePlacement>("placement");
    QTest::newRow("title at the left") << DialogFrame::TitlePlacement::Left;
    QTest::newRow("title centred") << DialogFrame::TitlePlacement::Centred;
}

void TstDialogFrame::strip()
{
    QFETCH(DialogFrame::TitlePlacement, placement);
    FramedDialog framed(placement);
    QVERIFY(QTest::qWaitForWindowExposed(&framed.dialog));

    // Found by the names the style sheets and the tests use.
    auto *head = framed.dialog.findChild<QWidget *>(QStringLiteral("ui_head"));
    auto *title = framed.dialog.findChild<QLabel *>(QStringLiteral("title"));
    auto *close = framed.dialog.findChild<QPushButton *>(QStringLiteral("btn_close"));
    QVERIFY(head && title && close);
    QCOMPARE(title->parentWidget(), head);
    QCOMPARE(close->parentWidget(), head);
    QCOMPARE(title->text(), QStringLiteral("Answers"));
    QCOMPARE(close->text(), QString());
    QCOMPARE(close->property("style").toString(), QStringLiteral("close"));
    QCOMPARE(close->focusPolicy(), Qt::NoFocus);

    // The strip spans the dialog's top, 40 px high.
    QCOMPARE(head->geometry(), QRect(0, 0, framed.dialog.width(), px96(40)));

    // The close button at the right margin, the title at the left margin or centred
    // between the left margin and the close button.
    const int margin = px96(20);
    QCOMPARE(close->geometry().right(), head->width() - 1 - margin);
    if (placement == DialogFrame::TitlePlacement::Left) {
        QCOMPARE(title->x(), margin);
    } else {
        // The two stretches share the room; the layout's spacing lies on the close
        // button's side only.
        const int before = title->x() - margin;
        const int after = close->x() - (title->geometry().right() + 1);
        QVERIFY2(
            qAbs(before - after) <= head->layout()->spacing(),
            qPrintable(QStringLiteral("%1 before the title, %2 after").arg(before).arg(after)));
        QVERIFY(before > margin);
    }
}

void TstDialogFrame::bodyBelowStrip()
{
    FramedDialog framed(DialogFrame::TitlePlacement::Left);
    QVERIFY(QTest::qWaitForWindowExposed(&framed.dialog));
    // No margins and no spacing: the body fills the rest of the dialog.
    const QSize size = framed.dialog.size();
    QCOMPARE(framed.body->geometry(), QRect(0, px96(40), size.width(), size.height() - px96(40)));
}

void TstDialogFrame::closeButtonLeftToTheDialog()
{
    // A dialog whose close button ends something (an interaction, a contest) connects it
    // itself: the frame closes nothing on its own.
    FramedDialog framed(DialogFrame::TitlePlacement::Centred);
    QVERIFY(QTest::qWaitForWindowExposed(&framed.dialog));
    QSignalSpy rejected(&framed.dialog, &QDialog::rejected);
    QTest::mouseClick(framed.frame->closeButton(), Qt::LeftButton);
    QVERIFY(framed.dialog.isVisible());
    QCOMPARE(rejected.count(), 0);
}

QTEST_MAIN(TstDialogFrame)
#include "tst_dialogframe.moc"
