/*
 * Checks a message box whose result, visible buttons, size and icon follow from the texts and
 * numbers given to its constructor. The tests reach the box's children by object name, such as
 * mb_btn_ok or mb_icon_content, so renaming a child breaks them. One test runs the box modally and
 * clicks from a timer; the others build it on the stack and read its visibility, geometry, texts
 * or painted pixels.
 */
#include "BaseWidgets/dcommonmessagebox.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

class TstDCommonMessageBox : public QObject
{
    Q_OBJECT

private slots:
    void resultFollowsButton_data();
    void resultFollowsButton();
    void emptyTextsHideButtonsAndEscapeIsIgnored();
    void layoutAndTexts();
    void infoIconIsDrawn();
};

void TstDCommonMessageBox::resultFollowsButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");

    QTest::newRow("ok accepts") << "mb_btn_ok" << int(QDialog::Accepted);
    // The second accepting button gives the same result as OK, so a caller cannot tell the two
    // apart by what exec() returns.
    QTest::newRow("other button accepts too") << "mb_btn_behaver" << int(QDialog::Accepted);
    QTest::newRow("cancel rejects") << "mb_btn_cancel" << int(QDialog::Rejected);
}

void TstDCommonMessageBox::resultFollowsButton()
{
    QFETCH(QString, button);
    QFETCH(int, result);

    // The QPointer turns null when the box deletes itself, which is what the last check waits for.
    QPointer<DCommonMessageBox> box = new DCommonMessageBox(
        nullptr, QStringLiteral("Title"), QStringLiteral("Text"), QStringLiteral("OK"),
        QStringLiteral("Cancel"), QStringLiteral("Other"));
    // Queued before exec() because exec() blocks: the zero timer fires inside the box's own event
    // loop, when the button is already on screen.
    QTimer::singleShot(0, box, [box, button] {
        auto *target = box->findChild<QToolButton *>(button);
        QVERIFY(target && target->isVisible());
        QTest::mouseClick(target, Qt::LeftButton);
    });
    QCOMPARE(box->exec(), result);
    // Deletes itself on close by default.
    QTRY_VERIFY(box.isNull());
}

void TstDCommonMessageBox::emptyTextsHideButtonsAndEscapeIsIgnored()
{
    DCommonMessageBox box(nullptr, QStringLiteral("Title"), QStringLiteral("Text"), QString(),
                          QString(), QString(), QString(), false);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The buttons must be found and yet be invisible: an empty text hides a button, it does not
    // leave it out.
    for (const char *name : { "mb_btn_ok", "mb_btn_cancel", "mb_btn_behaver", "mb_btn_close" }) {
        auto *button = box.findChild<QToolButton *>(QString::fromLatin1(name));
        QVERIFY2(button, name);
        QVERIFY2(!button->isVisible(), name);
    }
    // QDialog normally answers Escape with reject(), which hides it. As 0 is also the value of
    // QDialog::Rejected, the visibility check is the one that proves the key was ignored.
    QTest::keyClick(&box, Qt::Key_Escape);
    QVERIFY(box.isVisible());
    QCOMPARE(box.result(), 0);
}

void TstDCommonMessageBox::layoutAndTexts()
{
    DCommonMessageBox withIcon(nullptr, QStringLiteral("Notice"), QStringLiteral("Body"),
                               QStringLiteral("OK"), QString(), QString(),
                               QStringLiteral("warn.png"), false, 150);
    // The height of 150 grows by 24 to 174, the same amount the shadow frame adds in
    // tst_ddialog.cpp (120 becomes 144).
    QCOMPARE(withIcon.size(), QSize(404, 174));
    QCOMPARE(withIcon.findChild<QLabel *>(QStringLiteral("mb_label_title"))->text(),
             QStringLiteral("Notice"));
    QCOMPARE(withIcon.findChild<QLabel *>(QStringLiteral("mb_label_content"))->text(),
             QStringLiteral("Body"));
    auto *icon = withIcon.findChild<QLabel *>(QStringLiteral("mb_icon_content"));
    QVERIFY(icon);
    // Only the style text is compared: the given name is appended to the resource folder.
    QCOMPARE(icon->styleSheet(), QStringLiteral("border-image:url(:/messagebox/warn.png)"));
    // The box's own style sheet comes from the program's resources.
    QVERIFY(withIcon.styleSheet().contains(QStringLiteral("#mb_btn_behaver")));

    DCommonMessageBox withoutIcon(nullptr, QString(), QString(), QStringLiteral("OK"), QString(),
                                  QString(), QString(), false);
    // Without an icon name the label is not made at all, unlike the buttons, which are made and
    // hidden.
    QVERIFY(!withoutIcon.findChild<QLabel *>(QStringLiteral("mb_icon_content")));
}

void TstDCommonMessageBox::infoIconIsDrawn()
{
    // The notice before the end of a class names the icon "info".
    DCommonMessageBox box(nullptr, QStringLiteral("system notify"), QStringLiteral("live will end"),
                          QStringLiteral("OK"), QString(), QString(), QStringLiteral("info"), false,
                          150);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto *icon = box.findChild<QLabel *>(QStringLiteral("mb_icon_content"));
    QVERIFY(icon && icon->isVisible());
    const QImage window = box.grab().toImage();
    // Takes a point in the icon's own coordinates and maps it to the box, so the samples hold
    // wherever the layout puts the icon.
    auto at = [&](int x, int y) {
        return window.pixelColor(icon->mapTo(&box, QPoint(x, y)));
    };
    // A blue disc on the white box, with a white letter in its middle.
    const QColor disc = at(5, 16);
    // A range instead of an exact colour lets the shade of blue change a little without breaking
    // the test.
    QVERIFY2(disc.blue() > 200 && disc.red() < 120, qPrintable(disc.name()));
    QCOMPARE(at(16, 20), QColor(Qt::white));
    QCOMPARE(at(1, 1), QColor(Qt::white));
}

QTEST_MAIN(TstDCommonMessageBox)
#include "tst_dcommonmessagebox.moc"
