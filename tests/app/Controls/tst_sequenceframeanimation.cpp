/*
 * Plays a small sheet of coloured frames and tells from the colour at the widget's centre which
 * frame is shown. One test steps the animation by hand through its timeout slot, another lets the
 * timer run it to the end twice. Both count the finished signal, which must come once per run.
 */
#include "app/Controls/sequenceframeanimation.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

// The index is the frame number. The colours all differ, so a skipped or repeated frame is
// noticed.
const QList<QColor> kFrameColours {
    Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow
};

// Three columns, two rows of 10 x 10 frames, one colour each, left to right then down.
QPixmap sheet()
{
    QImage image(30, 20, QImage::Format_ARGB32);
    QPainter painter(&image);
    for (int i = 0; i < kFrameColours.size(); ++i) {
        // Frame 4 goes to column 4 % 3 = 1, row 4 / 3 = 1, so its corner is (10, 10).
        painter.fillRect(QRect(i % 3 * 10, i / 3 * 10, 10, 10), kFrameColours.at(i));
    }
    painter.end();
    return QPixmap::fromImage(image);
}

QColor shownColour(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    // The centre is taken from the picture, not the widget, so it holds at any widget size or
    // pixel ratio.
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

class TstSequenceFrameAnimation : public QObject
{
    Q_OBJECT

private slots:
    void startWithoutSheetFails();
    void playsEveryFrameOnceThenHides();
    void runsOnItsTimer();
};

void TstSequenceFrameAnimation::startWithoutSheetFails()
{
    SequenceFrameAnimation animation;
    QCOMPARE(animation.size(), QSize(100, 100));
    QVERIFY(!animation.start());
    QCOMPARE(animation.size(), QSize(100, 100));
}

void TstSequenceFrameAnimation::playsEveryFrameOnceThenHides()
{
    QWidget parent;
    auto *animation = new SequenceFrameAnimation(&parent);
    // The interval is long enough for the timer to stay out of the way while the test calls the
    // slot itself.
    QVERIFY(animation->setSequence(sheet(), 10, 10, 100000));
    QCOMPARE(animation->size(), QSize(10, 10));
    QVERIFY(animation->start());
    // The owner may show frames at any size.
    animation->setFixedSize(40, 40);
    parent.show();
    QSignalSpy finished(animation, &SequenceFrameAnimation::sigAnimationFinished);

    QCOMPARE(shownColour(animation), kFrameColours.at(0));
    for (int frame = 1; frame < kFrameColours.size(); ++frame) {
        animation->onTimeout();
        QCOMPARE(shownColour(animation), kFrameColours.at(frame));
        QVERIFY(animation->isVisible());
    }
    QCOMPARE(finished.count(), 0);
    // Five steps led from frame 0 to frame 5, the last; the sixth ends the run.
    animation->onTimeout();
    QCOMPARE(finished.count(), 1);
    QVERIFY(!animation->isVisible());
}

void TstSequenceFrameAnimation::runsOnItsTimer()
{
    QWidget parent;
    auto *animation = new SequenceFrameAnimation(&parent);
    animation->setSequence(sheet(), 10, 10, 5);
    parent.show();
    QSignalSpy finished(animation, &SequenceFrameAnimation::sigAnimationFinished);
    QVERIFY(animation->start());
    QVERIFY(finished.wait(2000));
    // Time for several more 5 ms ticks: a timer still running would finish a second time.
    QTest::qWait(50);
    QCOMPARE(finished.count(), 1);
    // Plays again from the first frame.
    animation->show();
    QVERIFY(animation->start());
    // No event loop runs between the start and the grab, so the timer cannot have moved past frame
    // 0.
    QCOMPARE(shownColour(animation), kFrameColours.at(0));
    QVERIFY(finished.wait(2000));
    QCOMPARE(finished.count(), 2);
}

QTEST_MAIN(TstSequenceFrameAnimation)
#include "tst_sequenceframeanimation.moc"
