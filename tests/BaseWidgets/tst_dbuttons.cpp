/*
 * Checks the two image buttons by what they paint. The first test step writes four plain-coloured
 * images to a temporary folder, and the tests give these to buttons as backgrounds, so the colour
 * of the centre pixel tells which image is showing. Pointer entry and exit are sent as events,
 * while presses and clicks go through Qt Test, so each test drives a button through its looks in a
 * fixed order. The images have to exist before the other tests run, which Qt Test ensures by
 * calling initTestCase first.
 */
#include "BaseWidgets/dbutton.h"
#include "BaseWidgets/dstatebutton.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Grabbing renders the widget into an image, even if it was never shown. The middle is taken from
// the image's own size, which stays right when a scaled screen makes the image larger than the
// widget.
QColor centrePixel(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// sendEvent delivers at once, so the button has handled the entry when this returns, and the real
// mouse pointer plays no part.
void sendEnter(QWidget *widget)
{
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(widget, &enter);
}

void sendLeave(QWidget *widget)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
}

} // namespace

class TstDButtons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void backgroundFollowsPointer();
    void normalImageServesEveryState();
    void withoutImagesPaintsAsPushButton();
    void stateButtonCyclesStates();
    void unconfiguredStatePaintsNothing();

private:
    // Builds the path without checking that the file exists. The names must match those written in
    // initTestCase.
    QString image(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // Deletes the folder and its images when the test object is destroyed.
    QTemporaryDir m_dir;
};

// A failed check here makes Qt Test skip the remaining tests, which could not tell colours apart
// without the images.
void TstDButtons::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QList<QPair<const char *, QColor>> images { { "red.png", Qt::red },
                                                      { "green.png", Qt::green },
                                                      { "blue.png", Qt::blue },
                                                      { "yellow.png", Qt::yellow } };
    for (const auto &entry : images) {
        QImage swatch(8, 8, QImage::Format_ARGB32);
        swatch.fill(entry.second);
        QVERIFY(swatch.save(image(entry.first)));
    }
}

// Follows one full round: red at rest, green on entry, blue while pressed, green again after the
// release and red after leaving.
void TstDButtons::backgroundFollowsPointer()
{
    DButton button(image("red.png"), image("green.png"), image("blue.png"), nullptr);
    button.resize(40, 20);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));

    QCOMPARE(centrePixel(&button), QColor(Qt::red));
    sendEnter(&button);
    QCOMPARE(centrePixel(&button), QColor(Qt::green));
    QTest::mousePress(&button, Qt::LeftButton);
    QCOMPARE(centrePixel(&button), QColor(Qt::blue));
    // Dragging keeps the pressed look.
    QTest::mouseMove(&button, QPoint(100, 100));
    QCOMPARE(centrePixel(&button), QColor(Qt::blue));
    QSignalSpy clicked(&button, &DButton::btnClicked);
    // Without a position, Qt Test releases at the button's centre, so the click counts although
    // the move before went to (100, 100), outside the 40 x 20 button. No leave event was sent,
    // hence the hover image returns.
    QTest::mouseRelease(&button, Qt::LeftButton);
    QCOMPARE(centrePixel(&button), QColor(Qt::green));
    QCOMPARE(clicked.count(), 1);
    sendLeave(&button);
    QCOMPARE(centrePixel(&button), QColor(Qt::red));
}

void TstDButtons::normalImageServesEveryState()
{
    DButton button(image("yellow.png"), nullptr);
    button.resize(40, 20);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    sendEnter(&button);
    QCOMPARE(centrePixel(&button), QColor(Qt::yellow));
    QTest::mousePress(&button, Qt::LeftButton);
    QCOMPARE(centrePixel(&button), QColor(Qt::yellow));
    QTest::mouseRelease(&button, Qt::LeftButton);
}

void TstDButtons::withoutImagesPaintsAsPushButton()
{
    DButton plain;
    plain.setText(QStringLiteral("Plain"));
    plain.resize(80, 30);
    QPushButton reference(QStringLiteral("Plain"));
    reference.resize(80, 30);
    // Compares the whole pictures, so the text, size and style of both buttons have to agree in
    // every pixel.
    QCOMPARE(plain.grab().toImage(), reference.grab().toImage());

    // An image set from a missing file paints nothing at all: only the window background.
    DButton missing(QStringLiteral("/no/such/image.png"), nullptr);
    missing.resize(40, 20);
    QCOMPARE(centrePixel(&missing), missing.palette().color(QPalette::Window));
}

void TstDButtons::stateButtonCyclesStates()
{
    DStateButton button;
    button.resize(40, 20);
    const QStringList images { image("red.png"), image("green.png"), image("blue.png") };
    for (int state = 0; state < images.size(); ++state) {
        button.setStateBgNormalImage(state, images.at(state));
        button.setStateTooltip(state, QStringLiteral("state %1").arg(state));
    }
    button.setStateBgHoverImage(1, image("yellow.png"));
    // The owner advances the state; the button only reports the current one.
    connect(&button, &DStateButton::stateClicked, &button,
            [&button](int state) { button.setState((state + 1) % 3); });
    // Chosen after the images and tooltips are set, so the button starts on red with the tooltip
    // "state 0".
    button.setState(0);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));

    QSignalSpy spy(&button, &DStateButton::stateClicked);
    const QList<QColor> expected { Qt::green, Qt::blue, Qt::red };
    for (int click = 0; click < 3; ++click) {
        QTest::mouseClick(&button, Qt::LeftButton);
        // The signal carries the state at the time of the click, before the owner's handler moves
        // it on: click 0 reports 0 and leaves state 1, which is green. Taking the entry out keeps
        // the next round from reading it again.
        QCOMPARE(spy.takeFirst().at(0).toInt(), click);
        // Ends the hover look before the colour is read. State 1 has a yellow hover image, which
        // would otherwise hide the expected green.
        sendLeave(&button);
        QCOMPARE(centrePixel(&button), expected.at(click));
        QCOMPARE(button.toolTip(), QStringLiteral("state %1").arg((click + 1) % 3));
    }

    button.setState(1);
    sendEnter(&button);
    QCOMPARE(centrePixel(&button), QColor(Qt::yellow));
    button.setState(2);
    // State 2 has no hover image of its own: its normal image stands in.
    QCOMPARE(centrePixel(&button), QColor(Qt::blue));
}

void TstDButtons::unconfiguredStatePaintsNothing()
{
    DStateButton button;
    button.resize(40, 20);
    button.setStateBgNormalImage(0, image("red.png"));
    button.setStateTooltip(0, QStringLiteral("off"));
    button.setState(0);
    QCOMPARE(button.toolTip(), QStringLiteral("off"));
    // State 7 was never given an image or tooltip. It is still accepted as the current state, and
    // the tooltip of state 0 must not linger.
    button.setState(7);
    QCOMPARE(button.state(), 7);
    QCOMPARE(button.toolTip(), QString());
    QCOMPARE(centrePixel(&button), button.palette().color(QPalette::Window));
}

// Supplies a main function with an application object, which the widgets need.
QTEST_MAIN(TstDButtons)
#include "tst_dbuttons.moc"
