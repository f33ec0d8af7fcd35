// The panel over a student's window once the class is over: what it shows, that it
// covers whatever size the window has, and the leave signal.

#include "Forms/ClassRoom/classroomoverwidget.h"
#include "app/Controls/dpiutil.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Finds the backdrop by its object name. The result is null when no child has that name, and the
// callers use it unchecked, so renaming it breaks the size test.
QWidget *background(QWidget *panel)
{
    return panel->findChild<QWidget *>(QStringLiteral("background"));
}

} // namespace

// Run at 96 and at 144 dpi.
class TstClassRoomOverWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsTheNotice();
    void leaveButtonEmitsLeave();
    void coversTheWindowAtEverySize_data();
    void coversTheWindowAtEverySize();
    void paintsItsPictures();
};

// The factor must be set before any panel is built, because the bell's expected size is computed
// from it. A factor of zero would turn that size into 0x0.
void TstClassRoomOverWidget::initTestCase()
{
    DpiUtil::init();
    QVERIFY(DpiUtil::factor() > 0);
}

// Checks the texts by object name, then the fixed and the scaled sizes, and last the vertical
// order of the four widgets.
void TstClassRoomOverWidget::showsTheNotice()
{
    QWidget window;
    window.resize(1160, 675);
    auto *panel = new ClassRoomOverWidget(&window);
    // A child widget does not follow its parent's size by itself, so the panel gets the window's
    // rectangle by hand.
    panel->setGeometry(window.rect());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QStringList texts { QStringLiteral("Classes are over!"),
                              QStringLiteral("this class is over, please review it carefully "
                                             "after class!") };
    const QStringList names { QStringLiteral("tip_class_over"),
                              QStringLiteral("tip_class_review") };
    for (int i = 0; i < names.size(); ++i) {
        auto *label = panel->findChild<QLabel *>(names.at(i));
        QVERIFY(label && label->isVisible());
        QCOMPARE(label->text(), texts.at(i));
        // A label narrower than its size hint would cut its text.
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(names.at(i)));
    }
    auto *leave = panel->findChild<QPushButton *>(QStringLiteral("btn_leave"));
    QVERIFY(leave->isVisible());
    QCOMPARE(leave->text(), QStringLiteral("i know"));
    // The panel's style sheet is set as written: the button keeps its 96-dpi size.
    QCOMPARE(leave->size(), QSize(114, 36));
    auto *bell = panel->findChild<QLabel *>(QStringLiteral("ic_bell"));
    // The cast drops the fraction: with a factor of 1.5 the bell is 349x330, since 233 * 1.5 is
    // 349.5.
    QCOMPARE(bell->size(), QSize(int(233 * DpiUtil::factor()), int(220 * DpiUtil::factor())));

    // Top to bottom, each centred on the panel.
    QWidget *previous = nullptr;
    for (QWidget *widget : QList<QWidget *> { bell, panel->findChild<QLabel *>(names.at(0)),
                                              panel->findChild<QLabel *>(names.at(1)), leave }) {
        // Positions are mapped to the panel, so the check holds however deeply a widget is nested.
        const QRect onPanel(widget->mapTo(panel, QPoint()), widget->size());
        QVERIFY(qAbs(onPanel.center().x() - panel->rect().center().x()) <= 1);
        if (previous) {
            // The sum is the first row below the previous widget, so at least one free row must
            // lie between the two.
            QVERIFY(onPanel.top() > previous->mapTo(panel, QPoint()).y() + previous->height());
        }
        previous = widget;
    }
}

// The panel stands alone here: the signal needs no parent window. It must come once per click and
// carry no arguments.
void TstClassRoomOverWidget::leaveButtonEmitsLeave()
{
    ClassRoomOverWidget panel;
    panel.resize(800, 600);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QSignalSpy leave(&panel, &ClassRoomOverWidget::sigClickLeave);
    QTest::mouseClick(panel.findChild<QPushButton *>(QStringLiteral("btn_leave")), Qt::LeftButton);
    QCOMPARE(leave.size(), 1);
    QCOMPARE(leave.first().size(), 0);
}

void TstClassRoomOverWidget::coversTheWindowAtEverySize_data()
{
    QTest::addColumn<QSize>("first");
    QTest::addColumn<QSize>("second");

    QTest::newRow("grows") << QSize(1160, 675) << QSize(1920, 1080);
    QTest::newRow("shrinks") << QSize(1920, 1080) << QSize(1160, 675);
}

// Resizes the window after the panel was shown, and expects the backdrop and the button to follow
// in both directions.
void TstClassRoomOverWidget::coversTheWindowAtEverySize()
{
    QFETCH(QSize, first);
    QFETCH(QSize, second);

    QWidget window;
    window.resize(first);
    auto *panel = new ClassRoomOverWidget(&window);
    panel->setGeometry(window.rect());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The comparison is retried while events are processed, as a layout may place the backdrop
    // only on a later turn of the event loop.
    QTRY_COMPARE(background(panel)->geometry(), QRect(QPoint(), first));

    window.resize(second);
    panel->setGeometry(window.rect());
    QTRY_COMPARE(background(panel)->geometry(), QRect(QPoint(), second));
    auto *leave = panel->findChild<QPushButton *>(QStringLiteral("btn_leave"));
    // One pixel of tolerance covers integer halving: in a width of 1160 a centred 114 pixel button
    // starts at 523 and has its centre at 579, against 580 here.
    QTRY_VERIFY(qAbs(leave->mapTo(panel, leave->rect().center()).x() - second.width() / 2) <= 1);
}

void TstClassRoomOverWidget::paintsItsPictures()
{
    ClassRoomOverWidget panel;
    panel.resize(1160, 675);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const QImage picture = panel.grab().toImage();
    // The grabbed picture is in device pixels. Widget positions are multiplied by this ratio
    // before a pixel is read, or a high-dpi run would sample the wrong place.
    const double ratio = picture.devicePixelRatio();

    // The backdrop is a deep violet, not the window's default grey.
    const QColor corner = picture.pixelColor(QPoint(4, 4) * ratio);
    // Compares channels with a margin instead of one exact colour, so small differences in scaling
    // or blending of the picture do not fail the test.
    QVERIFY2(corner.blue() > corner.green() + 20 && corner.lightness() < 110,
             qPrintable(corner.name()));

    // The bell is gold in the middle of its label.
    auto *bell = panel.findChild<QLabel *>(QStringLiteral("ic_bell"));
    const QColor gold = picture.pixelColor(bell->mapTo(&panel, bell->rect().center()) * ratio);
    QVERIFY2(gold.red() > 200 && gold.green() > 140 && gold.blue() < 120, qPrintable(gold.name()));
}

QTEST_MAIN(TstClassRoomOverWidget)
#include "tst_classroomoverwidget.moc"
