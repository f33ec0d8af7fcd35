/*
 * Exercises a set of custom controls: image buttons and labels, a turning image, a combo box, a
 * table with a picture for its empty state, and a slider that reports the pointer. Drawing is
 * checked by grabbing a widget and reading single pixels of flat-coloured images; behaviour is
 * checked by sending events or calling slots and spying on the signals. The shared helpers do the
 * grabbing and the event sending. The scale factor is pinned to 1 before the tests, since their
 * pixel positions are unscaled.
 */
#include "app/Controls/dpiutil.h"
#include "app/Controls/tcirclewidget.h"
#include "app/Controls/tcombobox.h"
#include "app/Controls/tlabel.h"
#include "app/Controls/tpushbutton.h"
#include "app/Controls/ttablewidget.h"
#include "app/Controls/vslider.h"
#include "paths/testpaths.h"

#include <QCursor>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

namespace {

QString svg(const char *name)
{
    return TestPaths::dataDir() + QStringLiteral("/") + QString::fromLatin1(name);
}

// Grabbing renders the widget even if it was never shown, so most tests here need no window on
// screen.
QColor pixel(QWidget *widget, QPoint at)
{
    return widget->grab().toImage().pixelColor(at);
}

QColor centrePixel(QWidget *widget)
{
    return pixel(widget, widget->rect().center());
}

// The event is delivered before this returns, so its effect can be checked on the next line. It
// carries no position: a test that needs one has to move the real cursor first.
void sendEvent(QWidget *widget, QEvent::Type type)
{
    QEvent event(type);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

class TstTControls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pushButtonImages();
    void labelDrawsSvgAndReportsClicks();
    void circleTurnsInTenDegreeSteps();
    void comboBoxReportsPopup();
    void tableShowsEmptyImageOnlyWithoutRows();
    void verticalSliderReportsPointer_data();
    void verticalSliderReportsPointer();
    void horizontalSliderReportsRelease();
};

void TstTControls::initTestCase()
{
    DpiUtil::init();
    // At another factor the fixed sizes and sample points below might miss the images.
    QCOMPARE(DpiUtil::factor(), 1.0);
}

void TstTControls::pushButtonImages()
{
    TPushButton button;
    button.resize(40, 20);
    button.setSvgImage(svg("red.svg"));
    QCOMPARE(centrePixel(&button), QColor(Qt::red));
    // Without a hover image the normal one stays on hover.
    sendEvent(&button, QEvent::Enter);
    QCOMPARE(centrePixel(&button), QColor(Qt::red));
    // The pointer counts as still inside since the Enter above, so the new hover image must appear
    // without another event.
    button.setHoverSvgImage(svg("blue.svg"));
    QCOMPARE(centrePixel(&button), QColor(Qt::blue));
    sendEvent(&button, QEvent::Leave);
    QCOMPARE(centrePixel(&button), QColor(Qt::red));

    // Disabled without its own image: an ordinary push button.
    button.setEnabled(false);
    QPushButton reference;
    reference.resize(40, 20);
    reference.setEnabled(false);
    // The whole pictures are compared: size, enabled state and style are the same, so any leftover
    // of the image would show as a difference.
    QCOMPARE(button.grab().toImage(), reference.grab().toImage());
    sendEvent(&button, QEvent::Enter);
    QCOMPARE(button.grab().toImage(), reference.grab().toImage());
    button.setDisableSvgImage(svg("green.svg"));
    QCOMPARE(centrePixel(&button), QColor(Qt::green));

    button.setEnabled(true);
    // The Enter sent while the button was disabled must leave no hover behind, or the blue image
    // would be drawn here.
    QCOMPARE(centrePixel(&button), QColor(Qt::red));
}

void TstTControls::labelDrawsSvgAndReportsClicks()
{
    TLabel label(QStringLiteral("text"));
    label.resize(30, 30);
    // Taken before the image is set, to prove that the blue below comes from the image and not
    // from the label's own look.
    const QColor plain = centrePixel(&label);
    label.setSvgImage(svg("blue.svg"));
    QCOMPARE(centrePixel(&label), QColor(Qt::blue));
    QVERIFY(plain != QColor(Qt::blue));

    QSignalSpy clicked(&label, &TLabel::clicked);
    QTest::mouseClick(&label, Qt::LeftButton);
    QTest::mouseClick(&label, Qt::RightButton);
    // The right button counts as a click as well as the left.
    QCOMPARE(clicked.count(), 2);
}

void TstTControls::circleTurnsInTenDegreeSteps()
{
    TCircleWidget circle;
    circle.resize(40, 40);
    QCOMPARE(circle.angle(), 0);
    // No image: nothing is drawn at all.
    QCOMPARE(centrePixel(&circle), circle.palette().color(QPalette::Window));

    circle.setSvgImage(svg("top-half-red.svg"));
    // Both points lie on the vertical axis, 15 pixels from the centre (20, 20), so half a turn
    // swaps them.
    const QPoint top(20, 5);
    const QPoint bottom(20, 35);
    // The slot is called directly and no event loop runs meanwhile, so the widget's own timer adds
    // no steps: 18 * 10 = 180 exactly.
    for (int tick = 1; tick <= 18; ++tick) {
        circle.onTimeout();
    }
    // Half a turn: the red half is now at the bottom.
    QCOMPARE(circle.angle(), 180);
    QCOMPARE(pixel(&circle, bottom), QColor(Qt::red));
    QVERIFY(pixel(&circle, top) != QColor(Qt::red));
    for (int tick = 19; tick <= 36; ++tick) {
        circle.onTimeout();
    }
    // A full turn is kept as 360. The wrap comes with the next step, which gives 10, not 370.
    QCOMPARE(circle.angle(), 360);
    circle.onTimeout();
    QCOMPARE(circle.angle(), 10);

    // It keeps turning on its own, every 50 ms.
    QTRY_VERIFY(circle.angle() >= 30);
}

void TstTControls::comboBoxReportsPopup()
{
    TComboBox combo;
    combo.addItems({ QStringLiteral("a"), QStringLiteral("b") });
    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo));
    QSignalSpy spy(&combo, &TComboBox::sigPopup);
    combo.showPopup();
    combo.hidePopup();
    // One signal for opening and one for closing, with the new state as its argument.
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    QCOMPARE(spy.at(1).at(0).toBool(), false);
}

void TstTControls::tableShowsEmptyImageOnlyWithoutRows()
{
    QImage image(20, 10, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    // The table takes its picture as a file path, so the image has to be on disk first.
    const QString path = QDir::temp().filePath(QStringLiteral("empty_table.png"));
    QVERIFY(image.save(path));

    TTableWidget table;
    table.setColumnCount(2);
    table.resize(200, 100);
    table.setEmptyImage(path, QSize(40, 20));
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    // Centred on the table: (200 - 40) / 2 = 80, (100 - 20) / 2 = 40, in viewport pixels.
    const QPoint viewportOrigin = table.viewport()->mapTo(&table, QPoint(0, 0));
    // The 20 x 10 picture is stretched to 40 x 20 and covers x 80 to 119 and y 40 to 59. So (100,
    // 50) is inside it and (70, 50) is beside it. The viewport's origin is added because the grab
    // includes the table's headers and frame.
    QCOMPARE(pixel(&table, viewportOrigin + QPoint(100, 50)), QColor(Qt::magenta));
    QVERIFY(pixel(&table, viewportOrigin + QPoint(70, 50)) != QColor(Qt::magenta));

    // A row without any cell items is enough to remove the picture.
    table.setRowCount(1);
    QVERIFY(pixel(&table, viewportOrigin + QPoint(100, 50)) != QColor(Qt::magenta));

    QSignalSpy hover(&table, &TTableWidget::sigMouseHover);
    sendEvent(&table, QEvent::Leave);
    QCOMPARE(hover.count(), 1);
    QCOMPARE(hover.at(0).at(0).toBool(), false);
}

void TstTControls::verticalSliderReportsPointer_data()
{
    QTest::addColumn<int>("cursorY");
    QTest::addColumn<int>("reportedY");
    QTest::addColumn<int>("value");

    // The slider spans y 0..100 from its top; the bottom is the minimum.
    QTest::newRow("bottom edge") << 100 << 100 << 20;
    QTest::newRow("top edge") << 0 << 0 << 120;
    // The value grows upwards: 20 + (100 - 50) * (120 - 20) / 100 = 70.
    QTest::newRow("middle") << 50 << 50 << 70;
    QTest::newRow("above the slider clamps to the top") << -30 << 0 << 120;
    QTest::newRow("below the slider clamps to the bottom") << 170 << 100 << 20;
}

void TstTControls::verticalSliderReportsPointer()
{
    QFETCH(int, cursorY);
    QFETCH(int, reportedY);
    QFETCH(int, value);

    VSlider slider(Qt::Vertical);
    slider.setRange(20, 120);
    slider.resize(20, 100);
    slider.move(300, 200);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    // Read back after the show, since a window manager may place the window elsewhere than asked.
    const QPoint origin = slider.mapToGlobal(QPoint(0, 0));

    QSignalSpy spy(&slider, &VSlider::sigMousePos);
    QCursor::setPos(origin + QPoint(5, cursorY));
    // Moving the cursor may itself make the slider report; that is dropped so the count covers the
    // Enter below alone.
    spy.clear();
    sendEvent(&slider, QEvent::Enter);
    QCOMPARE(spy.count(), 1);
    const QList<QVariant> args = spy.takeFirst();
    QCOMPARE(args.at(0).toBool(), true);
    // The x reported is the slider's left edge, not the cursor's, which is 5 pixels further right.
    // The y is the cursor's, clamped to the slider, in global coordinates.
    QCOMPARE(args.at(1).toInt(), origin.x());
    QCOMPARE(args.at(2).toInt(), origin.y() + reportedY);
    QCOMPARE(args.at(3).toInt(), value);

    sendEvent(&slider, QEvent::Leave);
    // On leaving, -1 stands in for both coordinates and the value.
    QCOMPARE(spy.takeFirst(), (QList<QVariant> { false, -1, -1, -1 }));
}

void TstTControls::horizontalSliderReportsRelease()
{
    VSlider slider(Qt::Horizontal);
    slider.setRange(0, 10);
    slider.resize(200, 20);
    slider.move(100, 100);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    const QPoint origin = slider.mapToGlobal(QPoint(0, 0));

    QSignalSpy clicked(&slider, &VSlider::clicked);
    QCursor::setPos(origin + QPoint(150, 10));
    // A release without a press is enough for the signal. Cursor and event give the same point, so
    // the result does not depend on which one is read.
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(150, 10));
    QCOMPARE(clicked.count(), 1);
    // (150 * 10) / 200 = 7, integer division.
    QCOMPARE(clicked.at(0).at(0).toInt(), 7);
}

QTEST_MAIN(TstTControls)
#include "tst_tcontrols.moc"
